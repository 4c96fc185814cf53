function l = vorn_limits()
%VORN_LIMITS  The model's temperature window and the components' triple points.
%   L = VORN_LIMITS() returns a struct: L.temperature_low and L.temperature_high
%   (K), the open interval in which the equation of state is defined (VORN_STATE
%   and VORN_PSAT reject temperatures outside it), and L.triple_point, the
%   triple-point temperatures (K) of [N2 Ar O2] that the warning
%   'below_triple_point' uses.
  l = vorn32_mex('limits');
end
