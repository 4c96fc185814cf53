function s = vorn_state_batch(z, T, P, threads, model)
%VORN_STATE_BATCH  Equilibrium state at temperature and pressure (HTVN), at many points.
%   S = VORN_STATE_BATCH(Z, T, P[, THREADS[, MODEL]]): as VORN_STATE over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  if nargin < 5
    s = vorn32_mex('state_batch', z, T, P, threads);
  else
    s = vorn32_mex('state_batch', z, T, P, threads, model);
  end
end
