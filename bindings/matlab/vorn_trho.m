function s = vorn_trho(z, varargin)
%VORN_TRHO  State at temperature and overall molar density (vorn_trho).
%   S = VORN_TRHO(Z, T, RHO[, MODEL]): Z mole fractions [N2 Ar O2], T temperature in K, RHO
%   overall molar density in mol/m3. MODEL ('model', MODEL by name) 'legacy' (default) or
%   'reference'. One stable phase at exactly RHO, or the two-phase split whose overall density
%   is RHO. The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_TRHO(Z, 'rho', 40, 'T', 300, 'model', 'reference').

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('trho', z, args{:});
end
