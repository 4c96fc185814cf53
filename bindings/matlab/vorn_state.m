function s = vorn_state(z, varargin)
%VORN_STATE  Equilibrium state at pressure and temperature (HTVN).
%   S = VORN_STATE(Z, P, T[, MODEL]): Z mole fractions [N2 Ar O2], P pressure in Pa, T
%   temperature in K. The arguments are in the order of the C routine and of every other
%   binding. MODEL ('model', MODEL by name) 'legacy' or 'reference' (vorn_state on that model;
%   on the reference model the corresponding-states transport fields are its own transport, the
%   kinetic-theory ones the legacy method at its state). The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_STATE(Z, 'T', 80, 'P', 101325, 'model',
%   'reference').

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('state', z, args{:});
end
