function s = vorn_dew(y, P)
%VORN_DEW  Dew point at pressure by the K-value model (DEW).
%   S = VORN_DEW(Y, P): Y vapour mole fractions [N2 Ar O2], P pressure in Pa.
%   The result and its errors: help vorn32.
  s = vorn32_mex('dew', y, P);
end
