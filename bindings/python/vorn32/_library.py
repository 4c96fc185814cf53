"""Finding, loading and describing the shared library.

The library is looked for in three places, in this order, and nowhere else:

1. the file named by the environment variable ``VORN32_LIBRARY``
   (when the variable is set, no other place is tried);
2. next to this package (``vorn32/libvorn32.so``, ``vorn32/libvorn32.dylib``
   or ``vorn32/vorn32.dll``), where an install that bundles the library puts it;
3. the build tree, when the package is used from a source checkout
   (``<checkout>/build/``, the directory the build script uses).

Every candidate is an absolute path, so the dynamic loader never searches the
current directory, ``LD_LIBRARY_PATH`` or the system directories for it.
"""

import ctypes
import os
import sys
import threading

ENVIRONMENT_VARIABLE = "VORN32_LIBRARY"
RECORD_FIELDS = 80
# The derived-property array (vorn_derived) and the index at which the record
# table describes its first value.
DERIVED_FIELDS = 8
DERIVED_FIELD_BASE = 100

if sys.platform.startswith("win"):
    LIBRARY_NAMES = ("vorn32.dll", "libvorn32.dll")
elif sys.platform == "darwin":
    LIBRARY_NAMES = ("libvorn32.dylib", "libvorn32.0.dylib")
else:
    LIBRARY_NAMES = ("libvorn32.so", "libvorn32.so.0")

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))


class LibraryNotFoundError(OSError):
    """The shared library could not be found or loaded.

    ``tried`` lists the paths that were considered, in order.
    """

    def __init__(self, message, tried=()):
        super().__init__(message)
        self.tried = tuple(tried)


def _build_tree_candidates():
    # bindings/python/vorn32/ inside a checkout: the checkout is three levels up.
    root = os.path.dirname(os.path.dirname(os.path.dirname(_PACKAGE_DIR)))
    if not (os.path.isfile(os.path.join(root, "CMakeLists.txt"))
            and os.path.isfile(os.path.join(root, "include", "vorn32.h"))):
        return []
    build = os.path.join(root, "build")
    dirs = [build] + [os.path.join(build, config) for config in ("Release", "RelWithDebInfo", "Debug")]
    return [os.path.join(d, name) for d in dirs for name in LIBRARY_NAMES]


def candidate_paths():
    """The paths that would be tried, in order (a list of absolute paths)."""
    explicit = os.environ.get(ENVIRONMENT_VARIABLE)
    if explicit:
        return [os.path.abspath(os.path.expanduser(explicit))]
    here = [os.path.join(_PACKAGE_DIR, name) for name in LIBRARY_NAMES]
    return here + _build_tree_candidates()


class _Prototype:
    __slots__ = ("restype", "argtypes")

    def __init__(self, restype, *argtypes):
        self.restype = restype
        self.argtypes = argtypes


_D = ctypes.POINTER(ctypes.c_double)
_I = ctypes.POINTER(ctypes.c_int32)
_W = ctypes.c_void_p
_N = ctypes.c_size_t
_T = ctypes.c_int32
_S = ctypes.POINTER(ctypes.c_char_p)

# The re-entrant part of the C interface (cdecl on every platform).
PROTOTYPES = {
    "vorn_workspace_create": _Prototype(_W),
    "vorn_workspace_destroy": _Prototype(None, _W),
    "vorn_workspace_reset": _Prototype(None, _W),
    "vorn_htvn": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_thvn": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_tsvn": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_tlvn": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_plvn": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_bubble": _Prototype(_T, _W, _D, _D, _D, _I),
    "vorn_dew": _Prototype(_T, _W, _D, _D, _D, _I),
    "vorn_pq": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_tq": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_htvn_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_thvn_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_tsvn_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_tlvn_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_plvn_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_bubble_batch": _Prototype(_T, _N, _D, _D, _D, _I, _T),
    "vorn_dew_batch": _Prototype(_T, _N, _D, _D, _D, _I, _T),
    "vorn_pq_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_tq_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_tsat": _Prototype(_T, _W, _D, _D, _T, _D, _I),
    "vorn_psat": _Prototype(_T, _W, _D, _D, _T, _D, _I),
    "vorn_tsat_batch": _Prototype(_T, _N, _D, _D, _T, _D, _I, _T),
    "vorn_psat_batch": _Prototype(_T, _N, _D, _D, _T, _D, _I, _T),
    "vorn_ph": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_ps": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_ph_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_ps_batch": _Prototype(_T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_workspace_set_model": _Prototype(_T, _W, _T),
    "vorn_workspace_model": _Prototype(_T, _W),
    "vorn_state": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_trho": _Prototype(_T, _W, _D, _D, _D, _D, _I),
    "vorn_derived": _Prototype(_T, _W, _D, _D, _I),
    "vorn_state_batch": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_trho_batch": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_derived_batch": _Prototype(_T, _T, _N, _D, _D, _I, _T),
    "vorn_tsat_batch_model": _Prototype(_T, _T, _N, _D, _D, _T, _D, _I, _T),
    "vorn_psat_batch_model": _Prototype(_T, _T, _N, _D, _D, _T, _D, _I, _T),
    "vorn_ph_batch_model": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_ps_batch_model": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_pq_batch_model": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_tq_batch_model": _Prototype(_T, _T, _N, _D, _D, _D, _D, _I, _T),
    "vorn_pool_start": _Prototype(_T, _T),
    "vorn_pool_stop": _Prototype(None),
    "vorn_status_message": _Prototype(ctypes.c_char_p, _T),
    "vorn_status_info": _Prototype(_T, _T, _S, _S),
    "vorn_field_info": _Prototype(_T, _T, _S, _S, _S),
    "vorn_triple_point": _Prototype(ctypes.c_double, _T),
    "vorn_temperature_low": _Prototype(ctypes.c_double),
    "vorn_temperature_high": _Prototype(ctypes.c_double),
    "vorn_version": _Prototype(ctypes.c_char_p),
    "vorn_record_warnings": _Prototype(ctypes.c_uint32, _D),
    "vorn_bubble_dew_warnings": _Prototype(ctypes.c_uint32, _D),
    "vorn_warning_name": _Prototype(ctypes.c_char_p, ctypes.c_uint32),
    "vorn_warning_message": _Prototype(ctypes.c_char_p, ctypes.c_uint32),
    "vorn_envelope": _Prototype(_T, _W, _T, _D, _T, _D, _D, _D, _D, _I, _I, _D, _D, _D, _I),
}
# The longest line vorn_envelope traces (VORN_ENVELOPE_POINTS).
ENVELOPE_POINTS = 400

# The models a state can be computed on: name -> VORN_MODEL_* value.
MODELS = {"legacy": 0, "reference": 1}


def _model(name):
    """name when it names a model of `MODELS`; ValueError otherwise."""
    if not isinstance(name, str) or name not in MODELS:
        raise ValueError("model must be one of %s, not %r" % (", ".join(repr(m) for m in MODELS), name))
    return name


class Library:
    """A loaded shared library with the re-entrant routines bound on demand."""

    def __init__(self, path):
        self.path = path
        self._dll = ctypes.CDLL(path)
        self._bound = {}
        self._lock = threading.Lock()

    def __getattr__(self, name):
        # Only reached for names that are not instance attributes.
        prototype = PROTOTYPES.get(name)
        if prototype is None:
            raise AttributeError(name)
        with self._lock:
            function = self._bound.get(name)
            if function is None:
                try:
                    function = getattr(self._dll, name)
                except AttributeError:
                    raise LibraryNotFoundError(
                        "%s does not export %s (is it an older build?)" % (self.path, name)) from None
                function.restype = prototype.restype
                function.argtypes = prototype.argtypes
                self._bound[name] = function
        return function


    def derived_fields(self):
        """{key: (position, quantity, unit)} of every value of the derived
        array, from the library's table (index DERIVED_FIELD_BASE + position)."""
        fields = {}
        key, quantity, unit = ctypes.c_char_p(), ctypes.c_char_p(), ctypes.c_char_p()
        for k in range(DERIVED_FIELDS):
            if self.vorn_field_info(DERIVED_FIELD_BASE + k, ctypes.byref(key), ctypes.byref(quantity),
                                    ctypes.byref(unit)) == 0:
                fields[key.value.decode()] = (k, quantity.value.decode(), unit.value.decode())
        return fields

    def record_fields(self):
        """{key: (index, quantity, unit)} of every field of the record, from
        the library's record table."""
        fields = {}
        key, quantity, unit = ctypes.c_char_p(), ctypes.c_char_p(), ctypes.c_char_p()
        for index in range(RECORD_FIELDS):
            if self.vorn_field_info(index, ctypes.byref(key), ctypes.byref(quantity),
                                    ctypes.byref(unit)) == 0:
                fields[key.value.decode()] = (index, quantity.value.decode(), unit.value.decode())
        return fields


_library = None
_load_lock = threading.Lock()


def library():
    """The loaded library (loaded on first use, once per process)."""
    global _library
    lib = _library
    if lib is not None:
        return lib
    with _load_lock:
        if _library is None:
            _library = _load()
        return _library


def _load():
    tried = candidate_paths()
    errors = []
    for path in tried:
        if not os.path.isfile(path):
            continue
        try:
            return Library(path)
        except OSError as error:
            errors.append("%s: %s" % (path, error))
    if os.environ.get(ENVIRONMENT_VARIABLE):
        detail = errors[0] if errors else "%s: no such file" % tried[0]
        raise LibraryNotFoundError(
            "the library named by %s cannot be loaded (%s)" % (ENVIRONMENT_VARIABLE, detail), tried)
    message = ("the VORN32 shared library was not found; set %s to its path, install the package "
               "with the library bundled, or build it in the source tree; tried: %s"
               % (ENVIRONMENT_VARIABLE, ", ".join(tried)))
    if errors:
        message += "; load errors: " + "; ".join(errors)
    raise LibraryNotFoundError(message, tried)


def library_path():
    """Absolute path of the shared library in use (loads it if needed)."""
    return library().path


def library_version():
    """The version of the loaded library, "MAJOR.MINOR.PATCH" (the package's
    own is `vorn32.__version__`; the two are the same in one release)."""
    return library().vorn_version().decode("ascii")

