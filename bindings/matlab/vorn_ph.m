function s = vorn_ph(z, varargin)
%VORN_PH  Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph by Newton steps).
%   S = VORN_PH(Z, P, H[, METHOD]): Z mole fractions [N2 Ar O2], P pressure in Pa, H molar
%   enthalpy in J/mol. METHOD 'legacy' (the default: THVN, bit for bit the results stored by
%   earlier versions) or 'newton' (vorn_ph: Newton steps on the same model, within THVN's
%   tolerance of its results). The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_PH(Z, 'h', 3000, 'P', 101325).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the Newton method on
%   the reference model, METHOD then defaulting to 'newton'; with 'method', 'legacy' an error).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, 'legacy');
  s = vorn32_mex('ph', z, args{:});
end
