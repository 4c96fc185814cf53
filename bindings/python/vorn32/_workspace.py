"""One workspace of the re-entrant interface per thread, with the argument
buffers of its calls."""

import ctypes
import threading

from ._library import RECORD_FIELDS, library


NAN = float("nan")
# What a record holds before a routine writes it: a field left unwritten
# stays NaN.
_NAN_RECORD = (NAN,) * RECORD_FIELDS


class _Workspace:
    """A workspace of the re-entrant API with the argument buffers of one thread."""

    def __init__(self):
        self.lib = library()
        handle = self.lib.vorn_workspace_create()
        if not handle:
            raise MemoryError("vorn_workspace_create failed")
        self.handle = handle
        self.fractions = (ctypes.c_double * 3)()
        self.first = ctypes.c_double()
        self.second = ctypes.c_double()
        self.record = (ctypes.c_double * RECORD_FIELDS)()
        self.status = ctypes.c_int32()

    def __del__(self):
        handle, self.handle = getattr(self, "handle", None), None
        if handle:
            try:
                self.lib.vorn_workspace_destroy(handle)
            except Exception:  # interpreter shutting down
                pass


_local = threading.local()


def _workspace():
    ws = getattr(_local, "workspace", None)
    if ws is None:
        ws = _local.workspace = _Workspace()
    return ws

