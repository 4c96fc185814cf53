function s = vorn_tsat(x, P, kind, method)
%VORN_TSAT  Saturation temperature at pressure (TLVN, or vorn_tsat by Newton steps).
%   S = VORN_TSAT(X, P, KIND[, METHOD]): X mole fractions [N2 Ar O2], P pressure in Pa, KIND 'bubble' or 'dew'.
%   METHOD 'legacy' (the default: TLVN, bit for bit the results stored by earlier
%   versions) or 'newton' (vorn_tsat: Newton steps on the same model, within TLVN's
%   tolerance of its results). The result and its errors: help vorn32.
  if nargin < 4
    method = 'legacy';
  end
  s = vorn32_mex('tsat', x, P, kind, method);
end
