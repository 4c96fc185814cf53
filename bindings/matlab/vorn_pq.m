function s = vorn_pq(z, varargin)
%VORN_PQ  Temperature and state at pressure and vapour fraction (vorn_pq).
%   S = VORN_PQ(Z, P, Q): Z mole fractions [N2 Ar O2], P pressure in Pa, Q molar vapour fraction
%   from 0 to 1 (0 the flash's bubble boundary, 1 its dew boundary). The state is that of
%   VORN_STATE at the temperature found. The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_PQ(Z, 'q', 0.5, 'P', 101325).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the routine on the
%   reference model).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('pq', z, args{:});
end
