function s = vorn_trho_batch(z, varargin)
%VORN_TRHO_BATCH  State at temperature and overall molar density (vorn_trho), at many points.
%   S = VORN_TRHO_BATCH(Z, T, RHO[, THREADS[, MODEL]]): as VORN_TRHO over n points. The
%   arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_TRHO_BATCH(Z, 'rho', 40, 'T', 300, 'threads', 4,
%   'model', 'reference').

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, '');
  s = vorn32_mex('trho_batch', z, args{:});
end
