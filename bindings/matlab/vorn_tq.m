function s = vorn_tq(z, varargin)
%VORN_TQ  Pressure and state at temperature and vapour fraction (vorn_tq).
%   S = VORN_TQ(Z, T, Q): Z mole fractions [N2 Ar O2], T temperature in K, Q molar vapour
%   fraction from 0 to 1 (0 the flash's bubble boundary, 1 its dew boundary). The state is that
%   of VORN_STATE at the pressure found. The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_TQ(Z, 'q', 0.5, 'T', 85).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the routine on the
%   reference model).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('tq', z, args{:});
end
