function s = vorn_ps_batch(z, varargin)
%VORN_PS_BATCH  Temperature and state at pressure and molar entropy (TSVN, or vorn_ps), at many points.
%   S = VORN_PS_BATCH(Z, P, S[, THREADS[, METHOD]]): as VORN_PS over n points. 'model',
%   'reference' by name as for VORN_PS. The arguments, the result and the statuses: help vorn32.
%   Or by name, in any order and case: VORN_PS_BATCH(Z, 's', -29.6, 'P', 101325, 'threads', 4).

  % Written by scripts/gen-bindings.py from include/vorn32.h: do not edit.
  args = vorn32_args(varargin, 2, true, 'legacy');
  s = vorn32_mex('ps_batch', z, args{:});
end
