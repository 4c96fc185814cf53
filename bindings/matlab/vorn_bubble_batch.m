function s = vorn_bubble_batch(x, varargin)
%VORN_BUBBLE_BATCH  Bubble point at pressure by the K-value model (BUBBLE), at many points.
%   S = VORN_BUBBLE_BATCH(X, P[, THREADS]): as VORN_BUBBLE over n points. The arguments, the
%   result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_BUBBLE_BATCH(X, 'P', 101325, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 1, true, '');
  s = vorn32_mex('bubble_batch', x, args{:});
end
