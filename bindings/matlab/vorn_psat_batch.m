function s = vorn_psat_batch(x, T, kind, threads, method)
%VORN_PSAT_BATCH  Saturation pressure at temperature (vorn_psat, or PLVN), at many points.
%   S = VORN_PSAT_BATCH(X, T, KIND[, THREADS[, METHOD]]): as VORN_PSAT over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    method = 'newton';
  end
  s = vorn32_mex('psat_batch', x, T, kind, threads, method);
end
