function s = vorn_psat(x, T, kind)
%VORN_PSAT  Saturation pressure at temperature (PLVN).
%   S = VORN_PSAT(X, T, KIND)
%   X mole fractions [N2 Ar O2], T temperature in K, KIND 'bubble' or 'dew'.
%   S has one field per value of the result record, named as in the
%   library's header (S.temperature, S.liquid_fraction, S.vapour_enthalpy,
%   S.liquid_x_o2, ...), in the units of S.units; a value of a phase that
%   is absent is NaN. S.record holds the 80 values as the library wrote them
%   (field n at S.record(n)), S.status is 0, S.routine is 'PLVN'.
%   A failure raises the error 'vorn32:statusN', N the library's status code
%   (see the README); bad arguments raise 'vorn32:input'.
%   See also VORN_PSAT_BATCH, VORN_FIELDS.
  s = vorn32_mex('psat', x, T, kind);
end
