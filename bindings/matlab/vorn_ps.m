function s = vorn_ps(z, P, s, method)
%VORN_PS  Temperature and state at pressure and molar entropy (TSVN, or vorn_ps by Newton steps).
%   S = VORN_PS(Z, P, S[, METHOD]): Z mole fractions [N2 Ar O2], P pressure in Pa, S molar entropy in J/(mol K).
%   METHOD 'legacy' (the default: TSVN, bit for bit the results stored by earlier
%   versions) or 'newton' (vorn_ps: Newton steps on the same model, within TSVN's
%   tolerance of its results). The result and its errors: help vorn32.
  if nargin < 4
    method = 'legacy';
  end
  s = vorn32_mex('ps', z, P, s, method);
end
