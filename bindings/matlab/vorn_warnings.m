function [names, messages] = vorn_warnings(bits)
%VORN_WARNINGS  The physical-validity warnings set in a result's S.warnings.
%   [NAMES, MESSAGES] = VORN_WARNINGS(S.warnings) gives the identifiers
%   ('near_critical', 'inverted_phases', ...) and the English texts of the
%   warning bits set, as cell arrays (empty when none is set). A state that
%   carries a warning is not physical in the way the text says; see docs/routines.md.
  [names, messages] = vorn32_mex('warnings', bits);
end
