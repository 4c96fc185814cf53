function s = vorn_tq_batch(z, T, q, threads)
%VORN_TQ_BATCH  Pressure and state at temperature and vapour fraction (vorn_tq), at many points.
%   S = VORN_TQ_BATCH(Z, T, Q[, THREADS]): as VORN_TQ over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('tq_batch', z, T, q, threads);
end
