function s = vorn_ps_batch(z, P, s, threads, method)
%VORN_PS_BATCH  Temperature and state at pressure and molar entropy (TSVN, or vorn_ps), at many points.
%   S = VORN_PS_BATCH(Z, P, S[, THREADS[, METHOD]]): as VORN_PS over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    method = 'legacy';
  end
  s = vorn32_mex('ps_batch', z, P, s, threads, method);
end
