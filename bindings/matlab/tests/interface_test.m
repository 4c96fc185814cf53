function interface_test()
% The functions of the MEX gateway: named fields and units against the raw
% record, absent phases, error identifiers for library statuses and for bad
% arguments, the batch forms against single calls; the states at a vapour
% fraction (vorn_pq, vorn_tq) and the Newton methods of vorn_ph, vorn_ps,
% vorn_tsat and vorn_psat against the legacy routines; the models of
% vorn_state, vorn_trho and vorn_derived.
  checks = {@warnings, @named_fields, @absent_phase, @saturation_fills_both_phases, ...
            @status_errors, @argument_errors, @batch_matches_single_calls, ...
            @batch_failures, @batch_broadcast_and_threads, @vapour_fraction_states, ...
            @vapour_fraction_batches, @newton_methods, @newton_batches, @limits, @textbook_states, @argument_order_and_names, ...
            @models};
  failed = 0;
  for k = 1:numel(checks)
    try
      checks{k}();
      printf('ok     %s\n', func2str(checks{k}));
    catch err
      printf('FAILED %s: %s\n', func2str(checks{k}), err.message);
      failed = failed + 1;
    end
  end
  if failed > 0
    error('interface_test:failed', '%d of %d checks failed', failed, numel(checks));
  end
end

function z = air()
  z = [0.7812 0.0093 0.2095];
end

function expect(condition, varargin)
  if ~condition
    error('interface_test:check', varargin{:});
  end
end

function expect_error(identifier, f)
  try
    f();
  catch err
    expect(strcmp(err.identifier, identifier), 'expected %s from %s, got %s (%s)', ...
           identifier, func2str(f), err.identifier, err.message);
    return
  end
  error('interface_test:check', 'expected %s from %s, got no error', identifier, func2str(f));
end

% Record field n (1-based) of every named field, read from the header's
% documentation order; the gateway must put each value there.
function index = field_numbers()
  index = struct('pressure', 1, 'temperature', 2, 'liquid_fraction', 3, 'vapour_fraction', 4, ...
    'liquid_enthalpy', 5, 'vapour_enthalpy', 6, 'liquid_entropy', 7, 'vapour_entropy', 8, ...
    'liquid_mass_density', 9, 'vapour_mass_density', 10, 'liquid_molar_volume', 11, ...
    'vapour_molar_volume', 12, 'liquid_molar_density', 13, 'vapour_molar_density', 14, ...
    'liquid_cp_copy', 15, 'vapour_cv', 16, 'liquid_cp', 17, 'vapour_cp', 18, 'liquid_z', 19, ...
    'vapour_z', 20, 'liquid_viscosity_cs', 21, 'vapour_viscosity_cs', 22, ...
    'liquid_conductivity_cs', 23, 'vapour_conductivity_cs', 24, 'mixture_enthalpy', 25, ...
    'mixture_entropy', 26, 'mixture_mass_density', 27, 'mixture_viscosity_cs', 28, ...
    'mixture_molar_mass', 29, 'surface_tension', 30, 'liquid_molar_mass', 31, ...
    'vapour_molar_mass', 32, 'liquid_volume_fraction', 33, 'liquid_viscosity_kt', 35, ...
    'vapour_viscosity_kt', 36, 'liquid_conductivity_kt', 37, 'vapour_conductivity_kt', 38, ...
    'mixture_viscosity_kt', 39, 'liquid_x_n2', 40, 'liquid_x_ar', 41, 'liquid_x_o2', 42, ...
    'vapour_y_n2', 60, 'vapour_y_ar', 61, 'vapour_y_o2', 62);
end

function named_fields()
  s = vorn_state(air(), 101325, 80);
  numbers = field_numbers();
  names = fieldnames(numbers);
  expect(isequal(sort(fieldnames(s.units)), sort(names)), 'the units name other fields');
  expect(isequal(s.units, vorn_fields()), 'vorn_fields differs from s.units');
  expect(ischar(vorn_version()) && ~isempty(regexp(vorn_version(), '^\d+\.\d+\.\d+$', 'once')), ...
         'vorn_version: %s', vorn_version());
  for k = 1:numel(names)
    expect(isequal(s.(names{k}), s.record(numbers.(names{k}))), '%s is not field %d', ...
           names{k}, numbers.(names{k}));
    expect(ischar(s.units.(names{k})) && ~isempty(s.units.(names{k})), 'no unit for %s', names{k});
  end
  expect(s.pressure == 101325 && s.temperature == 80, 'inputs not at their fields');
  expect(strcmp(s.units.pressure, 'Pa') && strcmp(s.units.temperature, 'K') && ...
         strcmp(s.units.surface_tension, 'N/m') && strcmp(s.units.liquid_viscosity_cs, 'Pa s') && ...
         strcmp(s.units.vapour_molar_volume, 'dm3/mol'), 'units');
  expect(isequal(size(s.record), [1 80]) && s.status == 0 && strcmp(s.routine, 'HTVN'), ...
         'record, status, routine');
  x = [s.liquid_x_n2 s.liquid_x_ar s.liquid_x_o2];
  y = [s.vapour_y_n2 s.vapour_y_ar s.vapour_y_o2];
  expect(max(abs(s.liquid_fraction * x + s.vapour_fraction * y - air())) < 1e-9, 'material balance');
  h = s.liquid_fraction * s.liquid_enthalpy + s.vapour_fraction * s.vapour_enthalpy;
  expect(abs(h - s.mixture_enthalpy) < 1e-6 * abs(s.mixture_enthalpy), 'mixture enthalpy');
  expect(s.surface_tension > 0, 'surface tension of a two-phase state');
  expect(s.warnings == 0 && isempty(vorn_warnings(s.warnings)), 'warnings of air at 80 K');
end

% Air at 50 K and 2 bar: the liquid's cp is negative (as at 55 K, the
% header's example) and the liquid lies below the triple point of oxygen.
function warnings()
  s = vorn_state(air(), 2e5, 50);
  [names, messages] = vorn_warnings(s.warnings);
  expect(bitand(s.warnings, 1) && bitand(s.warnings, 2), 'warnings %d', s.warnings);
  expect(any(strcmp(names, 'impossible_heat_capacity')) && any(strcmp(names, 'below_triple_point')) ...
         && numel(messages) == numel(names) && all(cellfun(@ischar, messages)), 'names of the warnings');
  b = vorn_state_batch(air(), 2e5, [50; 80]);
  expect(isequal(b.warnings, [s.warnings; vorn_state(air(), 2e5, 80).warnings]), 'batch warnings');
  expect_error('vorn32:input', @() vorn_warnings(-1));
  expect_error('vorn32:input', @() vorn_warnings([1 2]));
  [n0, m0] = vorn_warnings(0);
  expect(isempty(n0) && isempty(m0), 'no warning for 0');
  % the accuracy bits: cold liquid oxygen's cp (+35 % at 80 K, +8 % at 90 K),
  % the K-value routines above 1.9 MPa (in a batch too), not vorn_tsat there
  cp = 64; kv = 128;
  expect(bitand(vorn_state([0 0 1], 1e6, 80).warnings, cp) && ~vorn_state([0 0 1], 1e6, 90).warnings, 'cold O2 cp');
  high = vorn_bubble(air(), 3e6);
  [names, messages] = vorn_warnings(high.warnings);
  expect(high.warnings == kv && strcmp(names{1}, 'kvalue_high_pressure') && ~isempty(strfind(messages{1}, 'vorn_tsat')), ...
         'air bubble at 3 MPa: %d', high.warnings);
  expect(vorn_bubble(air(), 1.9e6).warnings == 0 && vorn_tsat(air(), 3e6, 'bubble').warnings == 0, 'no K-value bit');
  hb = vorn_bubble_batch(air(), [1.9e6; 3e6]);
  expect(isequal(hb.warnings, [0; kv]), 'K-value bit in a batch');
  % per phase, the transport field to trust
  t = vorn_state(air(), 101325, 80).recommended_transport;
  expect(strcmp(t.liquid_viscosity, 'liquid_viscosity_kt') && strcmp(t.vapour_viscosity, 'vapour_viscosity_cs') ...
         && strcmp(t.liquid_conductivity, 'liquid_conductivity_kt') && strcmp(t.vapour_conductivity, 'vapour_conductivity_cs'), ...
         'recommended transport');
end

function absent_phase()
  liquid = vorn_state(air(), 101325, 70);
  expect(liquid.liquid_fraction == 1 && isnan(liquid.vapour_enthalpy) && isnan(liquid.vapour_y_o2) ...
         && isnan(liquid.surface_tension), 'the vapour of a liquid state is not NaN');
  expect(liquid.record(6) == 0 && isfinite(liquid.liquid_enthalpy), 'the record is not as written');
  gas = vorn_state(air(), 101325, 300);
  expect(gas.vapour_fraction == 1 && isnan(gas.liquid_enthalpy) && isnan(gas.liquid_x_n2) ...
         && isfinite(gas.vapour_cp), 'the liquid of a gas state is not NaN');
end

function saturation_fills_both_phases()
  b = vorn_tsat(air(), 101325, 'bubble');
  d = vorn_tsat(air(), 101325, 'dew');
  expect(b.liquid_fraction == 1 && d.liquid_fraction == 0, 'bubble and dew fractions');
  expect(abs(b.temperature - 78.927252) < 1e-5 && abs(d.temperature - 81.918687) < 1e-5, ...
         'saturation temperatures %.6f %.6f', b.temperature, d.temperature);
  expect(isfinite(b.vapour_enthalpy) && isfinite(d.liquid_enthalpy) && b.surface_tension > 0, ...
         'the incipient phase is not filled');
  p = vorn_psat(air(), b.temperature, 'bubble');
  expect(abs(p.pressure / 101325 - 1) < 1e-5, 'psat at the bubble temperature: %.3f Pa', p.pressure);
  k = vorn_bubble(air(), 101325);
  expect(abs(k.temperature - b.temperature) < 1e-3, 'BUBBLE and TLVN at 1 atm');
end

function status_errors()
  expect_error('vorn32:status1', @() vorn_state(air(), -1, 80));
  expect_error('vorn32:status1', @() vorn_state(air(), 101325, NaN));
  expect_error('vorn32:status1', @() vorn_state([0 0 0], 101325, 80));
  expect_error('vorn32:status1', @() vorn_bubble([-0.1 0.6 0.5], 101325));
  expect_error('vorn32:status2', @() vorn_ph(air(), 101325, 1e6));
  expect_error('vorn32:status8', @() vorn_state(air(), 1e-200, 80));
  expect_error('vorn32:status6', @() vorn_dew(air(), 3e6));
  try
    vorn_ps(air(), 101325, 1e4);
    error('interface_test:check', 'vorn_ps gave no error');
  catch err
    expect(~isempty(strfind(err.message, 'vorn_ps')) && ~isempty(strfind(err.message, 'TSVN')) ...
           && ~isempty(strfind(err.message, 'status 2')), 'message: %s', err.message);
  end
end

function argument_errors()
  expect_error('vorn32:input', @() vorn_state([0.8 0.2], 101325, 80));
  expect_error('vorn32:input', @() vorn_state([air(); air()], 101325, 80));
  expect_error('vorn32:input', @() vorn_state(air(), 101325, [80 90]));
  expect_error('vorn32:input', @() vorn_state(air(), '80', 101325));
  expect_error('vorn32:input', @() vorn_state(air(), 101325, 80 + 1i));
  expect_error('vorn32:input', @() vorn_state(single(air()), 101325, 80));
  expect_error('vorn32:input', @() vorn_state(air(), 101325, []));
  expect_error('vorn32:input', @() vorn_tsat(air(), 101325, 'boiling'));
  expect_error('vorn32:input', @() vorn_tsat(air(), 101325, 1));
  expect_error('vorn32:input', @() vorn_tsat(air(), 101325, {'bubble'}));
  expect_error('vorn32:input', @() vorn_state_batch(air(), [1 2] * 1e5, [80 90 100]));
  expect_error('vorn32:input', @() vorn_state_batch([air(); air()], 1e5, [80 90 100]));
  expect_error('vorn32:input', @() vorn_state_batch(air(), 1e5, 80, -1));
  expect_error('vorn32:input', @() vorn_state_batch(air(), 1e5, 80, 1.5));
  expect_error('vorn32:input', @() vorn_tsat_batch(air(), [1 2 3] * 1e5, {'bubble', 'dew'}));
  expect_error('vorn32:input', @() vorn32_mex('flash', air(), 80, 101325));
  expect_error('vorn32:input', @() vorn32_mex());
  expect_error('vorn32:input', @() vorn32_mex('state', air(), 80));
  expect_error('vorn32:input', @() vorn32_mex('state', air(), 80, 101325, 0));
end

function batch_matches_single_calls()
  z = [air(); 0.79 0 0.21; 1 0 0; 0.5 0.1 0.4];
  T = [80; 85; 77; 90];
  P = [101325; 2e5; 101325; 3e5];
  b = vorn_state_batch(z, P, T);
  expect(isequal(size(b.record), [4 80]) && isequal(size(b.temperature), [4 1]), 'batch shapes');
  for i = 1:4
    s = vorn_state(z(i, :), P(i), T(i));
    expect(isequal(typecast(s.record, 'uint64'), typecast(b.record(i, :), 'uint64')), ...
           'point %d: batch and single call differ', i);
    expect(isequaln(s.liquid_enthalpy, b.liquid_enthalpy(i)) && ...
           isequaln(s.vapour_y_ar, b.vapour_y_ar(i)), 'point %d: named fields differ', i);
  end
  kinds = {'bubble'; 'dew'};
  t = vorn_tsat_batch([air(); air()], [101325; 101325], kinds);
  for i = 1:2
    s = vorn_tsat(air(), 101325, kinds{i});
    expect(isequal(typecast(s.record, 'uint64'), typecast(t.record(i, :), 'uint64')), ...
           'tsat point %d differs', i);
  end
end

function batch_failures()
  b = vorn_state_batch(air(), [101325; 101325; 1e-200; 101325], [80; -5; 80; 300]);
  expect(isequal(b.status, [0; 1; 8; 0]), 'statuses %s', mat2str(b.status'));
  expect(all(isnan(b.record(2, :))) && all(isnan(b.record(3, :))), 'failed points are not NaN');
  expect(isnan(b.temperature(2)) && b.temperature(4) == 300, 'named fields of failed points');
  d = vorn_dew_batch(air(), [101325; 3e6]);
  expect(isequal(d.status, [0; 6]) && isfinite(d.temperature(2)), ...
         'vorn_dew status 6 keeps the record it wrote');
end

function batch_broadcast_and_threads()
  P = (1:40)' * 1e5;
  one = vorn_tsat_batch(air(), P, 'dew', 1);
  all_cores = vorn_tsat_batch(repmat(air(), 40, 1), P, 'dew');
  expect(isequal(typecast(one.record(:), 'uint64'), typecast(all_cores.record(:), 'uint64')) ...
         && isequal(one.status, all_cores.status), '1 thread and all cores differ');
  expect(all(diff(one.temperature(one.status == 0)) > 0), 'dew temperatures do not rise with P');
  h = vorn_ph_batch(air(), 101325, [-400; 3000; 12000]);
  expect(isequal(h.status, [0; 0; 0]) && all(diff(h.temperature) > 0), 'ph over enthalpies');
end

function same_bits(a, b, varargin)
  expect(isequal(size(a), size(b)) && isequal(typecast(a(:), 'uint64'), typecast(b(:), 'uint64')), ...
         varargin{:});
end

% vorn_pq and vorn_tq: the vapour fraction asked for at the P (T) given, and
% the record is vorn_state's at the state found, bit for bit.
function vapour_fraction_states()
  mix = [0.5 0 0.5];
  cases = {air(), @(z) vorn_pq(z, 101325, 0.5), 0.5, 'vorn_pq'; ...
           air(), @(z) vorn_pq(z, 2e6, 0.25), 0.25, 'vorn_pq'; ...
           air(), @(z) vorn_tq(z, 85, 0.7), 0.7, 'vorn_tq'; ...
           mix, @(z) vorn_tq(z, 90, 0), 0, 'vorn_tq'; ...
           air(), @(z) vorn_pq(z, 101325, 1), 1, 'vorn_pq'};
  for k = 1:rows(cases)
    z = cases{k, 1};
    s = cases{k, 2}(z);
    expect(strcmp(s.routine, cases{k, 4}) && s.status == 0, 'case %d: routine %s', k, s.routine);
    expect(abs(s.vapour_fraction - cases{k, 3}) <= 1e-10, 'case %d: vapour fraction %.17g', k, ...
           s.vapour_fraction);
    same_bits(s.record, vorn_state(z, s.pressure, s.temperature).record, ...
              'case %d: not vorn_state''s record at %.17g K, %.17g Pa', k, s.temperature, s.pressure);
  end
  p = vorn_pq(air(), 101325, 0.5);
  expect(p.pressure == 101325, 'vorn_pq keeps the pressure');
  b = vorn_tsat(air(), 101325, 'bubble');
  d = vorn_tsat(air(), 101325, 'dew');
  expect(p.temperature > b.temperature && p.temperature < d.temperature, ...
         'half-vaporised air at 1 atm outside its bubble and dew temperatures: %.6f K', p.temperature);
  t = vorn_tq(air(), 85, 0.7);
  expect(t.temperature == 85, 'vorn_tq keeps the temperature');
  % a single component at its boiling jump: split by the lever rule
  n2 = vorn_pq([1 0 0], 101325, 0.3);
  expect(abs(n2.vapour_fraction - 0.3) <= 1e-10 && abs(n2.temperature - 77.35) < 0.05, ...
         'nitrogen at 1 atm, q = 0.3: %.6f K, q %.17g', n2.temperature, n2.vapour_fraction);
  expect_error('vorn32:status1', @() vorn_pq(air(), 101325, 1.5));
  expect_error('vorn32:status1', @() vorn_pq(air(), -1, 0.5));
  expect_error('vorn32:status1', @() vorn_tq(air(), 20, 0.5));
  expect_error('vorn32:status11', @() vorn_pq(air(), 5e6, 0.5));
  expect_error('vorn32:input', @() vorn32_mex('pq', air(), 101325));
  expect_error('vorn32:input', @() vorn32_mex('pq', air(), 101325, 0.5, 'newton'));
end

function vapour_fraction_batches()
  q = [0; 0.25; 0.5; 1; 1.5];
  P = [101325; 101325; 2e6; 3e5; 101325];
  b = vorn_pq_batch(air(), P, q);
  expect(isequal(b.status, [0; 0; 0; 0; 1]) && strcmp(b.routine, 'vorn_pq'), 'pq statuses %s', ...
         mat2str(b.status'));
  expect(all(isnan(b.record(5, :))), 'the rejected point is not NaN');
  for i = 1:4
    same_bits(vorn_pq(air(), P(i), q(i)).record, b.record(i, :), 'pq point %d differs', i);
  end
  T = [80; 85; 90];
  t = vorn_tq_batch([air(); 0.79 0 0.21; air()], T, [0.1; 0.5; 0.9], 1);
  again = vorn_tq_batch([air(); 0.79 0 0.21; air()], T, [0.1; 0.5; 0.9]);
  expect(isequal(t.status, [0; 0; 0]) && isequal(t.temperature, T), 'tq statuses, temperatures');
  same_bits(t.record, again.record, 'tq: 1 thread and all cores differ');
  same_bits(vorn_tq([0.79 0 0.21], 85, 0.5).record, t.record(2, :), 'tq point 2 differs');
  expect(all(diff(vorn_tq_batch(air(), 85, (0:0.25:1)').pressure) < 0), ...
         'the pressure at 85 K does not fall as the vapour fraction rises');
end

% method 'newton': vorn_ph, vorn_ps, vorn_tsat, vorn_psat of the library,
% within the legacy routines' tolerances of THVN, TSVN, TLVN, PLVN.
function newton_methods()
  pairs = {@(m) vorn_ph(air(), 101325, 3000, m), 'THVN', 'vorn_ph', 1e-5; ...
           @(m) vorn_ph(air(), 2e6, 3938.72, m), 'THVN', 'vorn_ph', 1e-5; ...
           @(m) vorn_ps(air(), 101325, -29.6, m), 'TSVN', 'vorn_ps', 1e-5; ...
           @(m) vorn_tsat(air(), 101325, 'bubble', m), 'TLVN', 'vorn_tsat', 1e-4; ...
           @(m) vorn_tsat(air(), 3e6, 'dew', m), 'TLVN', 'vorn_tsat', 1e-4; ...
           @(m) vorn_psat(air(), 80, 'bubble', m), 'PLVN', 'vorn_psat', 1e-4; ...
           @(m) vorn_psat([0 0 1], 120, 'dew', m), 'PLVN', 'vorn_psat', 1e-4};
  for k = 1:rows(pairs)
    legacy = pairs{k, 1}('legacy');
    newton = pairs{k, 1}('newton');
    expect(strcmp(legacy.routine, pairs{k, 2}) && strcmp(newton.routine, pairs{k, 3}), ...
           'case %d: routines %s %s', k, legacy.routine, newton.routine);
    expect(abs(newton.temperature / legacy.temperature - 1) < pairs{k, 4} && ...
           abs(newton.pressure / legacy.pressure - 1) < pairs{k, 4}, ...
           'case %d: %.9g K %.9g Pa against %.9g K %.9g Pa', k, newton.temperature, ...
           newton.pressure, legacy.temperature, legacy.pressure);
  end
  same_bits(vorn_ph(air(), 101325, 3000).record, vorn_ph(air(), 101325, 3000, 'legacy').record, ...
            'the default method is not legacy');
  same_bits(vorn_tsat(air(), 101325, 'dew').record, vorn_tsat(air(), 101325, 'dew', 'newton').record, ...
            'the default saturation method is not newton');
  h = vorn_ph(air(), 101325, 3000, 'newton');
  expect(abs(h.mixture_enthalpy - 3000) <= 1e-12 * 3000, 'vorn_ph misses h: %.17g', h.mixture_enthalpy);
  t = vorn_tsat(air(), 101325, 'dew', 'newton');
  expect(t.liquid_fraction == 0 && abs(t.liquid_x_n2 + t.liquid_x_ar + t.liquid_x_o2 - 1) <= 1e-12, ...
         'the incipient liquid of the Newton dew point does not sum to 1');
  expect_error('vorn32:status81', @() vorn_ph(air(), 101325, 1e6, 'newton'));
  expect_error('vorn32:status1', @() vorn_psat(air(), 1000, 'bubble', 'newton'));
  expect_error('vorn32:input', @() vorn_ph(air(), 101325, 3000, 'fast'));
  expect_error('vorn32:input', @() vorn_tsat(air(), 101325, 'bubble', 1));
  expect_error('vorn32:input', @() vorn32_mex('state', air(), 80, 101325, 'newton'));
end

function newton_batches()
  P = [101325; 5e5; 3e6; 101325];
  kinds = {'bubble'; 'dew'; 'dew'; 'bubble'};
  b = vorn_tsat_batch(air(), P, kinds, 0, 'newton');
  expect(isequal(b.status, zeros(4, 1)) && strcmp(b.routine, 'vorn_tsat'), 'tsat statuses');
  for i = 1:4
    same_bits(vorn_tsat(air(), P(i), kinds{i}, 'newton').record, b.record(i, :), ...
              'Newton tsat point %d differs from its single call', i);
  end
  expect(isequal(b.liquid_fraction, [1; 0; 0; 1]), 'the kinds of the points are mixed up');
  p = vorn_psat_batch([air(); 0 0 1], [80; 120], 'dew', 1, 'newton');
  same_bits(vorn_psat([0 0 1], 120, 'dew', 'newton').record, p.record(2, :), 'Newton psat point 2');
  h = [-400; 3000; 12000; 1e6];
  e = vorn_ph_batch(air(), 101325, h, 2, 'newton');
  expect(isequal(e.status, [0; 0; 0; 81]) && all(isnan(e.record(4, :))), 'Newton ph statuses %s', ...
         mat2str(e.status'));
  for i = 1:3
    same_bits(vorn_ph(air(), 101325, h(i), 'newton').record, e.record(i, :), 'Newton ph point %d', i);
  end
  s = vorn_ps_batch(air(), [101325; 2e6], [-29.6; -32.3837], 0, 'newton');
  expect(isequal(s.status, [0; 0]) && strcmp(s.routine, 'vorn_ps'), 'Newton ps statuses');
  expect_error('vorn32:input', @() vorn_ph_batch(air(), 101325, h, 0, 'fast'));
end

% The temperature window and the triple points: the window rejects what lies
% outside it, and a pure liquid just below its triple point carries the warning.
function limits()
  l = vorn_limits();
  expect(l.temperature_low > 42 && l.temperature_low < 43 && l.temperature_high > 382 && ...
         l.temperature_high < 383, 'window %.6g .. %.6g K', l.temperature_low, l.temperature_high);
  expect(isequal(l.triple_point, [63.15 83.81 54.36]), 'triple points %s', mat2str(l.triple_point));
  expect_error('vorn32:status1', @() vorn_state(air(), 101325, l.temperature_low));
  expect_error('vorn32:status1', @() vorn_psat(air(), l.temperature_high, 'bubble'));
  below = vorn_state([0 1 0], 1e7, l.triple_point(2) - 0.01);
  above = vorn_state([0 1 0], 1e7, l.triple_point(2) + 0.01);
  expect(any(strcmp(vorn_warnings(below.warnings), 'below_triple_point')) && ...
         ~any(strcmp(vorn_warnings(above.warnings), 'below_triple_point')), 'argon at its triple point');
end

% The model argument: 'legacy' is HTVN's record, 'reference' the library's
% vorn_state; vorn_trho gives the pressure back from the density; the
% derived properties of a gas agree with the record (cp) and the identity
% w^2 = cp/cv / (M rho kappa); the legacy routines stay on the legacy model
% after a reference call; bad model names are argument errors.
function models()
  h = vorn_state(air(), 101325, 300);
  same_bits(vorn_state(air(), 101325, 300, 'legacy').record, h.record, 'legacy model');
  r = vorn_state(air(), 101325, 300, 'reference');
  expect(strcmp(r.routine, 'vorn_state') && r.status == 0, 'reference routine %s', r.routine);
  expect(strcmp(r.recommended_transport.liquid_viscosity, 'liquid_viscosity_cs') && ...
         strcmp(h.recommended_transport.liquid_viscosity, 'liquid_viscosity_kt'), ...
         'the reference model recommends its own transport fields');
  after = vorn_state(air(), 101325, 300);
  same_bits(after.record, h.record, 'HTVN after a reference call');
  b = vorn_state_batch(air(), 101325, [300; 250], 2, 'reference');
  same_bits(b.record(1, :), r.record, 'reference batch point 1');
  for model = {'legacy', 'reference'}
    s = vorn_state(air(), 101325, 300, model{1});
    rho = 1000 / s.vapour_molar_volume;
    t = vorn_trho(air(), 300, rho, model{1});
    expect(abs(t.pressure / 101325 - 1) < 1e-5, '%s trho pressure %.10g', model{1}, t.pressure);
    same_bits(vorn_trho(air(), 'rho', rho, 'Model', model{1}, 'T', 300).record, t.record, ...
              '%s trho by name', model{1});
    tb = vorn_trho_batch(air(), [300; 300], [rho; rho], 1, model{1});
    same_bits(tb.record(2, :), t.record, '%s trho batch', model{1});
    d = vorn_derived(s, model{1});
    expect(d.status == 0 && abs(d.cp / s.vapour_cp - 1) < 1e-13, '%s derived cp', model{1});
    w2 = d.cp / d.cv / (s.mixture_molar_mass * rho * d.isothermal_compressibility);
    expect(abs(d.speed_of_sound^2 / w2 - 1) < 1e-12, '%s speed of sound', model{1});
    expect(strcmp(d.units.speed_of_sound, 'm/s'), 'unit of the speed of sound');
    split = vorn_derived(vorn_state(air(), 101325, 80, model{1}), model{1});
    expect(split.status == 16 && isnan(split.speed_of_sound), '%s two phases', model{1});
  end
  expect_error('vorn32:input', @() vorn_state(air(), 101325, 300, 'virial'));
  expect_error('vorn32:input', @() vorn_trho(air(), 300, 40, 'gerg'));
  expect_error('vorn32:status1', @() vorn_trho(air(), 300, -1));
end

% The textbook states of tests/data/textbook_states.csv with the functions'
% defaults: no warning but the table's expected ones, the saturation points by
% the Newton routines.
function textbook_states()
  here = fileparts(mfilename('fullpath'));
  f = fopen(fullfile(here, '..', '..', '..', 'tests', 'data', 'textbook_states.csv'), 'r');
  expect(f >= 0, 'tests/data/textbook_states.csv cannot be read');
  seen = 0;
  while true
    line = fgetl(f);
    if ~ischar(line)
      break;
    end
    if isempty(line) || line(1) == '#' || strncmp(line, 'name,', 5)
      continue;
    end
    c = strsplit(line, ',', 'CollapseDelimiters', false);
    z = [str2double(c{3}) str2double(c{4}) str2double(c{5})];
    switch c{2}
      case 'state', s = vorn_state(z, str2double(c{6}), str2double(c{7})); want = 'HTVN';
      case 'tsat', s = vorn_tsat(z, str2double(c{6}), c{8}); want = 'vorn_tsat';
      case 'psat', s = vorn_psat(z, str2double(c{7}), c{8}); want = 'vorn_psat';
    end
    names = vorn_warnings(s.warnings);
    expected = strsplit(c{9}, ';');
    expected = expected(~cellfun(@isempty, expected));
    expect(numel(names) == numel(expected) && all(strcmp(names(:)', expected(:)')) && strcmp(s.routine, want) && isempty(c{9}) == isempty(c{10}), ...
           '%s %s: warnings %d from %s', c{1}, c{8}, s.warnings, s.routine);
    seen = seen + 1;
  end
  fclose(f);
  expect(seen >= 19, 'only %d textbook states', seen);
end

% One order, the C routines' (z, P, T), or names in any order and case; a
% call with its arguments swapped says which argument is at fault.
function argument_order_and_names()
  calls = {@() vorn_state(air(), 101325, 80), @() vorn_state(air(), 't', 80, 'P', 101325); ...
           @() vorn_ph(air(), 101325, 3000, 'newton'), @() vorn_ph(air(), 'Method', 'Newton', 'h', 3000, 'p', 101325); ...
           @() vorn_tsat(air(), 101325, 'dew'), @() vorn_tsat(air(), 'kind', 'Dew', 'P', 101325); ...
           @() vorn_tsat(air(), 101325, 'dew', 'legacy'), @() vorn_tsat(air(), 'P', 101325, 'kind', 'dew', 'method', 'legacy'); ...
           @() vorn_pq(air(), 101325, 0.5), @() vorn_pq(air(), 'q', 0.5, 'P', 101325); ...
           @() vorn_bubble(air(), 101325), @() vorn_bubble(air(), 'p', 101325); ...
           @() vorn_state_batch(air(), [1e5; 2e5], 80, 2), @() vorn_state_batch(air(), 'threads', 2, 'T', 80, 'P', [1e5; 2e5]); ...
           @() vorn_psat_batch(air(), [85; 90], 'dew'), @() vorn_psat_batch(air(), 'T', [85; 90], 'kind', 'dew')};
  for k = 1:rows(calls)
    a = calls{k, 1}();
    b = calls{k, 2}();
    expect(isequal(typecast(a.record(:), 'uint64'), typecast(b.record(:), 'uint64')) && strcmp(a.routine, b.routine), ...
           'call %d: by name differs from positional (%s, %s)', k, a.routine, b.routine);
  end
  faults = {@() vorn_state(air(), 80, 101325), 'T = 101325 K lies outside the temperature window'; ...
            @() vorn_state(air(), -1, 80), 'P = -1 Pa is not a positive pressure'; ...
            @() vorn_pq(air(), 101325, 1.5), 'q = 1.5 lies outside 0..1'; ...
            @() vorn_ph(air(), 101325, NaN), 'h = nan is not finite'; ...
            @() vorn_state([0 0 0], 101325, 80), 'the composition [0 0 0]'};
  for k = 1:rows(faults)
    try
      faults{k, 1}();
      expect(false, 'fault %d raised no error', k);
    catch err
      expect(strcmp(err.identifier, 'vorn32:status1') && ~isempty(strfind(err.message, faults{k, 2})), ...
             'fault %d: %s %s', k, err.identifier, err.message);
    end
  end
  expect_error('vorn32:input', @() vorn_state(air(), 'T', 80));
  expect_error('vorn32:input', @() vorn_state(air(), 'T', 80, 'T', 90));
  expect_error('vorn32:input', @() vorn_state(air(), 'T', 80, 'h', 90));
  expect_error('vorn32:input', @() vorn_state(air(), 'T', 80, 'P'));
end
