function s = vorn_trho_batch(z, varargin)
%VORN_TRHO_BATCH  State at temperature and overall molar density, at many points.
%   S = VORN_TRHO_BATCH(Z, T, RHO[, THREADS[, MODEL]]): as VORN_TRHO over n points.
%   Or by name, in any order and case, with 'threads' and 'model'.
  args = vorn32_args(varargin, 2, true, '');
  s = vorn32_mex('trho_batch', z, args{:});
end
