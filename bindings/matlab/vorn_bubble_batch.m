function s = vorn_bubble_batch(x, P, threads)
%VORN_BUBBLE_BATCH  Bubble point at pressure by the K-value model (BUBBLE), at many points.
%   S = VORN_BUBBLE_BATCH(X, P[, THREADS]): as VORN_BUBBLE over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 3
    threads = 0;
  end
  s = vorn32_mex('bubble_batch', x, P, threads);
end
