function s = vorn_ps(z, varargin)
%VORN_PS  Temperature and state at pressure and molar entropy (TSVN, or vorn_ps by Newton steps).
%   S = VORN_PS(Z, P, S[, METHOD]): Z mole fractions [N2 Ar O2], P pressure in Pa, S molar
%   entropy in J/(mol K). METHOD 'legacy' (the default: TSVN, bit for bit the results stored by
%   earlier versions) or 'newton' (vorn_ps: Newton steps on the same model, within TSVN's
%   tolerance of its results). The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_PS(Z, 's', -29.6, 'P', 101325).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the Newton method on
%   the reference model, METHOD then defaulting to 'newton'; with 'method', 'legacy' an error).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, 'legacy');
  s = vorn32_mex('ps', z, args{:});
end
