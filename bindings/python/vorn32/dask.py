"""The batch functions on Dask: lazily, block by block, on threads, worker
processes or a cluster.

Every batch function of the package is here under the same name and with
the same arguments (`vorn32.dask.state_batch(z, P, T, threads=1,
check=True)` and so on, `method="newton"` of `from_enthalpy_batch`,
`from_entropy_batch`, `saturation_temperature_batch` and
`saturation_pressure_batch`, and `state_at_vapour_fraction_batch(z, q,
P=...)` or `(z, q, T=...)`).  The arguments may be dask arrays, numpy arrays,
numbers and composition names (broadcast as the in-process functions
broadcast them: compositions with a trailing axis of three), or dask
DataFrame columns (a dask Series for each number, a dask DataFrame of three
columns for the composition -- taken by name when they are called N2, Ar
and O2, else in that order -- or a name).

- From arrays the result is a `DaskBatch`: `records`, `status`, `warnings`
  and `column(name)` are lazy dask arrays of the broadcast shape, chunked
  as the arguments are; `compute()` gives an in-process `vorn32.Batch`.
- From DataFrame columns the result is a lazy dask DataFrame with the index
  of the arguments and the columns of `Batch.to_dataframe()` (units in the
  names, "status", "warnings").

Each block (partition) is one task: the worker that runs it calls the
library's batch routine on its own workspaces with `threads` threads (1 by
default, as Dask already runs one task per worker thread; 0 uses every core
of the worker).  Nothing is computed until `compute()` (or `persist()`, or
`client.compute`), and the same code runs on the threads of one process,
on `distributed.LocalCluster` worker processes and on a real cluster
(`distributed.Client("scheduler:8786")`).  A block is a pure function of its
inputs, so when a worker dies Dask recomputes its blocks on another and the
result is the same, bit for bit.

Each worker process finds the library as the package always does: the file
named by VORN32_LIBRARY in the worker's environment, else the copy
installed with the package, else a source checkout's build tree.  On a
cluster, install the package with the library bundled on every worker
(`VORN32_LIBRARY=/path/libvorn32.so pip install ./bindings/python`) or give every
worker VORN32_LIBRARY; `check_workers(client)` tells what each worker
loaded.  Needs dask (Debian: python3-dask; python3-distributed for
clusters) and numpy; pandas for DataFrames.
"""

import functools

import numpy as np

try:
    import dask
    import dask.array as da
except ImportError as error:  # pragma: no cover - the module is optional
    raise ImportError("vorn32.dask needs dask (Debian: python3-dask, python3-distributed; "
                      "pip install 'dask[array,dataframe]' distributed)") from error

from . import _batch, _inputs, _models
from ._library import RECORD_FIELDS, _model
from ._state import columns

__all__ = ["DaskBatch", "check_workers", "state_batch", "state_at_density_batch", "from_enthalpy_batch", "from_entropy_batch",
           "saturation_temperature_batch", "saturation_pressure_batch",
           "state_at_vapour_fraction_batch", "bubble_batch", "dew_batch"]

# A block's result: the 80 record values, then the status and the warning
# bits as doubles (small integers, exact), so that one task yields all three.
STATUS = RECORD_FIELDS
WARNINGS = RECORD_FIELDS + 1
PACKED = RECORD_FIELDS + 2


# The name of a lazy batch: the in-process function it runs, the C routine
# behind it and, for the vapour-fraction batches, the keyword (P or T) that
# the third argument is given as. A name is what a task carries to a worker.
_FUNCTIONS = {
    "state_batch": ("state_batch", "htvn", None),
    "state_batch/reference": ("state_batch", "state", None),
    "state_at_density_batch": ("state_at_density_batch", "trho", None),
    "state_at_density_batch/reference": ("state_at_density_batch", "trho", None),
    "from_enthalpy_batch": ("from_enthalpy_batch", "thvn", None),
    "from_enthalpy_batch/newton": ("from_enthalpy_batch", "ph", None),
    "from_entropy_batch": ("from_entropy_batch", "tsvn", None),
    "from_entropy_batch/newton": ("from_entropy_batch", "ps", None),
    "saturation_temperature_batch": ("saturation_temperature_batch", "tlvn", None),
    "saturation_temperature_batch/newton": ("saturation_temperature_batch", "tsat", None),
    "saturation_pressure_batch": ("saturation_pressure_batch", "plvn", None),
    "saturation_pressure_batch/newton": ("saturation_pressure_batch", "psat", None),
    "state_at_vapour_fraction_batch/P": ("state_at_vapour_fraction_batch", "pq", "P"),
    "state_at_vapour_fraction_batch/T": ("state_at_vapour_fraction_batch", "tq", "T"),
    "bubble_batch": ("bubble_batch", "bubble", None),
    "dew_batch": ("dew_batch", "dew", None),
}


# The in-process batch functions that the lazy ones run, by name.
_IN_PROCESS = {function.__name__: function for function in (
    _batch.state_batch, _models.state_at_density_batch, _batch.from_enthalpy_batch, _batch.from_entropy_batch,
    _batch.saturation_temperature_batch, _batch.saturation_pressure_batch, _batch.state_at_vapour_fraction_batch,
    _batch.bubble_batch, _batch.dew_batch)}


def _given_as(function, given, z, q, fixed, **kwargs):
    return function(z, q, **{given: fixed}, **kwargs)


def _batch_function(name):
    function_name, _, given = _FUNCTIONS[name]
    function = _IN_PROCESS[function_name]
    return functools.partial(_given_as, function, given) if given else function


def _routine(name):
    return _FUNCTIONS[name][1]


def _packed_block(name, kwargs, threads, z0, z1, z2, *rest):
    """One block on a worker: the in-process batch of the block's points,
    records, status and warnings in one float64 array of shape block + (82,)."""
    z = np.stack([z0, z1, z2], axis=-1)
    batch = _batch_function(name)(z, *rest, threads=threads, check=False, **kwargs)
    shape = z0.shape
    out = np.empty(shape + (PACKED,))
    out[..., :RECORD_FIELDS] = batch.records.reshape(shape + (RECORD_FIELDS,))
    out[..., STATUS] = batch.status.reshape(shape)
    out[..., WARNINGS] = batch.warnings.reshape(shape)
    return out


def _unpack(name, packed):
    """The in-process Batch of packed results (a numpy array (..., 82))."""
    routine = _routine(name)
    shape = packed.shape[:-1]
    records = np.ascontiguousarray(packed[..., :RECORD_FIELDS])
    status = packed[..., STATUS].astype(np.int32)
    model = "reference" if name.endswith("/reference") else "legacy"
    batch = _batch.Batch(routine, records.reshape(shape + (RECORD_FIELDS,)), status, model)
    batch._warnings = packed[..., WARNINGS].astype(np.uint32)
    return batch


def _column_block(packed, name, column, basis):
    return _unpack(name, packed).column(column, basis)


class DaskBatch:
    """The lazy result of a batch over dask arrays.

    Attributes (dask arrays of `shape`, chunked as the arguments):
      records   float64, shape + (80,)
      status    int32 status code per point
      warnings  uint32 `vorn_record_warnings` bits per point
      ok        True where the status is 0
    `column(name, basis)` and the named fields (`b.T`, `b.enthalpy`, ...)
    are lazy arrays; `compute()` runs the whole graph once and returns the
    in-process `vorn32.Batch` (raising `VornError` for the first failed point
    when the call had check=True); `persist()` keeps the results on the
    workers."""

    def __init__(self, name, packed, check):
        self.name = name
        self.routine = _routine(name)
        self.packed = packed
        self.check = check

    @property
    def shape(self):
        return self.packed.shape[:-1]

    @property
    def chunks(self):
        return self.packed.chunks[:-1]

    @property
    def records(self):
        return self.packed[..., :RECORD_FIELDS]

    @property
    def status(self):
        return self.packed[..., STATUS].astype(np.int32)

    @property
    def warnings(self):
        return self.packed[..., WARNINGS].astype(np.uint32)

    @property
    def ok(self):
        return self.packed[..., STATUS] == 0

    def column(self, name, basis="molar"):
        """`vorn32.Batch.column` as a lazy dask array."""
        if name not in columns():
            raise ValueError("unknown column %r" % (name,))
        _batch._mass_basis(basis)
        return self.packed.map_blocks(_column_block, self.name, name, basis, drop_axis=self.packed.ndim - 1,
                                      dtype=np.float64)

    def __getattr__(self, name):
        if not name.startswith("_") and name in columns():
            return self.column(name)
        raise AttributeError("%r object has no attribute %r" % (type(self).__name__, name))

    def compute(self, **kwargs):
        """The in-process `vorn32.Batch` (keyword arguments go to dask's compute)."""
        batch = _unpack(self.name, self.packed.compute(**kwargs))
        if self.check:
            batch.raise_for_status()
        return batch

    def persist(self, **kwargs):
        return DaskBatch(self.name, self.packed.persist(**kwargs), self.check)

    def __repr__(self):
        return "<vorn32.dask.DaskBatch from %s: shape %s, %d blocks>" % (
            self.routine, self.shape, self.packed.npartitions)


def _is_frame_like(value):
    module = type(value).__module__
    return module.startswith("dask.dataframe") or module.startswith("dask_expr")


def _composition_array(z):
    if isinstance(z, da.Array):
        return z
    if isinstance(z, (list, tuple)) and z and all(isinstance(v, (list, tuple, np.ndarray, str)) for v in z):
        # A sequence of compositions, as the in-process batches take it.
        z = np.array([_inputs.composition(v) for v in z], dtype=np.float64)
    if isinstance(z, np.ndarray) and z.ndim >= 1 and z.shape[-1] == 3 and z.ndim > 1:
        return da.asarray(z)
    if isinstance(z, str) or not hasattr(z, "shape") or getattr(z, "ndim", 0) == 1:
        return da.asarray(np.asarray(_inputs.composition(z), dtype=np.float64))
    return da.asarray(z)


# The points of a block when no argument is a dask array (numbers, lists,
# numpy arrays): enough for a task to outweigh its scheduling, few enough
# that a batch of a million points keeps a cluster's workers busy.
PLAIN_BLOCK_POINTS = 65536


def _plain_chunks(shape):
    """Chunks of at most PLAIN_BLOCK_POINTS points: whole trailing axes,
    the leading axis split."""
    rest = int(np.prod(shape[1:])) if len(shape) > 1 else 1
    lead = max(1, PLAIN_BLOCK_POINTS // max(rest, 1))
    return (lead,) + tuple(shape[1:])


def _array_batch(name, args, kwargs, threads, check):
    z = _composition_array(args[0])
    if z.ndim < 1 or z.shape[-1] != 3:
        raise ValueError("a composition must have a trailing axis of three mole fractions, got shape %s"
                         % (z.shape,))
    parts = [z[..., k] for k in range(3)]
    for value in args[1:]:
        if not isinstance(value, da.Array):
            value = np.asarray(value)
            _inputs._check_dtype("an argument", value)
            value = da.asarray(value.astype(np.float64))
        parts.append(value)
    try:
        parts = da.broadcast_arrays(*parts)
    except ValueError as e:
        raise ValueError("the arguments do not broadcast together: %s" % (e,)) from None
    if parts[0].ndim == 0:
        parts = [p.reshape((1,)) for p in parts]
    ndim = parts[0].ndim
    index = tuple(range(ndim))
    _, parts = da.core.unify_chunks(*[x for p in parts for x in (p, index)])
    if not any(isinstance(v, da.Array) for v in args):
        # Only plain arguments: dask would make them one block, one task on
        # one worker; blocks of at most PLAIN_BLOCK_POINTS points spread them.
        parts = [p.rechunk(_plain_chunks(p.shape)) for p in parts]
    packed = da.map_blocks(_packed_block, name, kwargs, threads, *parts, new_axis=ndim,
                           chunks=parts[0].chunks + ((PACKED,),), dtype=np.float64,
                           meta=np.empty((0,) * (ndim + 1)), name="vorn32-" + _routine(name))
    return DaskBatch(name, packed, check)


def _frame_partition(name, kwargs, threads, check, *parts):
    """One partition on a worker: the in-process batch of its rows, as the
    DataFrame of `Batch.to_dataframe` with the partition's index."""
    import pandas
    frames = (pandas.Series, pandas.DataFrame)
    index = next((p.index for p in parts if isinstance(p, frames)), None)
    values = [p.to_numpy(dtype=np.float64) if isinstance(p, frames) else p for p in parts]
    batch = _batch_function(name)(*values, threads=threads, check=check, **kwargs)
    frame = batch.to_dataframe()
    if index is not None:
        frame.index = index
    return frame


_COMPONENT_COLUMNS = ("N2", "Ar", "O2")


def _frame_batch(name, args, kwargs, threads, check):
    import dask.dataframe as dd
    z = args[0]
    if _is_frame_like(z) and getattr(z, "ndim", 1) == 2:
        if set(_COMPONENT_COLUMNS) <= set(z.columns):
            z = z[list(_COMPONENT_COLUMNS)]          # by name, in the library's order
        elif len(z.columns) != 3:
            raise ValueError("a composition DataFrame has the columns N2, Ar, O2 (or three columns in that "
                             "order), got %s" % (list(z.columns),))
    elif _is_frame_like(z):
        raise ValueError("a composition is a dask DataFrame of three columns (N2, Ar, O2), not one column")
    else:
        z = _inputs.composition(z)
    meta = _batch_function(name)(np.zeros((0, 3)), *[np.zeros(0)] * (len(args) - 1), threads=1,
                                 check=False, **kwargs).to_dataframe()
    return dd.map_partitions(_frame_partition, name, kwargs, threads, check, z, *args[1:], meta=meta,
                             align_dataframes=True)


def _dispatch(name, args, kwargs, threads, check):
    _inputs._threads(threads)
    if any(_is_frame_like(a) for a in args):
        return _frame_batch(name, args, kwargs, threads, check)
    return _array_batch(name, args, kwargs, threads, check)


def _with_model(name, kwargs, model):
    """The name of the lazy batch for a model (checked here, before anything
    is built), the model among its keyword arguments."""
    if _model(model) != "legacy":
        return name + "/" + model, dict(kwargs, model=model)
    return name, kwargs


def state_batch(z, P, T, threads=1, check=True, *, model="legacy"):
    """`vorn32.state_batch` on dask arrays or DataFrame columns (HTVN, or
    vorn_state on model "reference"): P [Pa], T [K]."""
    name, kwargs = _with_model("state_batch", {}, model)
    return _dispatch(name, (z, P, T), kwargs, threads, check)


def state_at_density_batch(z, T, rho, threads=1, check=True, *, model="legacy"):
    """`vorn32.state_at_density_batch` on dask (vorn_trho): T [K], rho [mol/m3]."""
    name, kwargs = _with_model("state_at_density_batch", {"model": model}, model)
    return _dispatch(name, (z, T, rho), kwargs, threads, check)


def _with_method(name, kwargs, method):
    """The name of the lazy batch for method "legacy" or "newton" (checked
    here, before anything is built), the method among its keyword arguments."""
    if _inputs._newton(method):
        return name + "/newton", dict(kwargs, method="newton")
    return name, dict(kwargs, method="legacy")  # named: the default differs between the routines


def from_enthalpy_batch(z, P, h, threads=1, check=True, *, method="legacy"):
    """`vorn32.from_enthalpy_batch` on dask (THVN, or vorn_ph for method
    "newton"): P [Pa], h [J/mol]."""
    name, kwargs = _with_method("from_enthalpy_batch", {}, method)
    return _dispatch(name, (z, P, h), kwargs, threads, check)


def from_entropy_batch(z, P, s, threads=1, check=True, *, method="legacy"):
    """`vorn32.from_entropy_batch` on dask (TSVN, or vorn_ps for method
    "newton"): P [Pa], s [J/(mol K)]."""
    name, kwargs = _with_method("from_entropy_batch", {}, method)
    return _dispatch(name, (z, P, s), kwargs, threads, check)


def saturation_temperature_batch(x, P, kind="bubble", threads=1, check=True, *, method="newton"):
    """`vorn32.saturation_temperature_batch` on dask (vorn_tsat, or TLVN for
    method "legacy"): P [Pa]."""
    _inputs._kind(kind)
    name, kwargs = _with_method("saturation_temperature_batch", {"kind": kind}, method)
    return _dispatch(name, (x, P), kwargs, threads, check)


def saturation_pressure_batch(x, T, kind="bubble", threads=1, check=True, *, method="newton"):
    """`vorn32.saturation_pressure_batch` on dask (vorn_psat, or PLVN for
    method "legacy"): T [K]."""
    _inputs._kind(kind)
    name, kwargs = _with_method("saturation_pressure_batch", {"kind": kind}, method)
    return _dispatch(name, (x, T), kwargs, threads, check)


def state_at_vapour_fraction_batch(z, q, P=None, T=None, threads=1, check=True):
    """`vorn32.state_at_vapour_fraction_batch` on dask: the temperature at P
    [Pa] (vorn_pq) or the pressure at T [K] (vorn_tq), give one of them, at
    vapour fractions q in [0, 1]."""
    routine, fixed = _inputs._fraction_routine(P, T)
    given = "P" if routine == "pq" else "T"
    return _dispatch("state_at_vapour_fraction_batch/" + given, (z, q, fixed), {}, threads, check)


def bubble_batch(x, P, threads=1, check=True):
    """`vorn32.bubble_batch` on dask (BUBBLE, K-value model): P [Pa]."""
    return _dispatch("bubble_batch", (x, P), {}, threads, check)


def dew_batch(y, P, threads=1, check=True):
    """`vorn32.dew_batch` on dask (DEW, K-value model): P [Pa]."""
    return _dispatch("dew_batch", (y, P), {}, threads, check)


def _worker_library():
    import os
    import vorn32
    return {"pid": os.getpid(), "library": vorn32.library_path(), "version": vorn32.library_version(),
            "VORN32_LIBRARY": os.environ.get("VORN32_LIBRARY")}


def check_workers(client):
    """{worker address: {"pid", "library", "version", "VORN32_LIBRARY"}}: the
    library each worker of a `distributed.Client` loads (raises on a worker
    that cannot find it)."""
    return client.run(_worker_library)
