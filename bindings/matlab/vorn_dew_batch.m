function s = vorn_dew_batch(y, varargin)
%VORN_DEW_BATCH  Dew point at pressure by the K-value model (DEW), at many points.
%   S = VORN_DEW_BATCH(Y, P[, THREADS]): as VORN_DEW over n points. The arguments, the result
%   and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_DEW_BATCH(Y, 'P', 101325, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 1, true, '');
  s = vorn32_mex('dew_batch', y, args{:});
end
