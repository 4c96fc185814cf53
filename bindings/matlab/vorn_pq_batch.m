function s = vorn_pq_batch(z, P, q, threads)
%VORN_PQ_BATCH  Temperature and state at pressure and vapour fraction (vorn_pq), at many points.
%   S = VORN_PQ_BATCH(Z, P, Q[, THREADS]): as VORN_PQ over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('pq_batch', z, P, q, threads);
end
