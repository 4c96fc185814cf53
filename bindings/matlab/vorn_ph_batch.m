function s = vorn_ph_batch(z, P, h, threads)
%VORN_PH_BATCH  Temperature and state at pressure and molar enthalpy (THVN), many points at once.
%   S = VORN_PH_BATCH(Z, P, H) or VORN_PH_BATCH(Z, P, H, THREADS)
%   As VORN_PH, over n points: the composition an n x 3 matrix (one row
%   per point) and the numbers n-vectors; a composition of three values or
%   a scalar serves every point. THREADS: 0 (the default) uses all cores.
%   Every field of S is an n x 1 vector, S.record is n x 80 and S.status
%   holds each point's status code: a failed point does not raise an error,
%   its values are NaN unless the library wrote them (see the README).
%   See also VORN_PH, VORN_FIELDS.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('ph_batch', z, P, h, threads);
end
