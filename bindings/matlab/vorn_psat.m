function s = vorn_psat(x, varargin)
%VORN_PSAT  Saturation pressure at temperature (vorn_psat by Newton steps, or PLVN).
%   S = VORN_PSAT(X, T, KIND[, METHOD]): X mole fractions [N2 Ar O2], T temperature in K, KIND
%   'bubble' or 'dew'. METHOD 'newton' (the default: vorn_psat, Newton steps on the same model,
%   the model's own saturation point, its incipient phase summing to 1) or 'legacy' (PLVN, bit
%   for bit the results stored by earlier versions; its search stops on its own residual, which
%   S.warnings reports). The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_PSAT(X, 'kind', 'dew', 'T', 90).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the Newton method on
%   the reference model; with 'method', 'legacy' an error).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, 'newton');
  s = vorn32_mex('psat', x, args{:});
end
