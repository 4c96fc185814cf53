function d = vorn_derived(s, model)
%VORN_DERIVED  Properties beyond the record of the one-phase states of a result.
%   D = VORN_DERIVED(S[, MODEL]): S a result of VORN_STATE, VORN_TRHO ... (its S.record),
%   MODEL 'legacy' (default) or 'reference'. D.speed_of_sound [m/s], D.joule_thomson [K/Pa],
%   D.isothermal_compressibility [1/Pa], D.isobaric_expansivity [1/K], D.cp and D.cv of the
%   system [J/(mol K)], one row per point; NaN where a point is not one phase (D.status 16,
%   two phases) or failed (D.status). D.units names the units.
  if nargin < 2
    model = 'legacy';
  end
  d = vorn32_mex('derived', s.record, model);
end
