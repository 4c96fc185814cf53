function s = vorn_bubble(x, P)
%VORN_BUBBLE  Bubble point at pressure by the K-value model (BUBBLE).
%   S = VORN_BUBBLE(X, P): X liquid mole fractions [N2 Ar O2], P pressure in Pa.
%   The result and its errors: help vorn32.
  s = vorn32_mex('bubble', x, P);
end
