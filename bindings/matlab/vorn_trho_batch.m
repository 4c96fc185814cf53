function s = vorn_trho_batch(z, T, rho, threads, model)
%VORN_TRHO_BATCH  State at temperature and overall molar density, at many points.
%   S = VORN_TRHO_BATCH(Z, T, RHO[, THREADS[, MODEL]]): as VORN_TRHO over n points.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    model = 'legacy';
  end
  s = vorn32_mex('trho_batch', z, T, rho, threads, model);
end
