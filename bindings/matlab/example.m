% The state of air at 1 atm and 80 K, and the bubble points of air from 1 to
% 10 bar, from MATLAB or Octave (the directory of vorn32_mex on the path).
air = [0.7812 0.0093 0.2095];                  % N2, Ar, O2 mole fractions
s = vorn_state(air, 101325, 80);               % z, P [Pa], T [K] (the C order)
fprintf('liquid fraction %.6f, liquid enthalpy %.3f %s\n', ...
        s.liquid_fraction, s.liquid_enthalpy, s.units.liquid_enthalpy);
b = vorn_tsat_batch(air, (1:10)' * 1e5, 'bubble');
fprintf('%5.1f bar: %8.4f K\n', [b.pressure / 1e5, b.temperature]');
try
  vorn_ph(air, 101325, 1e6);                   % no state of air has this enthalpy
catch err
  fprintf('%s\n', err.identifier);             % vorn32:status2
end
