function s = vorn_psat_batch(x, T, kind, threads)
%VORN_PSAT_BATCH  Saturation pressure at temperature (PLVN), at many points.
%   S = VORN_PSAT_BATCH(X, T, KIND[, THREADS]): as VORN_PSAT over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('psat_batch', x, T, kind, threads);
end
