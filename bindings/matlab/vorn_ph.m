function s = vorn_ph(z, P, h, method)
%VORN_PH  Temperature and state at pressure and molar enthalpy (THVN, or vorn_ph by Newton steps).
%   S = VORN_PH(Z, P, H[, METHOD]): Z mole fractions [N2 Ar O2], P pressure in Pa, H molar enthalpy in J/mol.
%   METHOD 'legacy' (the default: THVN, bit for bit the results stored by earlier
%   versions) or 'newton' (vorn_ph: Newton steps on the same model, within THVN's
%   tolerance of its results). The result and its errors: help vorn32.
  if nargin < 4
    method = 'legacy';
  end
  s = vorn32_mex('ph', z, P, h, method);
end
