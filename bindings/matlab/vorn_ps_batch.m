function s = vorn_ps_batch(z, P, s, threads)
%VORN_PS_BATCH  Temperature and state at pressure and molar entropy (TSVN), at many points.
%   S = VORN_PS_BATCH(Z, P, S[, THREADS]): as VORN_PS over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('ps_batch', z, P, s, threads);
end
