function s = vorn_tq_batch(z, varargin)
%VORN_TQ_BATCH  Pressure and state at temperature and vapour fraction (vorn_tq), at many points.
%   S = VORN_TQ_BATCH(Z, T, Q[, THREADS]): as VORN_TQ over n points. 'model', 'reference' by
%   name as for VORN_TQ. The arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_TQ_BATCH(Z, 'q', 0.5, 'T', 85, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, '');
  s = vorn32_mex('tq_batch', z, args{:});
end
