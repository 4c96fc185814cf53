"""The single calls: one state per call, on this thread's workspace."""

import ctypes
import warnings as _warnings

from . import _units
from ._inputs import (_fraction_routine, _kind, _model_temperature, _newton, _on_reference, _pressure, _quantity,
                      _real, _temperature, _vapour_fraction, composition)
from ._library import MODELS, _model
from ._state import State
from ._status import VornError, VornWarning, _error
from ._workspace import _NAN_RECORD, _workspace


_molar_masses = {}


def _molar_mass(fractions):
    """kg/mol of a composition as the library's record states it (a vapour
    at 300 K and 1 kPa), as the command line turns per-kilogram values into
    molar ones."""
    key = tuple(fractions)
    if key not in _molar_masses:
        _molar_masses[key] = _call("htvn", fractions, 1000.0, 300.0).molar_mass
    return _molar_masses[key]


def _specific(name, value, fractions):
    """An enthalpy or entropy (name "h" or "s") as a molar value: a number
    in J/mol (J/(mol K)), or a string or pint quantity per mole or per
    kilogram (then times the composition's molar mass)."""
    if isinstance(value, str) or _units.is_pint(value):
        magnitude, per_mass = _quantity(name, value)
        value = _real(name, magnitude)
        return value * _molar_mass(fractions) if per_mass else value
    return _real(name, value)


def _call(routine, fractions, first, second, kind=None, model="legacy"):
    """Runs vorn_<routine> on this thread's workspace, reset first, so that
    every call is evaluated from the at-load state whatever ran before.
    kind: the VORN_KIND_* value that vorn_tsat/vorn_psat take by value;
    model: the workspace's model for the call (a name of `MODELS`)."""
    ws = _workspace()
    lib = ws.lib
    function = getattr(lib, "vorn_" + routine)
    lib.vorn_workspace_reset(ws.handle)
    lib.vorn_workspace_set_model(ws.handle, MODELS[model])
    ws.fractions[:] = fractions
    ws.first.value = first
    ws.record[:] = _NAN_RECORD
    ws.status.value = 0
    if kind is not None:  # tsat, psat
        function(ws.handle, ws.fractions, ctypes.byref(ws.first), ctypes.c_int32(kind), ws.record,
                 ctypes.byref(ws.status))
    elif second is None:  # bubble, dew
        function(ws.handle, ws.fractions, ctypes.byref(ws.first), ws.record, ctypes.byref(ws.status))
    else:
        ws.second.value = second
        function(ws.handle, ws.fractions, ctypes.byref(ws.first), ctypes.byref(ws.second),
                 ws.record, ctypes.byref(ws.status))
    status = ws.status.value
    record = tuple(ws.record)
    written = any(v == v for v in record)
    if status != 0:
        raise _error(status, routine, State(record, routine, status, model=model) if written else None)
    if not written:
        raise VornError(0, routine, message="the routine reported success but wrote no record")
    result = State(record, routine, model=model)
    if result.warnings:
        # stacklevel 3: the line of the caller of state(), bubble(), ...
        _warnings.warn(VornWarning(result), stacklevel=3)
    return result


def state(z, P, T, *, model="legacy", raw=False):
    """Equilibrium state of a mixture at temperature and pressure (HTVN).

    z  composition: "air", "N2", "Ar", "O2" or three mole fractions (N2, Ar, O2)
    P  pressure [Pa], > 0
    T  temperature [K], inside `temperature_window()` (the legacy model)
    model  "legacy" (HTVN) or "reference" (vorn_state on the reference
           equations of state: T and P inside that model's range, checked by
           the library; its corresponding-states transport fields are the
           reference model's own transport, the kinetic-theory ones the
           legacy method at the reference state)

    Returns a `State`; a phase that is absent is None:

    >>> s = vorn32.state("air", 101325.0, 80.0)
    >>> s.liquid_fraction, s.liquid.enthalpy, s.vapour.viscosity_cs   # mol/mol, J/mol, Pa s

    Raises ValueError for invalid arguments and `VornError` when the library fails.
    """
    if _model(model) != "legacy":
        return _call("state", composition(z, raw), _pressure(P), _real("T", T), model=model)
    return _call("htvn", composition(z, raw), _pressure(P), _temperature(T))


def from_enthalpy(z, P, h, *, method="legacy", model="legacy", raw=False):
    """Temperature and state at pressure and molar enthalpy (THVN).

    z       composition (a name or three mole fractions N2, Ar, O2)
    P       pressure [Pa], > 0
    h       molar enthalpy [J/mol] (zero near each pure saturated liquid at
            its normal boiling point)
    method  "legacy" (THVN: bit-for-bit the results stored by earlier
            versions) or "newton" (vorn_ph: Newton steps on the model's own
            state, the same K-value rule's equilibrium solved to 1e-12, the
            enthalpy met to 1e-12, agrees with THVN within its tolerance)
    model   "legacy" or "reference" (vorn_ph on the reference equations of
            state, one phase or two, the enthalpy met to 1e-12; the method
            then does not matter)

    The temperature is searched between 63.15 and 373.15 K; a target outside
    that range raises `VornError` with code 2 (VORN_NOT_BRACKETED; with
    method "newton" code 81, VORN_NEWTON_OUTSIDE_RANGE), a state whose
    enthalpy misses h by more than 1e-5 relative (with method "newton": by
    more than 1.1e-12, the record's value formed again from its phases) code 9
    (VORN_TARGET_NOT_MET).
    """
    fractions = composition(z, raw)
    newton = _newton(method)
    if _on_reference(model):
        return _call("ph", fractions, _pressure(P), _specific("h", h, fractions), model=model)
    return _call("ph" if newton else "thvn", fractions, _pressure(P), _specific("h", h, fractions))


def from_entropy(z, P, s, *, method="legacy", model="legacy", raw=False):
    """Temperature and state at pressure and molar entropy (TSVN).

    z       composition (a name or three mole fractions N2, Ar, O2)
    P       pressure [Pa], > 0
    s       molar entropy [J/(mol K)] (zero for each pure ideal gas at its
            normal boiling point and 100 kPa)
    method  "legacy" (TSVN) or "newton" (vorn_ps), as for `from_enthalpy`
    model   "legacy" or "reference" (vorn_ps on the reference model)

    As `from_enthalpy`: codes 2 (81) and 9 when the target is not bracketed
    or not met.
    """
    fractions = composition(z, raw)
    newton = _newton(method)
    if _on_reference(model):
        return _call("ps", fractions, _pressure(P), _specific("s", s, fractions), model=model)
    return _call("ps" if newton else "tsvn", fractions, _pressure(P), _specific("s", s, fractions))


def saturation_temperature(x, P, kind="bubble", *, method="newton", model="legacy", raw=False):
    """Saturation temperature at pressure by the equation of state.

    x       composition of the saturated phase (a name or three mole fractions)
    P       pressure [Pa], > 0
    kind    "bubble" (x is the liquid; the vapour is incipient) or "dew"
            (x is the vapour; the liquid is incipient)
    method  "newton" (the default; vorn_tsat: Newton steps on the same
            model, residuals 1e-12, agrees with TLVN within its tolerance,
            faster; the model's own point, so its incipient phase sums to 1)
            or "legacy" (TLVN: bit-for-bit the results stored by earlier
            versions; its search stops on its own residual, which
            `warnings` then reports as incipient_not_normalised)
    model   "legacy" or "reference" (vorn_tsat on the reference equations of
            state: equal fugacities to 1e-12; the method then does not matter)

    The `State` has both phases; `state.T` [K] is the saturation temperature
    and `state.incipient` the phase that is just forming.
    """
    fractions, L = composition(x, raw), _kind(kind)
    newton = _newton(method)
    if _on_reference(model):
        return _call("tsat", fractions, _pressure(P), None, kind=int(L), model=model)
    if newton:
        return _call("tsat", fractions, _pressure(P), None, kind=int(L))
    return _call("tlvn", fractions, _pressure(P), L)


def saturation_pressure(x, T, kind="bubble", *, method="newton", model="legacy", raw=False):
    """Saturation pressure at temperature by the equation of state.

    x       composition of the saturated phase (a name or three mole fractions)
    T       temperature [K], inside `temperature_window()`
    kind    "bubble" or "dew", as for `saturation_temperature`
    method  "newton" (the default; vorn_psat) or "legacy" (PLVN), as for
            `saturation_temperature`
    model   "legacy" or "reference", as for `saturation_temperature` (T then
            inside the reference model's range)

    `state.P` [Pa] is the saturation pressure.
    """
    fractions, L = composition(x, raw), _kind(kind)
    newton = _newton(method)
    if _on_reference(model):
        return _call("psat", fractions, _real("T", T), None, kind=int(L), model=model)
    if newton:
        return _call("psat", fractions, _temperature(T), None, kind=int(L))
    return _call("plvn", fractions, _temperature(T), L)


def state_at_vapour_fraction(z, q, P=None, T=None, *, model="legacy", raw=False):
    """State at a molar vapour fraction q: the temperature at pressure P
    (vorn_pq) or the pressure at temperature T (vorn_tq) at which HTVN's flash
    gives vapour fraction q; the state is HTVN's there.

    z  composition (a name or three mole fractions N2, Ar, O2)
    q  molar vapour fraction, 0 <= q <= 1 (0: the flash's bubble boundary,
       1: its dew boundary, next to but not on TLVN's/PLVN's points)
    P  pressure [Pa] (give P or T, not both)
    T  temperature [K]
    model  "legacy" or "reference" (the reference equations' own equilibrium
           at vapour fraction q, equal fugacities to 1e-12; both phases in
           the record whatever q)

    A single component is split q : 1 - q at its saturation temperature.
    Raises `VornError` with code 11 (no bracket), 12 (no convergence) or 13
    (the flash's vapour fraction jumps across q: at 1 atm air's jumps from 0
    to 5.1e-6 at its bubble boundary and from 0.999896 to 1 at its dew
    boundary).

    >>> vorn32.state_at_vapour_fraction("air", 0.5, P=101325.0).T   # K
    """
    routine, fixed = _fraction_routine(P, T)
    fixed = _pressure(fixed) if routine == "pq" else _model_temperature(fixed, model)
    return _call(routine, composition(z, raw), fixed, _vapour_fraction(q), model=_model(model))


def bubble(x, P, *, raw=False):
    """Bubble point at pressure by the K-value model (BUBBLE).

    x  liquid composition (a name or three mole fractions)
    P  pressure [Pa], > 0

    Both phases are filled with equation-of-state properties; the vapour is
    incipient.  When the search does not converge (code 6,
    VORN_SAT_NOT_CONVERGED: no bubble point of the model inside 64.15 to
    373.15 K, or one it could not resolve), the phases come out identical
    (code 7, VORN_SAT_TRIVIAL) or some fields could not be computed and are
    NaN (code 8, VORN_NOT_FINITE), `VornError` is raised; the record the library wrote anyway is on the
    exception as `error.state`.
    """
    return _call("bubble", composition(x, raw), _pressure(P), None)


def dew(y, P, *, raw=False):
    """Dew point at pressure by the K-value model (DEW).

    y  vapour composition (a name or three mole fractions)
    P  pressure [Pa], > 0

    As `bubble`, with the liquid incipient; codes 6 and 7 raise `VornError`
    with the written record as `error.state`.
    """
    return _call("dew", composition(y, raw), _pressure(P), None)

