function s = vorn_state(z, T, P, model)
%VORN_STATE  Equilibrium state at temperature and pressure (HTVN).
%   S = VORN_STATE(Z, T, P): Z mole fractions [N2 Ar O2], T temperature in K, P pressure in Pa.
%   S = VORN_STATE(Z, T, P, MODEL): MODEL 'legacy' or 'reference' (vorn_state on that model;
%   the reference model's transport values are the legacy correlations at its state).
%   The result and its errors: help vorn32.
  if nargin < 4
    s = vorn32_mex('state', z, T, P);
  else
    s = vorn32_mex('state', z, T, P, model);
  end
end
