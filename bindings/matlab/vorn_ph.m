function s = vorn_ph(z, P, h)
%VORN_PH  Temperature and state at pressure and molar enthalpy (THVN).
%   S = VORN_PH(Z, P, H): Z mole fractions [N2 Ar O2], P pressure in Pa, H molar enthalpy in J/mol.
%   The result and its errors: help vorn32.
  s = vorn32_mex('ph', z, P, h);
end
