function units = vorn_fields()
%VORN_FIELDS  The named fields of a VORN32 result and their units.
%   UNITS = VORN_FIELDS() returns a struct with one field per named value of
%   the result record (pressure, temperature, liquid_fraction, ...), each
%   holding the unit as text ('Pa', 'K', 'mol/mol', ...); it is the S.units
%   of every result of VORN_STATE and the other routines.
  units = vorn32_mex('fields');
end
