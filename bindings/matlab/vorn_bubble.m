function s = vorn_bubble(x, varargin)
%VORN_BUBBLE  Bubble point at pressure by the K-value model (BUBBLE).
%   S = VORN_BUBBLE(X, P): X liquid mole fractions [N2 Ar O2], P pressure in Pa. The result and
%   its errors: help vorn32.
%   Or by name, in any order and case: VORN_BUBBLE(X, 'P', 101325).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 1, false, '');
  s = vorn32_mex('bubble', x, args{:});
end
