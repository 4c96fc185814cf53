"""The model choice for a given density: states at temperature and overall
molar density, one call or a batch (vorn_trho on either model)."""

from ._batch import _run_batch
from ._calls import _call
from ._inputs import _real, composition
from ._library import _model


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


