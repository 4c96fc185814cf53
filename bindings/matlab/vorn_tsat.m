function s = vorn_tsat(x, P, kind)
%VORN_TSAT  Saturation temperature at pressure (TLVN).
%   S = VORN_TSAT(X, P, KIND): X mole fractions [N2 Ar O2], P pressure in Pa, KIND 'bubble' or 'dew'.
%   The result and its errors: help vorn32.
  s = vorn32_mex('tsat', x, P, kind);
end
