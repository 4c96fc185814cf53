% VORN32  Properties of nitrogen-argon-oxygen mixtures (MEX gateway vorn32_mex).
%
% One point (T in K, P in Pa, h in J/mol, s in J/(mol K), compositions as
% mole fractions [N2 Ar O2], kind 'bubble' or 'dew'):
%   vorn_state(z, P, T)      equilibrium state at P and T (HTVN)
%   vorn_ph(z, P, h)         temperature and state at P and h (THVN)
%   vorn_ps(z, P, s)         temperature and state at P and s (TSVN)
%   vorn_tsat(x, P, kind)    saturation temperature at P (vorn_tsat; TLVN)
%   vorn_psat(x, T, kind)    saturation pressure at T (vorn_psat; PLVN)
%   vorn_bubble(x, P)        bubble point by the K-value model (BUBBLE)
%   vorn_dew(y, P)           dew point by the K-value model (DEW)
%   vorn_pq(z, P, q)         temperature and state at P and vapour fraction q (vorn_pq)
%   vorn_tq(z, T, q)         pressure and state at T and vapour fraction q (vorn_tq)
%   vorn_fields()            the named fields and their units
%   vorn_version()           the library's version
%   vorn_limits()            the temperature window and the triple points (K)
%   vorn_warnings(bits)      the warnings set in S.warnings, by name and text
%
% vorn_ph, vorn_ps, vorn_tsat and vorn_psat (and vorn_pq, vorn_tq: see the
% model below) take a last argument METHOD:
% 'legacy' (THVN, TSVN, TLVN, PLVN, bit for bit the results stored by
% earlier versions) or 'newton' (the library's vorn_ph, vorn_ps, vorn_tsat,
% vorn_psat: Newton steps on the same model, within the legacy routines'
% tolerances of their results); S.routine names the one that ran. The
% saturation points default to 'newton' (the model's own point: TLVN and
% PLVN stop on their residuals, which S.warnings then reports), vorn_ph and
% vorn_ps to 'legacy' (THVN and TSVN end on HTVN's flash state, so
% vorn_state at the temperature found gives the same record; the Newton
% state is the model's own, about 10 mK from the flash's on air).
% These six and their batch forms take the model by name only ('model',
% 'legacy', the default, or 'reference', in any case): the reference model
% runs by the Newton method (vorn_ph and vorn_ps then default to 'newton');
% 'model', 'reference' with 'method', 'legacy' is an error.
% vorn_pq and vorn_tq return vorn_state's record at the state found (a
% single component split at its boiling jump excepted); q = 0 and q = 1 are
% the flash's bubble and dew boundaries.
%
% The result S has one field per value of the result record, named as in
% the library's header (S.temperature, S.liquid_fraction, S.vapour_enthalpy,
% S.liquid_x_o2, ...), in the units of S.units; a value of a phase that is
% absent is NaN. S.record holds the 80 values as the library wrote them
% (field n at S.record(n)), S.status the status code (0), S.warnings the
% warning bits of the record (vorn_record_warnings, for vorn_bubble and
% vorn_dew vorn_bubble_dew_warnings; 0 for none, vorn_warnings names them
% and says what to use instead), S.routine the library routine, and
% S.recommended_transport per phase the transport field to trust (the
% validation report's better method: .liquid_viscosity is
% 'liquid_viscosity_kt', .vapour_viscosity 'vapour_viscosity_cs', likewise
% the conductivities). Each call starts from a reset workspace. A failure
% raises the error 'vorn32:statusN', N the library's status code (see
% docs/routines.md); bad arguments raise 'vorn32:input'.
%
% The arguments are in the C routines' order (z, P, T as in every binding),
% or given by name in any order and case: vorn_state(z, 'T', 80, 'P', 101325),
% vorn_tsat(x, 'P', 101325, 'kind', 'dew', 'method', 'legacy'). A status 1
% names the argument at fault.
%
% Many points: vorn_state_batch(Z, P, T[, threads]) and so on for every
% routine above (vorn_ph_batch(Z, P, H[, threads[, method]]) for those with a
% method). Z is an n x 3 matrix (one row per point) and the numbers
% are n-vectors; a composition of three values or a scalar serves every
% point, and kind is 'bubble' or 'dew' for every point or a cell array of
% them, one per point. THREADS: 0 (the default) uses all cores. Every field
% of the result is an n x 1 vector, S.record is n x 80 and S.status holds
% each point's status: a failed point raises no error, its values are NaN
% unless the library wrote its record (vorn_bubble/vorn_dew: status 6, 7, 8).
