"""The model choice: states at given temperature and density, and the
derived properties of a one-phase state (speed of sound, Joule-Thomson
coefficient, compressibility, expansivity, cp and cv of the system)."""

import ctypes

from ._api import VornError, _call, _real, _run_batch, _workspace, composition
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
