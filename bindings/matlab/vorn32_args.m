function args = vorn32_args(args, inputs, batch, method)
%VORN32_ARGS  The arguments after the composition as the gateway takes them.
%   Positional (in the C order: P before T) or by name ('T', 80, 'P', 101325, in any
%   order and case); INPUTS is the routine's number of inputs, BATCH whether it takes
%   THREADS, METHOD the routine's default method ('' for a routine with one method),
%   added when the call names none: 'newton' for vorn_tsat/vorn_psat, 'legacy' for
%   vorn_ph/vorn_ps (see help vorn32); 'newton' whenever 'model', 'reference' is named.
  if ~isempty(args) && ischar(args{1})
    if ~isempty(method) && ~any(strcmpi(args(1:2:end), 'method'))
      % the reference model is run by the Newton method only
      m = find(strcmpi(args(1:2:end), 'model'), 1);
      if ~isempty(m) && 2 * m <= numel(args) && ischar(args{2 * m}) && strcmpi(args{2 * m}, 'reference')
        method = 'newton';
      end
      args = [args, {'method', method}];
    end
    return;
  end
  if isempty(method)
    return;
  end
  if batch && numel(args) == inputs
    args = [args, {0}];
  end
  if numel(args) == inputs + batch
    args = [args, {method}];
  end
end
