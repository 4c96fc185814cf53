function s = vorn_psat(x, T, kind, method)
%VORN_PSAT  Saturation pressure at temperature (PLVN, or vorn_psat by Newton steps).
%   S = VORN_PSAT(X, T, KIND[, METHOD]): X mole fractions [N2 Ar O2], T temperature in K, KIND 'bubble' or 'dew'.
%   METHOD 'legacy' (the default: PLVN, bit for bit the results stored by earlier
%   versions) or 'newton' (vorn_psat: Newton steps on the same model, within PLVN's
%   tolerance of its results). The result and its errors: help vorn32.
  if nargin < 4
    method = 'legacy';
  end
  s = vorn32_mex('psat', x, T, kind, method);
end
