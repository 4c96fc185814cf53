"""The model choice: states at given temperature and density, and the
derived properties of a one-phase state (speed of sound, Joule-Thomson
coefficient, compressibility, expansivity, cp and cv of the system)."""

import ctypes

from ._api import NAN, Batch, Records, VornError, _call, _numpy, _real, _run_batch, _threads, _workspace, composition
from ._library import DERIVED_FIELDS, RECORD_FIELDS, library
from ._state import MODELS, _model

_TWO_PHASE = 16  # VORN_TWO_PHASE


def _density(value):
    value = _real("rho", value)
    if not value > 0.0:
        raise ValueError("rho must be > 0 mol/m3, got %r" % value)
    return value


def state_at_density(z, T, rho, *, model="legacy", raw=False):
    """The state of a mixture at temperature and overall molar density (vorn_trho).

    z    composition, as for `state`
    T    temperature [K]
    rho  overall molar density [mol/m3], > 0
    model  "legacy" or "reference", as for `state`

    Where the mixture at that density is one stable phase, that phase at
    exactly rho (its pressure from the model's equation of state, `P`);
    inside the two-phase region, the T,P state whose split has that overall
    density.  Returns a `State` (routine "trho").
    """
    return _call("trho", composition(z, raw), _real("T", T), _density(rho), model=_model(model))


def state_at_density_batch(z, T, rho, threads=0, check=True, *, model="legacy", raw=False):
    """`state_at_density` for many points (vorn_trho_batch): rho [mol/m3] a
    number or n numbers, otherwise as `state_batch`."""
    return _run_batch("trho", z, T, rho, threads, check, ("z", "T", "rho"), raw=raw,
                      model=_model(model))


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
    if status.value == _TWO_PHASE:
        return {}
    if status.value != 0:
        raise VornError(status.value, "derived")
    keys, fields = _derived_keys()
    return {key: out[fields[key][0]] for key in keys}


def _batch_derived(self, threads=0):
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


Batch.derived = _batch_derived
