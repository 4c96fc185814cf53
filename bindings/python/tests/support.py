"""Shared pieces of the package's tests: the package on the path, the C
library reached directly (its own ctypes bindings, independent of the
package's), the header's constants and the reference records."""

import ctypes
import json
import math
import os
import re
import sys

TESTS_DIR = os.path.dirname(os.path.abspath(__file__))
PACKAGE_ROOT = os.path.dirname(TESTS_DIR)           # bindings/python/
SOURCE_ROOT = os.path.dirname(os.path.dirname(PACKAGE_ROOT))  # the checkout
HEADER = os.path.join(SOURCE_ROOT, "include", "vorn32.h")
REFERENCE = os.path.join(SOURCE_ROOT, "tests", "data", "sample_records.jsonl")

if PACKAGE_ROOT not in sys.path:
    sys.path.insert(0, PACKAGE_ROOT)

import vorn32  # noqa: E402

AIR = (0.7812, 0.0093, 0.2095)
NAN = float("nan")


def header_enum(prefix):
    """{name: value} of the header's enumerators starting with `prefix`."""
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    return {name: int(value) for name, value in re.findall(r"\b(%s\w*)\s*=\s*(\d+)" % prefix, text)}


def reference_cases():
    with open(REFERENCE, encoding="utf-8") as f:
        cases = [json.loads(line) for line in f if line.strip()]
    for case in cases:
        case["record"] = [float(v) for v in case["record"]]
    return cases


def reference_case(fn, **inputs):
    for case in reference_cases():
        if case["fn"] == fn and all(case.get(k) == v for k, v in inputs.items()):
            return case
    raise LookupError("no reference case %s %r" % (fn, inputs))


class CLibrary:
    """The shared library called directly, each call on a fresh workspace."""

    def __init__(self, path):
        self.dll = ctypes.CDLL(path)
        self.dll.vorn_workspace_create.restype = ctypes.c_void_p
        self.dll.vorn_workspace_destroy.argtypes = [ctypes.c_void_p]
        self.dll.vorn_status_message.restype = ctypes.c_char_p
        self.dll.vorn_status_message.argtypes = [ctypes.c_int32]

    def call(self, routine, fractions, first, L_or_second=None):
        """(status, record, L after the call) of vorn_<routine> from the at-load state."""
        ws = ctypes.c_void_p(self.dll.vorn_workspace_create())
        try:
            x = (ctypes.c_double * 3)(*fractions)
            a = ctypes.c_double(first)
            rec = (ctypes.c_double * 80)(*([NAN] * 80))
            status = ctypes.c_int32(-1)
            function = getattr(self.dll, "vorn_" + routine)
            if routine in ("bubble", "dew"):
                function(ws, x, ctypes.byref(a), rec, ctypes.byref(status))
                b = None
            else:
                b = ctypes.c_double(L_or_second)
                function(ws, x, ctypes.byref(a), ctypes.byref(b), rec, ctypes.byref(status))
            return status.value, list(rec), None if b is None else b.value
        finally:
            self.dll.vorn_workspace_destroy(ws)

    def message(self, code):
        return self.dll.vorn_status_message(code).decode()


_clib = None


def clib():
    global _clib
    if _clib is None:
        _clib = CLibrary(vorn32.library_path())
    return _clib


def close(a, b, rel=1e-7, abs_=1e-14):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return abs(a - b) <= rel * max(abs(a), abs(b)) + abs_


def same_record(a, b):
    """Bit-for-bit equality of two records (NaN equal to NaN)."""
    return len(a) == len(b) and all(x == y or (x != x and y != y) for x, y in zip(a, b))
