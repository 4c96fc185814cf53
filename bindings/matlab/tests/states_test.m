function states_test(cases_path, output_path)
% Computes the cases of bindings/tests/readme_states.txt with the batch
% functions and writes them in the C reference program's format (section
% "batch", see bindings/tests/reference.c) to OUTPUT_PATH; the test compares
% that file with the C results bit for bit. Each case is also computed by the
% single-point function, which must give the batch's record bit for bit or
% raise 'vorn32:statusN' with the batch's status. Then the model by name
% (reference_model below).
  cases = read_cases(cases_path);
  n = numel(cases);
  status = zeros(n, 1);
  L = zeros(n, 1);
  rec = nan(n, 80);
  routines = {'HTVN', 'THVN', 'TSVN', 'TLVN', 'PLVN', 'BUBBLE', 'DEW'};
  for k = 1:numel(routines)
    index = find(strcmp({cases.routine}, routines{k}));
    if isempty(index)
      continue
    end
    z = vertcat(cases(index).z);
    first = [cases(index).first]';
    second = [cases(index).second]';
    s = call_batch(routines{k}, z, first, second, 2);
    again = call_batch(routines{k}, z, first, second, 0);
    if ~isequal(typecast(s.record(:), 'uint64'), typecast(again.record(:), 'uint64')) || ...
        ~isequal(s.status, again.status)
      error('states_test:threads', '%s: 2 threads and all cores differ', routines{k});
    end
    status(index) = s.status;
    rec(index, :) = s.record;
    L(index) = second;
  end

  out = fopen(output_path, 'w');
  for i = 1:n
    fprintf(out, 'batch %s status %d L %s rec', cases(i).name, status(i), upper(num2hex(L(i))));
    fprintf(out, ' %s', cellstr(upper(num2hex(rec(i, :)')))'{:});
    fprintf(out, '\n');
  end
  fclose(out);

  for i = 1:n
    c = cases(i);
    try
      s = call_single(c.routine, c.z, c.first, c.second);
      got = 0;
    catch err
      got = sscanf(err.identifier, 'vorn32:status%d');
      if isempty(got)
        rethrow(err);
      end
      s = [];
    end
    if got ~= status(i)
      error('states_test:status', '%s: single call status %d, batch %d', c.name, got, status(i));
    end
    if got == 0 && ~isequal(typecast(s.record', 'uint64'), typecast(rec(i, :)', 'uint64'))
      error('states_test:record', '%s: single call and batch records differ', c.name);
    end
  end
  reference_model();
end

% The model by name: air's bubble point at 1 atm on the reference model,
% the single call (a workspace set to that model) and the batch on the model
% bit for bit, near 78.90 K and apart from the legacy model's; a bad model
% name and the reference model with the legacy method are refused naming
% their arguments.
function reference_model()
  air = [0.7812 0.0093 0.2095];
  s = vorn_tsat(air, 'P', 101325, 'kind', 'bubble', 'model', 'reference');
  b = vorn_tsat_batch(air, 'Model', 'REFERENCE', 'kind', 'bubble', 'P', [101325; 101325]);
  legacy = vorn_tsat(air, 'P', 101325, 'kind', 'bubble', 'model', 'legacy');
  if ~isequal(typecast(b.record(1, :)', 'uint64'), typecast(s.record', 'uint64')) || any(b.status)
    error('states_test:model', 'reference model: single call and batch records differ');
  end
  if abs(s.temperature - 78.903) > 0.005 || abs(s.temperature - legacy.temperature) < 0.01
    error('states_test:model', 'reference bubble point %.6f K (legacy model %.6f K)', ...
          s.temperature, legacy.temperature);
  end
  bad = {{'model', 'ideal'}, {'model'}; ...
         {'model', 'reference', 'method', 'legacy'}, {'model', 'method'}};
  for k = 1:rows(bad)
    try
      vorn_tsat(air, 'P', 101325, 'kind', 'bubble', bad{k, 1}{:});
      error('states_test:model', 'model case %d: no error', k);
    catch err
      named = cellfun(@(w) ~isempty(strfind(err.message, w)), bad{k, 2});
      if ~strcmp(err.identifier, 'vorn32:input') || ~all(named)
        error('states_test:model', 'model case %d: %s (%s)', k, err.identifier, err.message);
      end
    end
  end
end

function cases = read_cases(path)
  f = fopen(path, 'r');
  if f < 0
    error('states_test:cases', 'cannot open %s', path);
  end
  cases = struct('name', {}, 'routine', {}, 'z', {}, 'first', {}, 'second', {});
  while true
    line = fgetl(f);
    if ~ischar(line)
      break
    end
    line = strtrim(line);
    if isempty(line) || line(1) == '#'
      continue
    end
    words = strsplit(line);
    words = words(~cellfun(@isempty, words));
    values = str2double(words(3:7));
    cases(end + 1) = struct('name', words{1}, 'routine', words{2}, 'z', values(1:3), ...
                            'first', values(4), 'second', values(5));
  end
  fclose(f);
end

function kind = saturation_kind(L)
  if L ~= 0
    kind = 'bubble';
  else
    kind = 'dew';
  end
end

% The file's inputs are in the C routine's order; the functions take
% vorn_state(z, P, T), vorn_ph(z, P, h), vorn_tsat(x, P, kind) ...
function s = call_single(routine, z, first, second)
  switch routine
    case 'HTVN', s = vorn_state(z, first, second);
    case 'THVN', s = vorn_ph(z, first, second);
    case 'TSVN', s = vorn_ps(z, first, second);
    case 'TLVN', s = vorn_tsat(z, first, saturation_kind(second), 'legacy');
    case 'PLVN', s = vorn_psat(z, first, saturation_kind(second), 'legacy');
    case 'BUBBLE', s = vorn_bubble(z, first);
    case 'DEW', s = vorn_dew(z, first);
  end
end

function s = call_batch(routine, z, first, second, threads)
  switch routine
    case 'HTVN', s = vorn_state_batch(z, first, second, threads);
    case 'THVN', s = vorn_ph_batch(z, first, second, threads);
    case 'TSVN', s = vorn_ps_batch(z, first, second, threads);
    case 'TLVN', s = vorn_tsat_batch(z, first, arrayfun(@saturation_kind, second, 'UniformOutput', false), threads, 'legacy');
    case 'PLVN', s = vorn_psat_batch(z, first, arrayfun(@saturation_kind, second, 'UniformOutput', false), threads, 'legacy');
    case 'BUBBLE', s = vorn_bubble_batch(z, first, threads);
    case 'DEW', s = vorn_dew_batch(z, first, threads);
  end
end
