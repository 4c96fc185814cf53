function s = vorn_state_batch(z, varargin)
%VORN_STATE_BATCH  Equilibrium state at pressure and temperature (HTVN), at many points.
%   S = VORN_STATE_BATCH(Z, P, T[, THREADS[, MODEL]]): as VORN_STATE over n points. The
%   arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_STATE_BATCH(Z, 'T', 80, 'P', 101325, 'threads', 4,
%   'model', 'reference').

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, '');
  s = vorn32_mex('state_batch', z, args{:});
end
