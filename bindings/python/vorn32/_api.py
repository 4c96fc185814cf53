"""The calls: one state per call, and batches of states."""

import array
import collections.abc
import ctypes
import enum
import itertools
import math
import numbers
import operator
import os
import struct
import sys
import threading
import warnings as _warnings

from . import _units
from ._library import RECORD_FIELDS, library
from ._state import (COMPONENTS, MASS_UNITS, MODELS, PHASE_NAMES, SATURATION_ROUTINES, State, _model,
                     check_basis, columns, field_index, record_fields)

NAN = float("nan")

AIR = (0.7812, 0.0093, 0.2095)
COMPOSITIONS = {
    "air": AIR,
    "n2": (1.0, 0.0, 0.0), "nitrogen": (1.0, 0.0, 0.0),
    "ar": (0.0, 1.0, 0.0), "argon": (0.0, 1.0, 0.0),
    "o2": (0.0, 0.0, 1.0), "oxygen": (0.0, 0.0, 1.0),
}


class Status(enum.IntEnum):
    """Status codes of the library (the header's VORN_* codes without the prefix;
    the tests hold them to the library's own table, vorn_status_info)."""

    OK = 0
    INVALID_INPUT = 1
    NOT_BRACKETED = 2
    EVALUATION_LIMIT = 3
    TSAT_ESTIMATE = 4
    TSAT_BRACKETING = 5
    SAT_NOT_CONVERGED = 6
    SAT_TRIVIAL = 7
    NOT_FINITE = 8
    TARGET_NOT_MET = 9
    FRACTION_NOT_BRACKETED = 11
    FRACTION_NOT_CONVERGED = 12
    FRACTION_JUMP = 13
    MODEL_NOT_AVAILABLE = 14
    MODEL_NOT_CONVERGED = 15
    TWO_PHASE = 16
    NO_LIQUID_ROOT = 56
    NO_VAPOUR_ROOT = 57
    FLASH_NOT_CONVERGED = 58
    TSAT_REFINEMENT = 65
    PSAT_FAILED = 66
    NEWTON_NOT_CONVERGED = 80
    NEWTON_OUTSIDE_RANGE = 81
    NEWTON_TRIVIAL = 82


def status_message(code):
    """The library's English text for a status code."""
    text = library().vorn_status_message(int(code))
    return text.decode("utf-8", "replace") if text else "unknown status"


def library_version():
    """The version of the loaded library, "MAJOR.MINOR.PATCH" (the package's
    own is `vorn32.__version__`; the two are the same in one release)."""
    return library().vorn_version().decode("ascii")


class VornError(Exception):
    """A call of the library failed.

    Attributes:
      code      the status code (an int; `status` gives the `Status` member)
      message   the library's text for the code
      routine   the C routine that failed ("htvn" ... "dew")
      state     the `State` built from the record when the routine wrote one
                despite the failure (bubble and dew points that did not
                converge or came out trivial, codes 6 and 7; a missing
                density root when the routine went on), else None
      index     for a batch, the position of the first failed point (a tuple
                of indexes for a batch of more than one dimension), else None
      batch     for a batch, the whole `Batch` (nothing computed is lost)
    """

    def __init__(self, code, routine=None, state=None, index=None, batch=None, message=None):
        self.code = int(code)
        self.routine = routine
        self.state = state
        self.index = index
        self.batch = batch
        if message is None:
            try:
                message = status_message(self.code)
            except OSError:
                message = "status %d" % self.code
        self.message = message
        where = "vorn_%s" % routine if routine else "vorn32"
        if index is not None:
            where += " (point %s)" % (index,)
        super().__init__("%s: status %d (%s): %s" % (where, self.code, self._name(), message))

    def _name(self):
        try:
            return "VORN_" + Status(self.code).name
        except ValueError:
            return "unknown"

    @property
    def status(self):
        """The code as a `Status` member (the plain int for an unknown code)."""
        try:
            return Status(self.code)
        except ValueError:
            return self.code


class InvalidInputError(VornError, ValueError):
    """An argument that no routine can take: a composition off the range, a
    pressure that is not positive, a value that is not finite, a temperature
    outside the window, an unknown name or unit.  The same exception whether
    the package refuses it before calling the library (a single call) or the
    library refuses a point of a batch with status 1 (`index` and `batch`
    then set): a `ValueError` and a `VornError` with code 1
    (`Status.INVALID_INPUT`)."""

    def __init__(self, message, routine=None, state=None, index=None, batch=None):
        VornError.__init__(self, 1, routine, state, index, batch, message=message)
        if routine is None and index is None:
            self.args = (message,)  # the package's own check: its message alone


def _error(code, routine, state=None, index=None, batch=None):
    """The exception for a failed call: InvalidInputError for status 1
    (with the library's text), VornError for every other status."""
    if int(code) == 1:
        try:
            message = status_message(1)
        except OSError:
            message = "invalid input"
        return InvalidInputError(message, routine, state, index, batch)
    return VornError(code, routine, state, index=index, batch=batch)


class VornWarning(UserWarning):
    """A state the library computed is not physical, or only partly, or lies
    where the model is known to be inaccurate: the record carries warnings of
    `vorn_record_warnings` (an impossible heat capacity, a liquid below its
    triple point, compositions outside [0, 1], near-critical or inverted
    phases, an incipient composition that does not sum to 1, a cold liquid's
    cp more than 10 % off) or, for BUBBLE and DEW, of
    `vorn_bubble_dew_warnings` (above 1.9 MPa).  The messages say what to use
    instead.  Issued through the `warnings` module by the single-state calls;
    the numbers are returned all the same.

    Attributes:
      names   the warnings' stable names (a tuple, as `State.warnings`)
      state   the `State` concerned

    ``warnings.simplefilter("error", vorn32.VornWarning)`` turns them into
    exceptions, ``warnings.simplefilter("ignore", vorn32.VornWarning)`` silences them.
    """

    def __init__(self, state):
        self.state = state
        self.names = state.warnings
        texts = ["%s: %s" % (name, message) for _, name, message in _warning_table()
                 if name in self.names]
        super().__init__("vorn_%s: %s" % (state.routine, "; ".join(texts)))


def state_warnings(record, routine=None, model="legacy"):
    """The names of the warnings of one record (80 values) of `routine`, a tuple."""
    return warning_names(record_warnings([tuple(record)], routine=routine, model=model)[0])


# ---------------------------------------------------------------------------
# Arguments
# ---------------------------------------------------------------------------

class InputTypeError(TypeError, ValueError):
    """An argument of a type that cannot stand for a real number: a string,
    bool, complex number, date or time, or a numpy array of such a dtype.

    A TypeError; it is also a ValueError, as the package raised for every
    invalid argument before, so ``except ValueError`` keeps working.
    """


# numpy dtype kinds that hold real numbers: float, signed and unsigned integer.
_REAL_KINDS = "fiu"


def _shown(value):
    """repr(value) for a message, cut to 60 characters."""
    if isinstance(value, int) and not isinstance(value, bool) and value.bit_length() > 200:
        return "an integer of about %d digits" % int(value.bit_length() * 0.30103 + 1)
    try:
        text = repr(value)
    except Exception:  # a repr that fails, or an integer too long to print
        text = "<%s>" % type(value).__name__
    return text if len(text) <= 60 else text[:57] + "..."


def _is_real(value):
    if type(value) is float:
        return True
    return isinstance(value, numbers.Real) and not isinstance(value, bool)


def _check_dtype(name, array):
    if array.dtype.kind not in _REAL_KINDS:
        raise InputTypeError("%s must hold real numbers, got an array of dtype %s" % (name, array.dtype))


def _scalar(name, value):
    """A real number (float, int, a numpy real scalar or a 0-d array of a
    real dtype) as a float; InputTypeError for anything else, ValueError for
    an integer beyond the range of a double."""
    np = _numpy()
    if _is_array(np, value):
        if value.ndim != 0:
            raise InvalidInputError("%s must be a number, got an array of shape %s" % (name, value.shape))
        _check_dtype(name, value)
        value = value[()]
    if name in _QUANTITIES and (isinstance(value, str) or _units.is_pint(value)):
        value, per_mass = _quantity(name, value)
        if per_mass:
            raise InvalidInputError("%s = %s is per kilogram; a batch takes enthalpies and entropies per "
                                    "mole (J/mol, J/(mol K))" % (name, _shown(value)))
        if _is_array(np, value):
            value = _scalar(name, value)
        return float(value)
    if not _is_real(value):
        raise InputTypeError("%s must be a real number, got %s (%s)"
                             % (name, _shown(value), type(value).__name__))
    try:
        return float(value)
    except OverflowError:
        raise InvalidInputError("%s is too large for a double: %s" % (name, _shown(value))) from None


# A composition's fractions must add up to 1 within this, as on the command line.
SUM_TOLERANCE = 1e-4


def _sum_error(fractions, where=""):
    total = sum(fractions)
    hint = ""
    if 1.5 < total < 150.0:
        hint = " (as mole fractions: %s)" % (
            "(%s)" % ", ".join("%.6g" % (f / total) for f in fractions))
    return InvalidInputError(
        "%smole fractions (N2, Ar, O2) = (%s) add up to %.10g, not 1 within %g: give mole "
        "fractions, not per cent%s; pass raw=True to hand them to the library as they are"
        % (where, ", ".join("%.6g" % f for f in fractions), total, SUM_TOLERANCE, hint))


def composition(value, raw=False):
    """Three mole fractions (N2, Ar, O2) from a name, a sequence or a mapping.

    `value` is one of the names "air" (0.7812, 0.0093, 0.2095), "N2", "Ar",
    "O2" (also "nitrogen", "argon", "oxygen"; any case), a sequence of three
    mole fractions in the order nitrogen, argon, oxygen (a numpy array of
    shape (3,) too), or a mapping with the keys "N2", "Ar", "O2" (any case; a
    key left out is 0).  An unordered collection (a set) has no order of
    components: InputTypeError.  Each fraction must be finite and >= 0 and
    their sum within 1e-4 of 1 (as the command line requires); the fractions
    are passed as given, not normalised.  With raw=True a composition is
    handed to the library as it is (only finite, >= 0 and a sum > 0 are
    required), for hosts that rely on the library's legacy acceptance of
    fractions that do not sum to one.  Raises InputTypeError (a TypeError and a
    ValueError) for fractions that are not real numbers or an unordered
    collection, ValueError otherwise.
    """
    fractions = _composition_shape(value)
    for f in fractions:
        if not math.isfinite(f) or f < 0.0:
            raise InvalidInputError("mole fractions must be finite and >= 0, got %s" % (_shown(value),))
    if not sum(fractions) > 0.0:
        raise InvalidInputError("mole fractions must not all be 0, got %s" % (_shown(value),))
    if not raw and not abs(sum(fractions) - 1.0) <= SUM_TOLERANCE:
        raise _sum_error(fractions)
    return fractions


_COMPONENT_KEYS = {"n2": 0, "nitrogen": 0, "ar": 1, "argon": 1, "o2": 2, "oxygen": 2}


def _from_mapping(value):
    fractions = [0.0, 0.0, 0.0]
    seen = set()
    for key, v in value.items():
        k = _COMPONENT_KEYS.get(key.strip().lower()) if isinstance(key, str) else None
        if k is None:
            raise InvalidInputError("a composition mapping has the keys N2, Ar, O2, got the key %s"
                             % (_shown(key),))
        if k in seen:
            raise InvalidInputError("a composition mapping names %s twice" % ("N2", "Ar", "O2")[k])
        seen.add(k)
        fractions[k] = _scalar("a mole fraction", v)
    return tuple(fractions)


def _composition_shape(value):
    if isinstance(value, str):
        try:
            return COMPOSITIONS[value.strip().lower()]
        except KeyError:
            raise InvalidInputError("unknown composition %s (use \"air\", \"N2\", \"Ar\", \"O2\" or "
                             "three mole fractions)" % (_shown(value),)) from None
    np = _numpy()
    if _is_array(np, value):
        _check_dtype("a composition", value)
        if value.shape != (3,):
            raise InvalidInputError("a composition is three mole fractions (N2, Ar, O2), got an array of "
                             "shape %s" % (value.shape,))
        return tuple(float(v) for v in value.tolist())
    if isinstance(value, (bytes, bytearray)):
        raise InputTypeError("a composition is a name or three mole fractions, got %s" % _shown(value))
    if isinstance(value, collections.abc.Mapping):
        return _from_mapping(value)
    if isinstance(value, collections.abc.Set):
        raise InputTypeError("a composition is three mole fractions in the order N2, Ar, O2; a set "
                             "has no order, got %s (use a tuple or a mapping such as "
                             "{\"N2\": 0.78, \"Ar\": 0.01, \"O2\": 0.21})" % (_shown(value),))
    try:
        items = list(value)
    except TypeError:
        raise InputTypeError("a composition is a name or three mole fractions, got %s"
                             % (_shown(value),)) from None
    if len(items) != 3:
        raise InvalidInputError("a composition is three mole fractions (N2, Ar, O2), got %s" % (_shown(value),))
    try:
        return tuple(_scalar("a mole fraction", v) for v in items)
    except InputTypeError:
        raise InputTypeError("a composition is three mole fractions (N2, Ar, O2), got %s"
                             % (_shown(value),)) from None


# The arguments that take a string with a unit or a pint quantity (a mole
# fraction does not: a composition's names are its own grammar).
_QUANTITIES = ("P", "T", "h", "s", "q")


def _quantity(name, value):
    """(SI value, per_mass) of a string in the command line's unit grammar
    ("1atm", "-190C", "5 kJ/kg") or a pint quantity, for argument `name`."""
    try:
        return _units.quantity(name if name in ("P", "T", "h", "s") else "number", value)
    except _units.UnitError as error:
        raise InvalidInputError("%s: %s" % (name, error)) from None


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


def _real(name, value):
    value = _scalar(name, value)
    if not math.isfinite(value):
        raise InvalidInputError("%s must be finite, got %r" % (name, value))
    return value


def _pressure(value):
    value = _real("P", value)
    if not value > 0.0:
        raise InvalidInputError("P must be > 0 Pa, got %r" % value)
    return value


_window = None


def temperature_window():
    """(low, high) in K: the open interval in which the equation of state is defined."""
    global _window
    if _window is None:
        lib = library()
        _window = (lib.vorn_temperature_low(), lib.vorn_temperature_high())
    return _window


_triple = None


def triple_points():
    """(N2, Ar, O2) triple-point temperatures in K, the library's
    (vorn_triple_point): those of the warning "below_triple_point"."""
    global _triple
    if _triple is None:
        lib = library()
        _triple = tuple(lib.vorn_triple_point(i) for i in range(3))
    return _triple


def _temperature(value):
    value = _real("T", value)
    low, high = temperature_window()
    if not low < value < high:
        raise InvalidInputError("T must lie in the open interval (%.6g, %.6g) K, got %r" % (low, high, value))
    return value


def _kind(kind):
    np = _numpy()
    if _is_array(np, kind) and kind.ndim == 0 and kind.dtype.kind == "U":
        kind = str(kind[()])
    if not isinstance(kind, str):
        raise InputTypeError('kind must be "bubble" or "dew", got %s' % (_shown(kind),))
    if kind.lower() == "bubble":
        return 1.0
    if kind.lower() == "dew":
        return 0.0
    raise InvalidInputError('kind must be "bubble" or "dew", got %s' % (_shown(kind),))


# ---------------------------------------------------------------------------
# One workspace per thread
# ---------------------------------------------------------------------------

_NAN_RECORD = (NAN,) * RECORD_FIELDS


class _Workspace:
    """A workspace of the re-entrant API with the argument buffers of one thread."""

    def __init__(self):
        self.lib = library()
        handle = self.lib.vorn_workspace_create()
        if not handle:
            raise MemoryError("vorn_workspace_create failed")
        self.handle = handle
        self.fractions = (ctypes.c_double * 3)()
        self.first = ctypes.c_double()
        self.second = ctypes.c_double()
        self.record = (ctypes.c_double * RECORD_FIELDS)()
        self.status = ctypes.c_int32()

    def __del__(self):
        handle, self.handle = getattr(self, "handle", None), None
        if handle:
            try:
                self.lib.vorn_workspace_destroy(handle)
            except Exception:  # interpreter shutting down
                pass


_local = threading.local()


def _workspace():
    ws = getattr(_local, "workspace", None)
    if ws is None:
        ws = _local.workspace = _Workspace()
    return ws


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


# ---------------------------------------------------------------------------
# Single states
# ---------------------------------------------------------------------------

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


def _on_reference(model):
    """True for the reference model (the newer routines run it whatever the
    method, which chooses between the legacy model's two)."""
    return _model(model) == "reference"


def _model_temperature(T, model):
    """T checked against the legacy model's window, or left to the library
    on the reference model (its own range)."""
    return _real("T", T) if _on_reference(model) else _temperature(T)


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


def _newton(method):
    """True for method "newton", False for "legacy" (in any case).

    The saturation routines default to "newton": the model's own point, where
    TLVN's and PLVN's searches stop on their residuals. from_enthalpy and
    from_entropy default to "legacy": THVN and TSVN end on HTVN's flash
    state, so `state(z, P, result.T)` gives the same record, while vorn_ph
    and vorn_ps find the model's own two-phase state, about 10 mK from the
    flash's on air."""
    if not isinstance(method, str) or method.lower() not in ("legacy", "newton"):
        raise InvalidInputError('method must be "legacy" or "newton", got %s' % (_shown(method),))
    return method.lower() == "newton"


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


def _vapour_fraction(q):
    q = _real("q", q)
    if not 0.0 <= q <= 1.0:
        raise InvalidInputError("the vapour fraction q must lie in [0, 1], got %r" % (q,))
    return q


def _fraction_routine(P, T):
    """("pq", P) or ("tq", T): which of the two is given."""
    if (P is None) == (T is None):
        raise InvalidInputError("give exactly one of P (then T is searched) and T (then P is searched)")
    return ("pq", P) if T is None else ("tq", T)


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


# ---------------------------------------------------------------------------
# Batches
# ---------------------------------------------------------------------------

def _numpy():
    # numpy is used only when the caller already imported it.
    return sys.modules.get("numpy")


def _is_array(np, value):
    return np is not None and isinstance(value, np.ndarray)


# An argument of a batch, converted: `values` is a numpy float64 array or an
# array('d') (three per point for compositions), `points` the number of
# points it gives (1 stands for every point).
_VIEW_CODES = "bBhHiIlLqQnNfde"


def _view_format(name, view):
    """(byte order, type code) of a memoryview of real numbers; InputTypeError otherwise."""
    fmt = view.format
    order = fmt[0] if fmt[:1] in ("@", "=", "<", ">", "!") else ""
    code = fmt[len(order):]
    if len(code) != 1 or code not in _VIEW_CODES:
        raise InputTypeError("%s must hold real numbers, got a memoryview of format %r" % (name, fmt))
    return order, code


def _view_doubles(name, view):
    """array('d') of a one-dimensional memoryview of real numbers: any item
    format of the struct module's real types, either byte order, any
    strides.  InputTypeError for another format or number of dimensions."""
    order, code = _view_format(name, view)
    if view.ndim != 1:
        raise InputTypeError("%s: a memoryview of %d dimensions (shape %s) is not a sequence of numbers; give a "
                             "one-dimensional one, or numpy.asarray(view) for points of that shape"
                             % (name, view.ndim, tuple(view.shape)))
    data = view.tobytes()   # in order, whatever the strides
    values = array.array("d")
    if code == "d" and order in ("", "@", "=", "<", ">", "!"):
        values.frombytes(data)
        if order in ("<", ">", "!") and (order == "<") != (sys.byteorder == "little"):
            values.byteswap()
        return values
    try:
        values.extend(struct.unpack("%s%d%s" % (order or "@", view.shape[0], code), data))
    except struct.error:
        raise InputTypeError("%s must hold real numbers, got a memoryview of format %r" % (name, view.format)) from None
    return values


def _as_doubles(name, items):
    """array('d') of a sequence of real numbers, without a Python object per
    element; InputTypeError or ValueError naming the first bad element."""
    if isinstance(items, array.array) and items.typecode in "bBhHiIlLqQfd":
        return array.array("d", items)
    if isinstance(items, memoryview):
        return _view_doubles(name, items)
    if not all(type(v) is float for v in items):
        if name in _QUANTITIES and any(isinstance(v, str) or _units.is_pint(v) for v in items):
            # Quantities with units, one by one ("1atm", "5 bar", pint).
            converted = array.array("d")
            for k, v in enumerate(items):
                try:
                    converted.append(_scalar(name, v))
                except (TypeError, ValueError) as e:
                    raise type(e)("%s (point %d)" % (e, k)) from None
            return converted
        for k, v in enumerate(items):
            if not _is_real(v):
                try:
                    _scalar(name, v)   # a 0-d array of a real dtype is a number
                except (TypeError, ValueError) as e:
                    raise type(e)("%s (point %d)" % (e, k)) from None
    try:
        return array.array("d", items)
    except OverflowError:
        for k, v in enumerate(items):
            try:
                float(v)
            except OverflowError:
                raise InvalidInputError("%s is too large for a double: %s (point %d)" % (name, _shown(v), k)) from None
        raise


def _batch_compositions(np, value, name):
    """(values, points): the compositions, three doubles per point
    (structure and types checked; values left to the library)."""
    if _is_array(np, value):
        _check_dtype(name, value)
        if value.ndim == 1 and value.shape[0] == 3:
            return value.astype(np.float64), 1
        if value.ndim >= 2 and value.shape[-1] == 3:
            return value, value.shape[0]
        raise InvalidInputError("%s must have shape (3,), (n, 3) or any (..., 3) (a trailing axis of three "
                         "mole fractions), got %s" % (name, value.shape))
    if isinstance(value, str):
        return array.array("d", _composition_shape(value)), 1
    if isinstance(value, memoryview):
        values = _view_doubles(name, value)
        if len(values) != 3:
            raise InputTypeError("%s: a memoryview is one composition of three mole fractions, got %d values (for "
                                 "many points give numpy.asarray(view) of shape (n, 3))" % (name, len(values)))
        return array.array("d", _composition_shape(values.tolist())), 1
    try:
        items = value if isinstance(value, (list, tuple)) else list(value)
    except TypeError:
        raise InputTypeError("%s must be a composition or a sequence of compositions, got %s"
                             % (name, _shown(value))) from None
    if len(items) == 3 and all(_is_real(v) for v in items):
        return array.array("d", _composition_shape(items)), 1
    # Many points: rows of three plain floats are copied straight into one
    # array; anything else (names, numpy rows, ints) row by row.
    if all(type(v) in (tuple, list) and len(v) == 3 for v in items) and \
            all(type(x) is float for x in itertools.chain.from_iterable(items)):
        return array.array("d", itertools.chain.from_iterable(items)), len(items)
    values = array.array("d")
    for k, v in enumerate(items):
        try:
            values.extend(_composition_shape(v))
        except (TypeError, ValueError) as e:
            raise type(e)("%s, point %d: %s" % (name, k, e)) from None
    return values, len(items)


def _pint_magnitude(name, value):
    """A pint quantity of a batch as its SI magnitude (a number or a numpy
    array); anything else as it is."""
    if not _units.is_pint(value):
        return value
    magnitude, per_mass = _quantity(name, value)
    if per_mass:
        raise InvalidInputError("%s is per kilogram; a batch takes enthalpies and entropies per mole "
                                "(J/mol, J/(mol K))" % (name,))
    return magnitude


def _batch_scalars(np, value, name):
    """(values, points) of a number or a sequence of numbers."""
    if _is_array(np, value):
        _check_dtype(name, value)
        if value.ndim == 0:
            return array.array("d", [_scalar(name, value)]), 1
        return value, value.shape[0]   # any shape: broadcast in _run_batch
    if isinstance(value, str) and name in _QUANTITIES:
        return array.array("d", [_scalar(name, value)]), 1
    if isinstance(value, (str, bytes, bytearray)):
        raise InputTypeError("%s must be a number or a sequence of numbers, got the bytes %s"
                             % (name, _shown(value)))
    if _is_real(value):
        return array.array("d", [_scalar(name, value)]), 1
    if not isinstance(value, (list, tuple, array.array, memoryview)):
        try:
            value = list(value)
        except TypeError:
            raise InputTypeError("%s must be a number or a sequence of numbers, got %s (%s)"
                                 % (name, _shown(value), type(value).__name__)) from None
    values = _as_doubles(name, value)
    return values, len(values)


def _broadcast_shape(np, named, originals):
    """The shape of the points: numpy's broadcasting of the arguments' shapes
    (a composition's trailing axis of three left out; a list of n values or
    compositions has shape (n,), a single value or composition (1,))."""
    shapes = []
    for k, (name, values, points) in enumerate(named):
        value = originals[k] if k < len(originals) else None
        if _is_array(np, value) and value.ndim > (1 if k == 0 else 0):
            shapes.append(value.shape[:-1] if k == 0 else value.shape)
        else:
            shapes.append((points,))
    try:
        shape = np.broadcast_shapes(*shapes)
    except ValueError:
        raise InvalidInputError("the arguments do not broadcast together: %s"
                         % ", ".join("%s of shape %s" % (name, s) for (name, _, _), s in zip(named, shapes))
                         + " (a composition's trailing axis of three not counted)") from None
    return (shape if shape != () else (1,)), shapes


def _count(named):
    # Arguments of one point stand for every point (an empty one makes n = 0).
    counts = {points for _, _, points in named}
    n = 0 if 0 in counts else max(counts)
    for name, _, points in named:
        if points not in (1, n):
            raise InvalidInputError("%s has %d points where the other arguments have %d"
                             % (name, points, n))
    return n


def _threads(threads):
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral):
        raise InputTypeError("threads must be an integer >= 0 (0: all cores), got %s" % (_shown(threads),))
    if threads < 0:
        raise InvalidInputError("threads must be an integer >= 0 (0: all cores), got %r" % (threads,))
    if threads > 2 ** 31 - 1:
        raise InvalidInputError("threads is too large: %s" % (_shown(threads),))
    return int(threads)


_INT32 = next(code for code in "il" if array.array(code).itemsize == 4)


def _pointer(buffer, ctype=ctypes.c_double):
    """A pointer to the data of an array.array (None for an empty one)."""
    if len(buffer) == 0:
        return None
    return ctypes.cast(buffer.buffer_info()[0], ctypes.POINTER(ctype))


def _check_batch_sums(np, values, name):
    """A ValueError for the first point whose fractions are finite and >= 0
    but do not add up to 1 within SUM_TOLERANCE (per cent, say). Points with
    fractions that are not finite or negative are left to the library, which
    reports them as status 1."""
    if _is_array(np, values):
        rows = np.asarray(values, dtype=np.float64).reshape(-1, 3)
        valid = np.all(np.isfinite(rows) & (rows >= 0.0), axis=1)
        bad = np.flatnonzero(valid & ~(np.abs(rows.sum(axis=1) - 1.0) <= SUM_TOLERANCE))
        if bad.size:
            k = int(bad[0])
            raise _sum_error(tuple(float(v) for v in rows[k]), "%s, point %d: " % (name, k))
        return
    for k in range(len(values) // 3):
        row = values[3 * k:3 * k + 3]
        if all(math.isfinite(v) and v >= 0.0 for v in row) and \
                not abs(row[0] + row[1] + row[2] - 1.0) <= SUM_TOLERANCE:
            raise _sum_error(tuple(row), "%s, point %d: " % (name, k))


# Inputs that are broadcast (numpy) or repeated (one value for every point)
# are made this many points at a time, and the library is called once per
# such chunk: a composition or value shared by every point is made once for
# a chunk, not once per point.  Each point is computed on its own, so the
# records do not depend on the chunks.
_CHUNK_POINTS = 1 << 16


def _memory_available():
    """Bytes of memory this machine can give now (MemAvailable), or None."""
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) * 1024
    except (OSError, ValueError, IndexError):
        pass
    try:
        return os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_AVPHYS_PAGES")
    except (AttributeError, ValueError, OSError):
        return None


def _gib(n):
    return "%.3g GiB" % (n / 2.0 ** 30)


def _check_batch_size(n, shape):
    """A ValueError, before anything is made, for a batch whose records
    would not fit in the memory available."""
    need = n * (RECORD_FIELDS * 8 + 4)
    available = _memory_available()
    if available is not None and need > available:
        raise ValueError("the batch has %d points (shape %s): its records take %s, more than the %s of memory "
                         "available" % (n, tuple(shape), _gib(need), _gib(available)))


def _plain_input(np, value, name):
    """A batch argument as the paths below read it: a masked array refused
    when a point is masked (the library would compute it), a memoryview of
    more than one dimension as the numpy array of its shape."""
    if np is not None and isinstance(value, np.ma.MaskedArray):
        masked = int(np.count_nonzero(np.ma.getmaskarray(value)))
        if masked:
            raise InputTypeError("%s is a masked array with %d masked point(s), which would be computed all the "
                                 "same: fill them (%s.filled(value)) or leave them out (%s.compressed()) first"
                                 % (name, masked, name, name))
        return np.ma.getdata(value)
    if isinstance(value, memoryview) and value.ndim != 1:
        if np is None:
            raise InputTypeError("%s: a memoryview of %d dimensions needs numpy (import numpy first), or give a "
                                 "one-dimensional one" % (name, value.ndim))
        _view_format(name, value)
        return np.asarray(value)
    return value


def _pointer_at(buffer, start, ctype=ctypes.c_double):
    """A pointer to element `start` of an array.array."""
    return ctypes.cast(buffer.buffer_info()[0] + start * buffer.itemsize, ctypes.POINTER(ctype))


def _run_batch(routine, fractions, first, second, threads, check, names, L=None, raw=False, kind=None,
               model=None):
    """second: the user's third argument (None for bubble/dew, tlvn, plvn,
    tsat, psat); L: the liquid-fraction argument of tlvn/plvn, one value for
    every point; kind: the VORN_KIND_* value that the batches of tsat/psat
    take by value, after the first scalars; model: the model name, passed
    first, of the batches that take one (vorn_state_batch, vorn_trho_batch,
    and vorn_<routine>_batch_model of tsat, psat, ph, ps, pq, tq)."""
    np = _numpy()
    fractions = _plain_input(np, fractions, names[0])
    first = _plain_input(np, _pint_magnitude(names[1], first), names[1])
    if second is not None:
        second = _plain_input(np, _pint_magnitude(names[2], second), names[2])
    use_numpy = any(_is_array(np, v) for v in (fractions, first, second))
    named = [(names[0],) + _batch_compositions(np, fractions, names[0]),
             (names[1],) + _batch_scalars(np, first, names[1])]
    if not raw:
        _check_batch_sums(np, named[0][1], names[0])
    if second is not None:
        named.append((names[2],) + _batch_scalars(np, second, names[2]))
    elif L is not None:
        named.append(("kind", array.array("d", [L]), 1))
    threads = _threads(threads)
    lib = library()
    function = getattr(lib, "vorn_%s_batch%s" % (routine, "_model" if model is not None and routine in
                                                  ("tsat", "psat", "ph", "ps", "pq", "tq") else ""))
    widths = [3] + [1] * (len(named) - 1)

    double_p = ctypes.POINTER(ctypes.c_double)
    if use_numpy:
        originals = (fractions, first, second)
        shape, shapes = _broadcast_shape(np, named, originals)
        n = math.prod(shape)
        _check_batch_size(n, shape)
        records = np.full((n, RECORD_FIELDS), NAN)
        status = np.zeros(n, dtype=np.int32)
        # Each input as its own points in order (used in place, in slices),
        # one point for all (made for one chunk, once), or a grid to
        # broadcast (made chunk by chunk).
        sources = []
        for (_, values, _), own, width in zip(named, shapes, widths):
            row = (width,) if width > 1 else ()
            own_values = np.asarray(values, dtype=np.float64).reshape(own + row)
            if math.prod(own) == n:
                sources.append(("own", np.ascontiguousarray(own_values).reshape((n,) + row)))
            elif math.prod(own) == 1:
                one = np.broadcast_to(own_values.reshape((1,) + row), (min(n, _CHUNK_POINTS),) + row)
                sources.append(("one", np.ascontiguousarray(one)))
            else:
                sources.append(("grid", np.broadcast_to(own_values, shape + row)))

        def chunk_inputs(a, b):
            at = np.unravel_index(np.arange(a, b), shape) if any(k == "grid" for k, _ in sources) else None
            parts = []
            for how, source in sources:
                if how == "own":
                    parts.append(source[a:b])
                elif how == "one":
                    parts.append(source[:b - a])
                else:
                    parts.append(np.ascontiguousarray(source[at]))
            return parts, [p.ctypes.data_as(double_p) for p in parts] + [
                records[a:b].ctypes.data_as(double_p), status[a:b].ctypes.data_as(ctypes.POINTER(ctypes.c_int32))]
    else:
        n = _count(named)
        _check_batch_size(n, (n,))
        # One array('d') per argument and for the records: memory of the
        # numpy path's order (8 bytes per value), no Python object per value;
        # an argument of one point for all is repeated for one chunk only.
        record_buf = array.array("d", _NAN_RECORD) * n
        status_buf = array.array(_INT32, [0]) * n
        repeated = [values * min(n, _CHUNK_POINTS) if points != n else None for _, values, points in named]

        def chunk_inputs(a, b):
            pointers = [_pointer_at(values, a * width) if again is None else _pointer(again)
                        for (_, values, _), again, width in zip(named, repeated, widths)]
            return repeated, pointers + [_pointer_at(record_buf, a * RECORD_FIELDS),
                                         _pointer_at(status_buf, a, ctypes.c_int32)]

    for a in range(0, n, _CHUNK_POINTS):
        b = min(n, a + _CHUNK_POINTS)
        parts, args = chunk_inputs(a, b)   # parts: kept alive through the call
        if kind is not None:
            args.insert(2, ctypes.c_int32(kind))
        if model is not None:
            code = function(MODELS[model], b - a, *args, threads)
        else:
            code = function(b - a, *args, threads)
        if code != 0:
            raise _error(code, routine)
        del parts
    if use_numpy:
        records = records.reshape(shape + (RECORD_FIELDS,))
        status = status.reshape(shape)
    else:
        records = Records(record_buf)
        status = status_buf.tolist()   # codes are small ints: shared objects
    result = Batch(routine, records, status, model or "legacy")
    if check:
        result.raise_for_status()
    return result


class Records(collections.abc.Sequence):
    """The records of a batch computed from plain sequences: n records of 80
    doubles kept in one array('d') of n * 80 values (`records.array`).

    `records[i]` is record i as a tuple of 80 floats, a slice gives the
    `Records` of those points, iteration yields the tuples in order, and a
    `Records` compares equal to a list of the same tuples.
    """

    __slots__ = ("array",)

    def __init__(self, values):
        if len(values) % RECORD_FIELDS:
            raise InvalidInputError("records hold %d values each, got %d values" % (RECORD_FIELDS, len(values)))
        self.array = values if isinstance(values, array.array) else array.array("d", values)

    def __len__(self):
        return len(self.array) // RECORD_FIELDS

    def __getitem__(self, i):
        if isinstance(i, slice):
            rows = range(*i.indices(len(self)))
            if rows.step == 1:
                return Records(self.array[rows.start * RECORD_FIELDS:rows.stop * RECORD_FIELDS])
            values = array.array("d")
            for k in rows:
                values.extend(self.array[k * RECORD_FIELDS:(k + 1) * RECORD_FIELDS])
            return Records(values)
        k = _index(i, len(self), "records")
        return tuple(self.array[k * RECORD_FIELDS:(k + 1) * RECORD_FIELDS])

    def field(self, index):
        """Value `index` of every record (an array('d'))."""
        return self.array[index::RECORD_FIELDS]

    def __eq__(self, other):
        if isinstance(other, Records):
            return self.array == other.array
        if isinstance(other, (list, tuple)):
            return len(self) == len(other) and all(a == tuple(b) for a, b in zip(self, other))
        return NotImplemented

    __hash__ = None

    def __repr__(self):
        return "<vorn32.Records: %d records of %d values>" % (len(self), RECORD_FIELDS)


def _index(i, n, what):
    """i as a position in 0 .. n - 1 (negative from the end)."""
    try:
        k = operator.index(i)
    except TypeError:
        raise TypeError("%s indices must be integers or slices, not %s" % (what, type(i).__name__)) from None
    if not -n <= k < n:
        raise IndexError("%s index %d out of range (%d points)" % (what, k, n))
    return k % n if n else k


class Batch:
    """The states of a batch call.

    Attributes:
      routine   the C routine ("htvn" ... "dew")
      shape     the shape of the points: numpy's broadcasting of the
                arguments (a composition's trailing axis of three left out),
                (n,) for plain sequences
      records   the records: a `Records` sequence of 80-tuples (the values
                in one array('d'), 8 bytes each), or a float64 numpy array of
                shape `shape + (80,)` when an argument was a numpy array.  A
                point that failed without writing its record holds NaN.
      status    the status code of each point: a list of ints, or an int32
                numpy array of shape `shape`
      ok        per point, True where the status is 0 (list or bool array)
      warnings  per point, the bits of `vorn_record_warnings` (`Warning`
                flags; 0: none; for "bubble" and "dew" those of
                `vorn_bubble_dew_warnings`), computed on first use;
                `warning_names(bits)` names them

    Named fields as arrays: `batch.T`, `batch.enthalpy`, `batch.liquid.cp`,
    `batch.vapour.composition` (shape + (3,)) ... (every `State` and `Phase`
    attribute), `batch.column(name, basis)`, `batch.fields(basis)` (a dict of
    every column) and `batch.to_dataframe(basis)` (pandas, units in the column
    names); `basis="mass"` gives enthalpies, entropies and heat capacities per
    kilogram (J/kg, J/(kg K)), divided by the molar mass of their phase or of
    the system.

    For one-dimensional batches `batch[i]` is the `State` of point i (raises
    `VornError` if it failed), `batch[i:j]` the `Batch` of those points, and
    iteration yields the states in order.  For more dimensions indexing is
    numpy's: `batch[i, j]` is a `State`, `batch[i]` the `Batch` of row i.
    `batch.states()` gives a list with None for failed points (every point,
    in C order).
    """

    def __init__(self, routine, records, status, model="legacy"):
        self.routine = routine
        self.records = records
        self.status = status
        self.model = model
        self._warnings = None

    # -- shape -------------------------------------------------------------

    @property
    def shape(self):
        """The shape of the points (a tuple)."""
        np = _numpy()
        return tuple(self.status.shape) if _is_array(np, self.status) else (len(self.status),)

    @property
    def ndim(self):
        return len(self.shape)

    @property
    def size(self):
        """The number of points."""
        return math.prod(self.shape)

    def _flat(self):
        """(records, status) with one row per point, C order (views, no copy)."""
        np = _numpy()
        if _is_array(np, self.status) and self.status.ndim != 1:
            return self.records.reshape(-1, RECORD_FIELDS), self.status.reshape(-1)
        return self.records, self.status

    def _where(self, flat):
        """The index of flat point `flat` as the caller writes it."""
        if self.ndim == 1:
            return flat
        return tuple(int(i) for i in _numpy().unravel_index(flat, self.shape))

    def __len__(self):
        return self.shape[0]

    @property
    def ok(self):
        """Per point, True where the call succeeded."""
        np = _numpy()
        if _is_array(np, self.status):
            return self.status == 0
        return [code == 0 for code in self.status]

    def _state(self, i):
        records, status = self._flat()
        code = int(status[i])
        record = tuple(float(v) for v in records[i])
        return State(record, self.routine, code, model=self.model) if any(v == v for v in record) else None

    def __getitem__(self, i):
        if self.ndim != 1:
            np = _numpy()
            status = self.status[i]
            if np.ndim(status) != 0:
                return Batch(self.routine, self.records[i], status, self.model)
            flat = int(np.ravel_multi_index(tuple(np.atleast_1d(k)[0] % n for k, n in
                                                  zip(i if isinstance(i, tuple) else (i,), self.shape)),
                                            self.shape))
            state = self._state(flat)
            if int(status) != 0:
                raise _error(int(status), self.routine, state, index=self._where(flat), batch=self)
            return state
        if isinstance(i, tuple) and len(i) == 1:
            i = i[0]
        if isinstance(i, slice):
            return Batch(self.routine, self.records[i], self.status[i])
        i = _index(i, len(self), "batch")
        state = self._state(i)
        code = int(self.status[i])
        if code != 0:
            raise _error(code, self.routine, state, index=i, batch=self)
        return state

    def __iter__(self):
        for i in range(len(self)):
            yield self[i]

    def states(self):
        """A list with the `State` of each point (C order), None where the point failed."""
        status = self._flat()[1]
        return [self._state(i) if int(status[i]) == 0 else None for i in range(self.size)]

    def raise_for_status(self):
        """Raises `VornError` for the first failed point (with `index` and
        `batch` set); returns the batch when every point succeeded."""
        np = _numpy()
        status = self._flat()[1]
        if _is_array(np, status):
            failed = np.flatnonzero(status)
            first = int(failed[0]) if failed.size else None
        else:
            first = next((i for i, code in enumerate(status) if code != 0), None)
        if first is not None:
            raise _error(int(status[first]), self.routine, self._state(first),
                            index=self._where(first), batch=self)
        return self

    # -- warnings ----------------------------------------------------------

    @property
    def warnings(self):
        """Per point, the `vorn_record_warnings` bits of its record (an int
        list, or a uint32 array of `shape`); 0 where none applies or the
        point wrote no record."""
        if self._warnings is None:
            self._warnings = record_warnings(self.records, self.shape, self.routine, self.model)
        return self._warnings

    # -- named fields ------------------------------------------------------

    def column(self, name, basis="molar"):
        """One value per point for `name`, NaN where the point failed or the
        value does not exist (an absent phase; the surface tension of a
        single-phase state).

        Names: the `State` attributes ("T", "P", "liquid_fraction",
        "enthalpy", "surface_tension", ...), the `Phase` attributes prefixed
        with the phase ("liquid.enthalpy", "vapour.viscosity_cs", ...) and
        "liquid.composition.N2" ... "vapour.composition.O2".
        basis  "molar" (the record's units) or "mass": enthalpies [J/kg],
               entropies and heat capacities [J/(kg K)], divided by the molar
               mass of their phase (of the system for system values).
        Returns a list, or a numpy array of the batch's shape when `records`
        is one.
        """
        names = columns()
        try:
            index = names[name]
        except KeyError:
            raise InvalidInputError("unknown column %r; one of %s" % (name, ", ".join(sorted(names)))) from None
        per_mass = _mass_basis(basis) and column_unit(name) in MASS_UNITS
        saturation = self.routine in SATURATION_ROUTINES
        phase = name.split(".", 1)[0] if "." in name else None
        mass_index = names[phase + ".molar_mass" if phase else "molar_mass"]
        np = _numpy()
        all_records, all_status = self._flat()
        if _is_array(np, all_records):
            values = all_records[:, index].copy()
            if per_mass:
                with np.errstate(invalid="ignore", divide="ignore"):  # absent phases: masked below
                    values /= all_records[:, mass_index]
            lf = all_records[:, field_index("liquid_fraction")]
            mask = all_status != 0
            if not saturation:
                if phase == "liquid":
                    mask |= lf == 0.0
                elif phase == "vapour":
                    mask |= lf == 1.0
                elif name == "surface_tension":
                    mask |= (lf == 0.0) | (lf == 1.0)
            values[mask] = NAN
            return values.reshape(self.shape)
        fraction = field_index("liquid_fraction")
        if isinstance(all_records, Records):
            rows = zip(all_records.field(index), all_records.field(fraction), all_status,
                       all_records.field(mass_index))
        else:
            rows = ((record[index], record[fraction], code, record[mass_index])
                    for record, code in zip(all_records, all_status))
        out = []
        for value, lf, code, mass in rows:
            absent = code != 0
            if not saturation:
                if phase == "liquid":
                    absent = absent or lf == 0.0
                elif phase == "vapour":
                    absent = absent or lf == 1.0
                elif name == "surface_tension":
                    absent = absent or lf in (0.0, 1.0)
            out.append(NAN if absent else (value / mass if per_mass else value))
        return out

    def __getattr__(self, name):
        # Only reached for names that are not attributes: the named fields.
        if name.startswith("_"):
            raise AttributeError(name)
        if name in PHASE_NAMES:
            return _PhaseColumns(self, name)
        if name in columns():
            return self.column(name)
        raise AttributeError("%r object has no attribute %r" % (type(self).__name__, name))

    def fields(self, basis="molar"):
        """Every column (`column` names) with its values: a dict of arrays
        (lists for a batch of plain sequences)."""
        return {name: self.column(name, basis) for name in columns()}

    def to_dataframe(self, basis="molar"):
        """A pandas DataFrame with one row per point (C order) and a column
        per named field, the unit in its name ("T [K]", "liquid.enthalpy
        [J/mol]", "enthalpy [J/kg]" on a mass basis), then "status" and
        "warnings" (the `vorn_record_warnings` bits).  Needs pandas."""
        try:
            import pandas
        except ImportError:
            raise ImportError("Batch.to_dataframe needs pandas (Debian: python3-pandas; "
                              "pip install pandas)") from None
        data = {}
        for name in columns():
            values = self.column(name, basis)
            data["%s [%s]" % (name, column_unit(name, basis))] = _flat_list(values)
        data["status"] = _flat_list(self.status)
        data["warnings"] = _flat_list(self.warnings)
        return pandas.DataFrame(data)

    def __repr__(self):
        ok = self.ok
        good = int(ok.sum()) if hasattr(ok, "sum") else sum(1 for v in ok if v)
        shape = "" if self.ndim == 1 else " of shape %s" % (self.shape,)
        return "<vorn32.Batch from %s: %d points%s, %d failed>" % (self.routine, self.size, shape,
                                                                  self.size - good)


class _PhaseColumns:
    """`batch.liquid` / `batch.vapour`: the phase's columns as attributes."""

    __slots__ = ("_batch", "_phase")

    def __init__(self, batch, phase):
        self._batch = batch
        self._phase = phase

    def __getattr__(self, name):
        if name == "composition":
            parts = [self._batch.column("%s.composition.%s" % (self._phase, c)) for c in COMPONENTS]
            np = _numpy()
            if _is_array(np, parts[0]):
                return np.stack(parts, axis=-1)
            return list(zip(*parts))
        key = "%s.%s" % (self._phase, name)
        if key in columns():
            return self._batch.column(key)
        raise AttributeError("a batch's %s has no column %r" % (self._phase, name))

    def __dir__(self):
        return [c.split(".", 1)[1] for c in columns() if c.startswith(self._phase + ".")]


def _flat_list(values):
    np = _numpy()
    return values.reshape(-1) if _is_array(np, values) else list(values)


def _mass_basis(basis):
    try:
        return check_basis(basis) == "mass"
    except ValueError as error:
        raise InvalidInputError(str(error)) from None


def column_unit(name, basis="molar"):
    """The unit of a `Batch.column` name, from the library's record table
    ("J/mol"; on the mass basis "J/kg")."""
    index = columns()[name]
    unit = next(u for i, _, u in record_fields().values() if i == index)
    return MASS_UNITS.get(unit, unit) if _mass_basis(basis) else unit


_warnings_functions = {}


# The legacy model's own inaccuracy (its liquid cp): no warning of a
# reference-model record.
_LEGACY_ONLY_WARNINGS = 64


def record_warnings(records, shape=None, routine=None, model="legacy"):
    """The `vorn_record_warnings` bits of each record: records as a numpy
    array (..., 80) gives a uint32 array of `shape` (default: records.shape[:-1]),
    a `Records` or a sequence of 80-tuples a list of ints.  For the records
    of routine "bubble" or "dew" (the K-value correlation alone) the bits of
    `vorn_bubble_dew_warnings`, which adds "kvalue_high_pressure": the record
    itself does not tell which routine wrote it.  model "reference": the
    records of the reference model, without the legacy model's
    "liquid_cp_inaccurate"."""
    mask = 0xFFFFFFFF & ~_LEGACY_ONLY_WARNINGS if _model(model) == "reference" else 0xFFFFFFFF
    lib = library()
    name = "vorn_bubble_dew_warnings" if routine in ("bubble", "dew") else "vorn_record_warnings"
    function = _warnings_functions.get(name)
    if function is None:
        # Called with the address of each row: no ctypes array per point.
        function = _warnings_functions[name] = ctypes.CFUNCTYPE(ctypes.c_uint32, ctypes.c_void_p)(
            (name, lib._dll))
    np = _numpy()
    if _is_array(np, records):
        rows = np.ascontiguousarray(records, dtype=np.float64).reshape(-1, RECORD_FIELDS)
        base, stride = rows.ctypes.data, RECORD_FIELDS * 8
        bits = np.fromiter((function(base + k * stride) & mask for k in range(rows.shape[0])),
                           dtype=np.uint32, count=rows.shape[0])
        return bits.reshape(records.shape[:-1] if shape is None else shape)
    values = records.array if isinstance(records, Records) else \
        array.array("d", itertools.chain.from_iterable(records))
    if len(values) == 0:
        return []
    base, stride = values.buffer_info()[0], RECORD_FIELDS * values.itemsize
    return [function(base + k * stride) & mask for k in range(len(values) // RECORD_FIELDS)]


_warnings_known = None


def _warning_table():
    """(bit, name, message) of every warning bit the library names, in bit order."""
    global _warnings_known
    if _warnings_known is None:
        lib = library()
        table = []
        for k in range(32):
            name = lib.vorn_warning_name(1 << k)
            if name:
                table.append((1 << k, name.decode(), lib.vorn_warning_message(1 << k).decode()))
        _warnings_known = tuple(table)
    return _warnings_known


def warning_names(bits):
    """The stable names of the warning bits set in `bits` ("near_critical", ...), a tuple."""
    bits = int(bits)
    named = {bit: name for bit, name, _ in _warning_table()}
    return tuple(named.get(1 << k, "unknown_%d" % (1 << k)) for k in range(32) if bits & (1 << k))


def state_batch(z, P, T, threads=0, check=True, *, model="legacy", raw=False):
    """`state` for many points at once on all cores (vorn_htvn_batch).

    z  one composition or a sequence of n compositions (an (n, 3) array)
    P  pressure [Pa]: a number or n numbers
    T  temperature [K]: a number or n numbers
    threads  number of threads; 0 uses all cores
    check    raise `VornError` for the first failed point (the exception
             carries the whole `Batch` as `error.batch`); False returns the
             batch with its per-point `status`
    raw      False (default): a composition whose fractions do not add up
             to 1 within 1e-4 raises ValueError naming the point (per cent
             by mistake, say); True hands every composition to the library
             as it is
    model    "legacy" (vorn_htvn_batch) or "reference" (vorn_state_batch on
             the reference model), as for `state`

    Arguments of length 1 are used for every point.  Shapes and types are
    checked here; values that are out of range (a negative or non-finite
    fraction, a pressure <= 0) come back as status 1 for their point.  Each point is evaluated as on a freshly loaded library, so
    the results equal those of `state` point by point.  Returns a `Batch`
    (numpy arrays inside when any argument is a numpy array).
    """
    if _model(model) != "legacy":
        return _run_batch("state", z, P, T, threads, check, ("z", "P", "T"), raw=raw, model=model)
    return _run_batch("htvn", z, P, T, threads, check, ("z", "P", "T"), raw=raw)


def from_enthalpy_batch(z, P, h, threads=0, check=True, *, method="legacy", model="legacy", raw=False):
    """`from_enthalpy` for many points: h [J/mol], otherwise as `state_batch`;
    method "legacy" (vorn_thvn_batch) or "newton" (vorn_ph_batch); model
    "reference": vorn_ph_batch_model on the reference model."""
    routine = "ph" if _newton(method) else "thvn"
    if _on_reference(model):
        return _run_batch("ph", z, P, h, threads, check, ("z", "P", "h"), raw=raw, model=model)
    return _run_batch(routine, z, P, h, threads, check, ("z", "P", "h"), raw=raw)


def from_entropy_batch(z, P, s, threads=0, check=True, *, method="legacy", model="legacy", raw=False):
    """`from_entropy` for many points: s [J/(mol K)], otherwise as `state_batch`;
    method "legacy" (vorn_tsvn_batch) or "newton" (vorn_ps_batch); model
    "reference": vorn_ps_batch_model on the reference model."""
    routine = "ps" if _newton(method) else "tsvn"
    if _on_reference(model):
        return _run_batch("ps", z, P, s, threads, check, ("z", "P", "s"), raw=raw, model=model)
    return _run_batch(routine, z, P, s, threads, check, ("z", "P", "s"), raw=raw)


def _saturation_batch(legacy, newton, x, given, kind, threads, check, names, method, raw, model="legacy"):
    """The batch of TLVN/PLVN (legacy, L = the kind) or vorn_tsat/vorn_psat
    (newton, the kind by value); on the reference model vorn_tsat/vorn_psat's
    batch on that model."""
    L = _kind(kind)
    newton_method = _newton(method)
    if _on_reference(model):
        return _run_batch(newton, x, given, None, threads, check, names, raw=raw, kind=int(L), model=model)
    if newton_method:
        return _run_batch(newton, x, given, None, threads, check, names, raw=raw, kind=int(L))
    return _run_batch(legacy, x, given, None, threads, check, names, L=L, raw=raw)


def saturation_temperature_batch(x, P, kind="bubble", threads=0, check=True, *, method="newton",
                                 model="legacy", raw=False):
    """`saturation_temperature` for many points (one `kind` for all); method
    "newton" (the default, vorn_tsat_batch) or "legacy" (vorn_tlvn_batch);
    model "reference": vorn_tsat_batch_model on the reference model."""
    return _saturation_batch("tlvn", "tsat", x, P, kind, threads, check, ("x", "P"), method, raw, model)


def saturation_pressure_batch(x, T, kind="bubble", threads=0, check=True, *, method="newton",
                              model="legacy", raw=False):
    """`saturation_pressure` for many points (one `kind` for all); method
    "newton" (the default, vorn_psat_batch) or "legacy" (vorn_plvn_batch);
    model "reference": vorn_psat_batch_model on the reference model."""
    return _saturation_batch("plvn", "psat", x, T, kind, threads, check, ("x", "T"), method, raw, model)


def state_at_vapour_fraction_batch(z, q, P=None, T=None, threads=0, check=True, *, model="legacy",
                                   raw=False):
    """`state_at_vapour_fraction` for many points (vorn_pq_batch with P,
    vorn_tq_batch with T): q a number or n numbers in [0, 1], otherwise as
    `state_batch`; model "reference": vorn_pq_batch_model/vorn_tq_batch_model
    on the reference model."""
    routine, fixed = _fraction_routine(P, T)
    return _run_batch(routine, z, fixed, q, threads, check, ("z", "P" if routine == "pq" else "T", "q"),
                      raw=raw, model="reference" if _on_reference(model) else None)


def bubble_batch(x, P, threads=0, check=True, *, raw=False):
    """`bubble` for many points."""
    return _run_batch("bubble", x, P, None, threads, check, ("x", "P"), raw=raw)


def dew_batch(y, P, threads=0, check=True, *, raw=False):
    """`dew` for many points."""
    return _run_batch("dew", y, P, None, threads, check, ("y", "P"), raw=raw)
