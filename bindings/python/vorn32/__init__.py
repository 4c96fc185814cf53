"""Thermodynamic and transport properties of nitrogen-argon-oxygen mixtures.

A ctypes wrapper of the VORN32 shared library (standard library only).

    >>> import vorn32
    >>> s = vorn32.state("air", 101325.0, 80.0)      # z, P [Pa], T [K]
    >>> s.liquid_fraction, s.liquid.enthalpy, s.vapour.viscosity_cs
    >>> vorn32.bubble("air", 101325.0).T               # K

Units: pressure Pa, temperature K, molar enthalpy J/mol, molar entropy and
heat capacities J/(mol K), mass density kg/m3, molar volume dm3/mol, molar
density mol/dm3, molar mass kg/mol, viscosity Pa s, thermal conductivity
W/(m K), surface tension N/m.

Compositions are three mole fractions in the order nitrogen, argon, oxygen,
or one of the names "air", "N2", "Ar", "O2".  Quantities are numbers in
those units, or strings with a unit as the command line reads them ("1atm",
"-190C", "5 kJ/kg"), or pint quantities:

    >>> vorn32.state("air", "1atm", "80 K").with_basis("mass").enthalpy    # J/kg
    >>> vorn32.props("H", T=80, P="1atm", z="air")                        # J/mol

Every call runs on a workspace of the library's re-entrant interface that
belongs to the calling thread, reset before the call: results do not depend
on what was computed before, and threads may call concurrently.  The *_batch
functions evaluate many points on all cores.

Models: `state`, `state_batch`, `state_at_density` and its batch take
model="legacy" (the default, the library's legacy equation of state) or
model="reference" (the reference equations of state of the three fluids and
their mixture model).  A one-phase `State` also gives speed_of_sound,
joule_thomson, isothermal_compressibility, isobaric_expansivity, cp and cv.

With numpy arrays the batches broadcast any shapes and give named fields as
arrays (`batch.T`, `batch.liquid.cp`) and `batch.to_dataframe()` (pandas).
Submodules, imported on demand: `vorn32.diagrams` (the data of the program's
phase diagrams), `vorn32.plot` (them drawn with matplotlib) and `vorn32.dask`
(the batch functions on dask arrays and DataFrames, on a cluster).

The library is loaded on first use from the file named by the environment
variable VORN32_LIBRARY, else from next to this package, else from the build
tree of a source checkout (see `library_path`).
"""

from . import _api  # vorn32._api: the former module of most of these names, kept for old imports
from ._batch import (Batch, bubble_batch, dew_batch, from_enthalpy_batch, from_entropy_batch,
                     saturation_pressure_batch, saturation_temperature_batch, state_at_vapour_fraction_batch,
                     state_batch)
from ._calls import (bubble, dew, from_enthalpy, from_entropy, saturation_pressure, saturation_temperature, state,
                     state_at_vapour_fraction)
from ._inputs import AIR, COMPOSITIONS, composition, temperature_window, triple_points
from ._library import (ENVIRONMENT_VARIABLE, MODELS, RECORD_FIELDS, LibraryNotFoundError, library_path,
                       library_version)
from ._models import state_at_density, state_at_density_batch
from ._props import props
from ._records import Records, record_warnings
from ._state import Phase, State
from ._status import InputTypeError, InvalidInputError, Status, VornError, VornWarning, status_message, warning_names

# The project's version (CMakeLists.txt, project(VERSION)); the test
# package.version checks that the two agree.
__version__ = "0.1.0"

__all__ = [
    "AIR", "COMPOSITIONS", "ENVIRONMENT_VARIABLE", "RECORD_FIELDS",
    "Batch", "InputTypeError", "InvalidInputError", "LibraryNotFoundError", "Records", "Phase", "State", "Status", "VornError", "VornWarning",
    "bubble", "bubble_batch", "composition", "dew", "dew_batch",
    "from_enthalpy", "from_enthalpy_batch", "from_entropy", "from_entropy_batch",
    "library_path", "library_version", "saturation_pressure", "saturation_pressure_batch",
    "saturation_temperature", "saturation_temperature_batch",
    "MODELS", "state_at_density", "state_at_density_batch",
    "props", "record_warnings", "state", "state_at_vapour_fraction", "state_at_vapour_fraction_batch", "state_batch", "status_message", "temperature_window", "triple_points", "warning_names",
]
