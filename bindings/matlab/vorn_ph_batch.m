function s = vorn_ph_batch(z, varargin)
%VORN_PH_BATCH  Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph), at many points.
%   S = VORN_PH_BATCH(Z, P, H[, THREADS[, METHOD]]): as VORN_PH over n points. 'model',
%   'reference' by name as for VORN_PH. The arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_PH_BATCH(Z, 'h', 3000, 'P', 101325, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, 'legacy');
  s = vorn32_mex('ph_batch', z, args{:});
end
