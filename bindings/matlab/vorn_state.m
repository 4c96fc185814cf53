function s = vorn_state(z, varargin)
%VORN_STATE  Equilibrium state at pressure and temperature (HTVN).
%   S = VORN_STATE(Z, P, T): Z mole fractions [N2 Ar O2], P pressure in Pa, T temperature in K,
%   in the order of the C routine and of every other binding. By name, in any order:
%   VORN_STATE(Z, 'T', 80, 'P', 101325).
%   S = VORN_STATE(Z, P, T, MODEL) or 'model', MODEL by name: MODEL 'legacy' or 'reference'
%   (vorn_state on that model; on the reference model the corresponding-states transport
%   fields are its own transport, the kinetic-theory ones the legacy method at its state).
%   The result and its errors: help vorn32.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('state', z, args{:});
end
