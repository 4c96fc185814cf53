"""Reading the reference files of the repository (tools/validate/reference,
PROVENANCE.md beside them): the reference-quality values, the critical and
triple points they state, and the reference equations' own vapour-liquid
equilibria and two-phase splits.  Nothing here calls the library."""

import csv
import os

# tools/validate, and the project root above it.
TOOL_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(os.path.dirname(TOOL_DIR))
REFERENCE_DIR = os.path.join(TOOL_DIR, "reference")

REFERENCE_NAME = "reference_eos_values.csv"
# The reference equations' own vapour-liquid equilibria (binaries of the
# argon column among them), beside the reference file.
MODEL_NAME = "reference_model_values.csv"

# The exit status of a run without its reference file outside CI (a skip for
# ctest; under CI=true a missing reference file is an error).
SKIP = 77


def find_reference(explicit):
    """The reference file: the one given, else the repository's copy; None
    when it does not exist."""
    path = explicit or os.path.join(REFERENCE_DIR, REFERENCE_NAME)
    return path if os.path.isfile(path) else None


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def read_reference(path):
    """The file's meta rows {quantity: (value, unit)} (with the file's own path
    under "reference file") and its other rows as dicts with their line number,
    composition z and the numbers T, P and value (None where not a number)."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    meta = {r["quantity"]: (r["value"], r["unit"]) for r in rows if r["case"] == "meta"}
    meta["reference file"] = (path, "")  # the equilibria of the reference equations lie beside it
    data = []
    for line, r in enumerate(rows, start=2):
        if r["case"] == "meta":
            continue
        r = dict(r)
        r["line"] = line
        r["z"] = tuple(float(r[k]) for k in ("x_N2", "x_Ar", "x_O2"))
        r["T"] = number(r["T_K"])
        r["P"] = number(r["P_Pa"])
        r["number"] = number(r["value"])
        data.append(r)
    return meta, data


def critical_temperatures(data):
    """Critical temperature of each pure fluid, cricondentherm of each mixture
    (the pseudo-pure air takes that of the ternary air), from the file."""
    tc = {}
    for r in data:
        if r["case"] == "pure_crit" and r["quantity"] == "T_crit" and "numerical" in r["input"]:
            tc[r["fluid"]] = r["number"]
        if r["case"] == "mix_envelope" and r["quantity"] == "cricondentherm_T":
            tc[r["fluid"]] = r["number"]
    if "air_ternary" in tc:
        tc.setdefault("Air_pseudo_pure_Lemmon2000", tc["air_ternary"])
    return tc


def triple_points(data):
    return {r["fluid"]: r["number"] for r in data
            if r["case"] == "pure_const" and r["quantity"] == "T_triple"}


# The reference equations' own results, in the second file beside the first.

def model_reference(reference_path):
    """The vapour-liquid equilibria of reference_model_values.csv beside the
    reference file: [(kind "QT"/"PQ", phase "bubble"/"dew", z, given, {quantity: value})]."""
    path = os.path.join(os.path.dirname(reference_path), MODEL_NAME)
    if not os.path.isfile(path):
        return []
    groups = {}
    with open(path, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["kind"] not in ("c_vle_QT", "c_vle_PQ"):
                continue
            z = tuple(float(r[c]) for c in ("x_N2", "x_Ar", "x_O2"))
            kind = r["kind"][-2:]
            given = float(r["T_K"] if kind == "QT" else r["P_Pa"])
            key = (kind, r["phase"], z, given)
            groups.setdefault(key, {})[r["quantity"]] = float(r["value"])
    return [key + (values,) for key, values in sorted(groups.items(), key=lambda kv: (kv[0][2], kv[0][0], kv[0][1]))]


def model_splits(reference_path):
    """The two-phase splits at given T and P of reference_model_values.csv:
    [(z, T, P, {quantity: value})]."""
    path = os.path.join(os.path.dirname(reference_path), MODEL_NAME)
    if not os.path.isfile(path):
        return []
    groups = {}
    with open(path, newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["kind"] != "d_TPflash" or r["phase"] != "twophase":
                continue
            key = (tuple(float(r[c]) for c in ("x_N2", "x_Ar", "x_O2")), float(r["T_K"]), float(r["P_Pa"]))
            groups.setdefault(key, {})[r["quantity"]] = float(r["value"])
    return [key + (values,) for key, values in sorted(groups.items())]
