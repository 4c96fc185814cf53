"""The names this module held before the package was split by concern,
kept here so that imports of them from `vorn32._api` keep working.

Where each lives now: statuses, exceptions and warning names in `_status`;
arguments in `_inputs`; the per-thread workspace in `_workspace`; records'
warning bits, derived properties and `Records` in `_records`; single calls
in `_calls`; batches and `Batch` in `_batch`.  Only the package's
`__init__` imports this module, so that `vorn32._api` stays an attribute
of the package.  The caches that a module rebinds when it fills them
(the temperature window, the triple points, the warning table) are not
repeated here: a copy would never be filled.
"""

from . import _units
from ._batch import (_CHUNK_POINTS, _INT32, Batch, _broadcast_shape, _check_batch_size, _count, _flat_list, _gib,
                     _mass_basis, _memory_available, _PhaseColumns, _pointer, _pointer_at, _run_batch,
                     _saturation_batch, bubble_batch, column_unit, dew_batch, from_enthalpy_batch, from_entropy_batch,
                     saturation_pressure_batch, saturation_temperature_batch, state_at_vapour_fraction_batch,
                     state_batch)
from ._calls import (_call, _molar_mass, _molar_masses, _specific, bubble, dew, from_enthalpy, from_entropy,
                     saturation_pressure, saturation_temperature, state, state_at_vapour_fraction)
from ._inputs import (_COMPONENT_KEYS, _QUANTITIES, _REAL_KINDS, _VIEW_CODES, AIR, COMPOSITIONS, SUM_TOLERANCE,
                      _as_doubles, _batch_compositions, _batch_scalars, _check_batch_sums, _check_dtype,
                      _composition_shape, _fraction_routine, _from_mapping, _is_array, _is_real, _kind,
                      _model_temperature, _newton, _numpy, _on_reference, _pint_magnitude, _plain_input, _pressure,
                      _quantity, _real, _scalar, _shown, _sum_error, _temperature, _threads, _vapour_fraction,
                      _view_doubles, _view_format, composition, temperature_window, triple_points)
from ._library import MODELS, RECORD_FIELDS, _model, library, library_version
from ._records import _index, _warnings_functions, Records, record_warnings, state_warnings
from ._state import (COMPONENTS, MASS_UNITS, PHASE_NAMES, SATURATION_ROUTINES, State, check_basis, columns,
                     field_index, record_fields)
from ._status import (_LEGACY_ONLY_WARNINGS, InputTypeError, InvalidInputError, Status, VornError, VornWarning,
                      _error, _warning_table, status_message, warning_names)
from ._workspace import _NAN_RECORD, NAN, _local, _Workspace, _workspace
