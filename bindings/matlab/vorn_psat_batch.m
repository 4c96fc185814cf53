function s = vorn_psat_batch(x, varargin)
%VORN_PSAT_BATCH  Saturation pressure at temperature (vorn_psat, or PLVN), at many points.
%   S = VORN_PSAT_BATCH(X, T, KIND[, THREADS[, METHOD]]): as VORN_PSAT over n points. 'model',
%   'reference' by name as for VORN_PSAT. The arguments, the result and the statuses: help
%   vorn32.
%   Or by name, in any order and case: VORN_PSAT_BATCH(X, 'kind', 'dew', 'T', 90, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, 'newton');
  s = vorn32_mex('psat_batch', x, args{:});
end
