function s = vorn_tsat_batch(x, P, kind, threads)
%VORN_TSAT_BATCH  Saturation temperature at pressure (TLVN), at many points.
%   S = VORN_TSAT_BATCH(X, P, KIND[, THREADS]): as VORN_TSAT over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('tsat_batch', x, P, kind, threads);
end
