function s = vorn_ps(z, P, s)
%VORN_PS  Temperature and state at pressure and molar entropy (TSVN).
%   S = VORN_PS(Z, P, S): Z mole fractions [N2 Ar O2], P pressure in Pa, S molar entropy in J/(mol K).
%   The result and its errors: help vorn32.
  s = vorn32_mex('ps', z, P, s);
end
