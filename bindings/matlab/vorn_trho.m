function s = vorn_trho(z, varargin)
%VORN_TRHO  State at temperature and overall molar density (vorn_trho).
%   S = VORN_TRHO(Z, T, RHO[, MODEL]): T in K, RHO in mol/m3, MODEL 'legacy' (default) or
%   'reference'. One stable phase at exactly RHO, or the two-phase split whose overall
%   density is RHO. By name, in any order: VORN_TRHO(Z, 'rho', 40, 'T', 300, 'model',
%   'reference'). The result and its errors: help vorn32.
  args = vorn32_args(varargin, 2, false, '');
  s = vorn32_mex('trho', z, args{:});
end
