"""The arguments: compositions, quantities (numbers, strings with units,
pint quantities), the checks a single call makes before the library is
called, and the conversion of a batch's arguments to arrays of doubles."""

import array
import collections.abc
import itertools
import math
import numbers
import struct
import sys

from . import _units
from ._library import _model, library
from ._status import InputTypeError, InvalidInputError


AIR = (0.7812, 0.0093, 0.2095)


COMPOSITIONS = {
    "air": AIR,
    "n2": (1.0, 0.0, 0.0), "nitrogen": (1.0, 0.0, 0.0),
    "ar": (0.0, 1.0, 0.0), "argon": (0.0, 1.0, 0.0),
    "o2": (0.0, 0.0, 1.0), "oxygen": (0.0, 0.0, 1.0),
}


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


def _on_reference(model):
    """True for the reference model (the newer routines run it whatever the
    method, which chooses between the legacy model's two)."""
    return _model(model) == "reference"


def _model_temperature(T, model):
    """T checked against the legacy model's window, or left to the library
    on the reference model (its own range)."""
    return _real("T", T) if _on_reference(model) else _temperature(T)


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


def _numpy():
    # numpy is used only when the caller already imported it.
    return sys.modules.get("numpy")


def _is_array(np, value):
    return np is not None and isinstance(value, np.ndarray)


# ---------------------------------------------------------------------------
# A batch's arguments
# ---------------------------------------------------------------------------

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


def _threads(threads):
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral):
        raise InputTypeError("threads must be an integer >= 0 (0: all cores), got %s" % (_shown(threads),))
    if threads < 0:
        raise InvalidInputError("threads must be an integer >= 0 (0: all cores), got %r" % (threads,))
    if threads > 2 ** 31 - 1:
        raise InvalidInputError("threads is too large: %s" % (_shown(threads),))
    return int(threads)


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

