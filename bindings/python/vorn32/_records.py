"""What the library computes from records alone: the warning bits of a
record and the derived properties of a one-phase state; and `Records`, the
records of a batch kept in one array of doubles."""

import array
import collections.abc
import ctypes
import itertools
import operator

from ._inputs import _is_array, _numpy
from ._library import DERIVED_FIELDS, MODELS, RECORD_FIELDS, _model, library
from ._status import _LEGACY_ONLY_WARNINGS, InvalidInputError, Status, VornError, warning_names
from ._workspace import _workspace


def state_warnings(record, routine=None, model="legacy"):
    """The names of the warnings of one record (80 values) of `routine`, a tuple."""
    return warning_names(record_warnings([tuple(record)], routine=routine, model=model)[0])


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


_warnings_functions = {}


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


def _derived_keys():
    fields = library().derived_fields()
    return sorted(fields, key=lambda key: fields[key][0]), fields


def derived_of(record, model):
    """{key: value} of the derived properties of the one-phase state in
    `record` on `model` (vorn_derived), {} for a two-phase state; raises
    `VornError` when the library cannot evaluate them."""
    ws = _workspace()
    lib = ws.lib
    lib.vorn_workspace_set_model(ws.handle, MODELS[_model(model)])
    rec = (ctypes.c_double * RECORD_FIELDS)(*record)
    out = (ctypes.c_double * DERIVED_FIELDS)()
    status = ctypes.c_int32(0)
    lib.vorn_derived(ws.handle, rec, out, ctypes.byref(status))
    if status.value == Status.TWO_PHASE:
        return {}
    if status.value != 0:
        raise VornError(status.value, "derived")
    keys, fields = _derived_keys()
    return {key: out[fields[key][0]] for key in keys}
