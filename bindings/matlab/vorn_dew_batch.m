function s = vorn_dew_batch(y, P, threads)
%VORN_DEW_BATCH  Dew point at pressure by the K-value model (DEW), at many points.
%   S = VORN_DEW_BATCH(Y, P[, THREADS]): as VORN_DEW over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 3
    threads = 0;
  end
  s = vorn32_mex('dew_batch', y, P, threads);
end
