function s = vorn_psat(x, T, kind)
%VORN_PSAT  Saturation pressure at temperature (PLVN).
%   S = VORN_PSAT(X, T, KIND): X mole fractions [N2 Ar O2], T temperature in K, KIND 'bubble' or 'dew'.
%   The result and its errors: help vorn32.
  s = vorn32_mex('psat', x, T, kind);
end
