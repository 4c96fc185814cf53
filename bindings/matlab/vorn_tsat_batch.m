function s = vorn_tsat_batch(x, varargin)
%VORN_TSAT_BATCH  Saturation temperature at pressure (vorn_tsat, or TLVN), at many points.
%   S = VORN_TSAT_BATCH(X, P, KIND[, THREADS[, METHOD]]): as VORN_TSAT over n points. 'model',
%   'reference' by name as for VORN_TSAT. The arguments, the result and the statuses: help
%   vorn32.
%   Or by name, in any order and case: VORN_TSAT_BATCH(X, 'kind', 'dew', 'P', 101325, 'threads',
%   4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, 'newton');
  s = vorn32_mex('tsat_batch', x, args{:});
end
