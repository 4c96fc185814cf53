function s = vorn_state(z, T, P)
%VORN_STATE  Equilibrium state at temperature and pressure (HTVN).
%   S = VORN_STATE(Z, T, P): Z mole fractions [N2 Ar O2], T temperature in K, P pressure in Pa.
%   The result and its errors: help vorn32.
  s = vorn32_mex('state', z, T, P);
end
