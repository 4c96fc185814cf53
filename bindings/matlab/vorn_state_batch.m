function s = vorn_state_batch(z, T, P, threads)
%VORN_STATE_BATCH  Equilibrium state at temperature and pressure (HTVN), at many points.
%   S = VORN_STATE_BATCH(Z, T, P[, THREADS]): as VORN_STATE over n points.
%   The arguments, the result and the statuses: help vorn32.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('state_batch', z, T, P, threads);
end
