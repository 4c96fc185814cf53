function s = vorn_tsat(x, varargin)
%VORN_TSAT  Saturation temperature at pressure (vorn_tsat by Newton steps, or TLVN).
%   S = VORN_TSAT(X, P, KIND[, METHOD]): X mole fractions [N2 Ar O2], P pressure in Pa, KIND
%   'bubble' or 'dew'. METHOD 'newton' (the default: vorn_tsat, Newton steps on the same model,
%   the model's own saturation point, its incipient phase summing to 1) or 'legacy' (TLVN, bit
%   for bit the results stored by earlier versions; its search stops on its own residual, which
%   S.warnings reports). The result and its errors: help vorn32.
%   Or by name, in any order and case: VORN_TSAT(X, 'kind', 'dew', 'P', 101325).
%   By name only, 'model', MODEL: 'legacy' (the default) or 'reference' (the Newton method on
%   the reference model; with 'method', 'legacy' an error).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, false, 'newton');
  s = vorn32_mex('tsat', x, args{:});
end
