function s = vorn_tsat_batch(x, P, kind, threads, method)
%VORN_TSAT_BATCH  Saturation temperature at pressure (vorn_tsat, or TLVN), at many points.
%   S = VORN_TSAT_BATCH(X, P, KIND[, THREADS[, METHOD]]): as VORN_TSAT over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    method = 'newton';
  end
  s = vorn32_mex('tsat_batch', x, P, kind, threads, method);
end
