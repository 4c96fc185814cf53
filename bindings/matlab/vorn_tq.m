function s = vorn_tq(z, T, q)
%VORN_TQ  Pressure and state at temperature and vapour fraction (vorn_tq).
%   S = VORN_TQ(Z, T, Q): Z mole fractions [N2 Ar O2], T temperature in K, Q molar vapour
%   fraction from 0 to 1 (0 the flash's bubble boundary, 1 its dew boundary). The state is
%   that of VORN_STATE at the pressure found. The result and its errors: help vorn32.
  s = vorn32_mex('tq', z, T, q);
end
