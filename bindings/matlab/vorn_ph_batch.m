function s = vorn_ph_batch(z, P, h, threads, method)
%VORN_PH_BATCH  Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph), at many points.
%   S = VORN_PH_BATCH(Z, P, H[, THREADS[, METHOD]]): as VORN_PH over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    method = 'legacy';
  end
  s = vorn32_mex('ph_batch', z, P, h, threads, method);
end
