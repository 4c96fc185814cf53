"""The batches: many points per call on all cores, and the `Batch` of
their states with its named fields as arrays."""

import array
import ctypes
import math
import os

from ._inputs import (_batch_compositions, _batch_scalars, _check_batch_sums, _fraction_routine, _is_array, _kind,
                      _newton, _numpy, _on_reference, _pint_magnitude, _plain_input, _threads)
from ._library import DERIVED_FIELDS, MODELS, RECORD_FIELDS, _model, library
from ._records import Records, _derived_keys, _index, record_warnings
from ._state import (COMPONENTS, MASS_UNITS, PHASE_NAMES, SATURATION_ROUTINES, State, check_basis, columns,
                     field_index, record_fields)
from ._status import InvalidInputError, VornError, _error
from ._workspace import _NAN_RECORD, NAN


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


_INT32 = next(code for code in "il" if array.array(code).itemsize == 4)


def _pointer(buffer, ctype=ctypes.c_double):
    """A pointer to the data of an array.array (None for an empty one)."""
    if len(buffer) == 0:
        return None
    return ctypes.cast(buffer.buffer_info()[0], ctypes.POINTER(ctype))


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

    # -- derived properties ------------------------------------------------

    def derived(self, threads=0):
        """The derived properties of every point of the batch (vorn_derived_batch
        on the batch's model): {key: values} in the batch's shape (numpy arrays
        when the batch holds numpy arrays, lists otherwise), NaN where a point
        failed or holds two phases."""
        records, status = self._flat()
        n = len(status)
        keys, fields = _derived_keys()
        if isinstance(records, Records):
            rec = (ctypes.c_double * len(records.array)).from_buffer(records.array) if n else None
            out = (ctypes.c_double * (DERIVED_FIELDS * n))()
            codes = (ctypes.c_int32 * n)()
        else:
            np = _numpy()
            flat = np.ascontiguousarray(records, dtype=np.float64)
            rec = flat.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
            out_array = np.zeros((n, DERIVED_FIELDS))
            codes_array = np.zeros(n, dtype=np.int32)
            out = out_array.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
            codes = codes_array.ctypes.data_as(ctypes.POINTER(ctypes.c_int32))
        if n:
            code = library().vorn_derived_batch(MODELS[self.model], n, rec, out, codes, _threads(threads))
            if code != 0:
                raise VornError(code, "derived_batch")
        values = {}
        for key in keys:
            k = fields[key][0]
            if isinstance(records, Records):
                values[key] = [out[i * DERIVED_FIELDS + k] if status[i] == 0 and codes[i] == 0 else NAN
                               for i in range(n)]
            else:
                column = np.where((status == 0) & (codes_array == 0), out_array[:, k], NAN)
                values[key] = column.reshape(self.shape)
        return values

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

