function s = vorn_tsat_batch(x, P, kind, threads)
%VORN_TSAT_BATCH  Saturation temperature at pressure (TLVN), many points at once.
%   S = VORN_TSAT_BATCH(X, P, KIND) or VORN_TSAT_BATCH(X, P, KIND, THREADS)
%   As VORN_TSAT, over n points: the composition an n x 3 matrix (one row
%   per point) and the numbers n-vectors; a composition of three values or
%   a scalar serves every point; KIND is 'bubble' or 'dew' for every point,
%   or a cell array of them, one per point. THREADS: 0 (the default) uses
%   all cores.
%   Every field of S is an n x 1 vector, S.record is n x 80 and S.status
%   holds each point's status code: a failed point does not raise an error,
%   its values are NaN unless the library wrote them (see the README).
%   See also VORN_TSAT, VORN_FIELDS.
  if nargin < 4
    threads = 0;
  end
  s = vorn32_mex('tsat_batch', x, P, kind, threads);
end
