function s = vorn_ph_batch(z, P, h, threads)
%VORN_PH_BATCH  Temperature and state at pressure and molar enthalpy (THVN), at many points.
%   S = VORN_PH_BATCH(Z, P, H[, THREADS]): as VORN_PH over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('ph_batch', z, P, h, threads);
end
