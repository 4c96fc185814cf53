function s = vorn_pq_batch(z, varargin)
%VORN_PQ_BATCH  Temperature and state at pressure and vapour fraction (vorn_pq), at many points.
%   S = VORN_PQ_BATCH(Z, P, Q[, THREADS]): as VORN_PQ over n points. 'model', 'reference' by
%   name as for VORN_PQ. The arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_PQ_BATCH(Z, 'q', 0.5, 'P', 101325, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, '');
  s = vorn32_mex('pq_batch', z, args{:});
end
