function s = vorn_bubble_batch(x, P, threads)
%VORN_BUBBLE_BATCH  Bubble point at pressure by the K-value model (BUBBLE), many points at once.
%   S = VORN_BUBBLE_BATCH(X, P) or VORN_BUBBLE_BATCH(X, P, THREADS)
%   As VORN_BUBBLE, over n points: the composition an n x 3 matrix (one row
%   per point) and the numbers n-vectors; a composition of three values or
%   a scalar serves every point. THREADS: 0 (the default) uses all cores.
%   Every field of S is an n x 1 vector, S.record is n x 80 and S.status
%   holds each point's status code: a failed point does not raise an error,
%   its values are NaN unless the library wrote them (see the README).
%   See also VORN_BUBBLE, VORN_FIELDS.
  if nargin < 3
    threads = 0;
  end
  s = vorn32_mex('bubble_batch', x, P, threads);
end
