function s = vorn_trho(z, T, rho, model)
%VORN_TRHO  State at temperature and overall molar density (vorn_trho).
%   S = VORN_TRHO(Z, T, RHO[, MODEL]): T in K, RHO in mol/m3, MODEL 'legacy' (default) or
%   'reference'. One stable phase at exactly RHO, or the two-phase split whose overall
%   density is RHO. The result and its errors: help vorn32.
  if nargin < 4
    model = 'legacy';
  end
  s = vorn32_mex('trho', z, T, rho, model);
end
