function s = vorn_dew(y, varargin)
%VORN_DEW  Dew point at pressure by the K-value model (DEW).
%   S = VORN_DEW(Y, P): Y vapour mole fractions [N2 Ar O2], P pressure in Pa. The result and its
%   errors: help vorn32.
%   Or by name, in any order and case: VORN_DEW(Y, 'P', 101325).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 1, false, '');
  s = vorn32_mex('dew', y, args{:});
end
