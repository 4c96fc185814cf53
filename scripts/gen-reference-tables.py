#!/usr/bin/env python3
"""Write src/models/reference/tables.cpp from data/models/*.json.

The reference model's coefficients live in the JSON files under data/models/
(their README gives the schema and every formula); the library compiles them
as constant tables. Run without arguments to rewrite the tables; with
--check FILE to compare what would be written with FILE (exit 1 on a
difference, the test `reference.tables`).

Every number is written as the shortest string that reads back to the same
double (Python's repr), so the tables hold exactly the files' values.
"""
import json
import math
import os
import sys
from fractions import Fraction

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DATA = os.path.join(ROOT, "data", "models")
OUT = os.path.join(ROOT, "src", "models", "reference", "tables.cpp")

COMPONENTS = ["nitrogen", "argon", "oxygen"]   # the library's order N2, Ar, O2
MAX_POWER, MAX_GAUSS, MAX_IDEAL, MAX_ANC = 40, 4, 6, 8


def load(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return json.load(f)


def num(v):
    v = float(v)
    if not math.isfinite(v):
        raise ValueError("non-finite coefficient")
    s = repr(v)
    if "e" not in s and "." not in s:
        s += ".0"
    return s


def arr(values, fmt=num):
    return "{" + ", ".join(fmt(v) for v in values) + "}" if values else "{}"


def integral(values, what):
    out = []
    for v in values:
        if float(v) != int(v):
            raise ValueError(f"{what}: {v} is not an integer")
        out.append(int(v))
    return out


def power_terms(block, where):
    n = block["n"]
    if len(n) > MAX_POWER:
        raise ValueError(f"{where}: {len(n)} power terms, more than {MAX_POWER}")
    t = [float(v) for v in block["t"]]
    d = integral(block["d"], where + " d")
    l = integral(block.get("l", [0] * len(n)), where + " l")
    eighths = all(Fraction(v) * 8 == int(Fraction(v) * 8) and abs(v) < 32 for v in t)
    t8 = [int(Fraction(v) * 8) if eighths else 0 for v in t]
    return ("{" + f"{len(n)}, {int(eighths)}, {arr(n)}, {arr(t)}, "
            f"{arr(d, str)}, {arr(l, str)}, {arr(t8, str)}" + "}")


def gaussian_terms(block, where):
    if block is None:
        return "{0, {}, {}, {}, {}, {}, {}, {}}"
    n = block["n"]
    if len(n) > MAX_GAUSS:
        raise ValueError(f"{where}: {len(n)} gaussian terms, more than {MAX_GAUSS}")
    d = integral(block["d"], where + " d")
    return ("{" + f"{len(n)}, {arr(n)}, {arr(block['t'])}, {arr(d, str)}, "
            f"{arr(block['eta'])}, {arr(block['epsilon'])}, {arr(block['beta'])}, "
            f"{arr(block['gamma'])}" + "}")


def ideal_terms(blocks, where):
    a1 = a2 = a_log = off1 = off2 = 0.0
    pw_n, pw_t, pe_n, pe_b, g_n, g_th, g_c, g_d = [], [], [], [], [], [], [], []
    for b in blocks:
        kind = b["type"]
        if kind == "lead":
            a1, a2 = b["a1"], b["a2"]
        elif kind == "log_tau":
            a_log = b["a"]
        elif kind == "power":
            pw_n += b["n"]
            pw_t += b["t"]
        elif kind == "planck_einstein":
            pe_n += b["n"]
            pe_b += b["b"]
        elif kind == "planck_einstein_generalized":
            g_n += b["n"]
            g_th += b["theta"]
            g_c += b["c"]
            g_d += b["d"]
        elif kind == "offset":
            off1, off2 = b["a1"], b["a2"]
        else:
            raise ValueError(f"{where}: unknown ideal-gas block {kind}")
    for group in (pw_n, pe_n, g_n):
        if len(group) > MAX_IDEAL:
            raise ValueError(f"{where}: more than {MAX_IDEAL} ideal-gas terms of one kind")
    return ("{" + f"{num(a1)}, {num(a2)}, {num(a_log)}, "
            f"{len(pw_n)}, {arr(pw_n)}, {arr(pw_t)}, "
            f"{len(pe_n)}, {arr(pe_n)}, {arr(pe_b)}, "
            f"{len(g_n)}, {arr(g_n)}, {arr(g_th)}, {arr(g_c)}, {arr(g_d)}, "
            f"{num(off1)}, {num(off2)}" + "}")


def ancillary(a):
    if len(a["n"]) > MAX_ANC:
        raise ValueError("ancillary with too many terms")
    return ("{" + f"{int(a['form'] == 'exp')}, {int(bool(a['using_tau_r']))}, "
            f"{num(a['T_r_K'])}, {num(a['reducing_value'])}, {len(a['n'])}, "
            f"{arr(a['n'])}, {arr(a['t'])}, {num(a['T_min_K'])}, {num(a['T_max_K'])}" + "}")


def fluid(name, mix):
    data = load(name + ".json")
    eos = data["eos"]
    if eos.get("non_analytic_terms"):
        raise ValueError(f"{name}: non-analytic terms are not supported")
    power = [b for b in eos["alphar"] if b["type"] == "power"]
    gauss = [b for b in eos["alphar"] if b["type"] == "gaussian"]
    other = [b["type"] for b in eos["alphar"] if b["type"] not in ("power", "gaussian")]
    if len(power) != 1 or len(gauss) > 1 or other:
        raise ValueError(f"{name}: expected one power block and at most one gaussian block")
    comp = mix["components"][name]
    if comp["T_red_K"] != eos["reducing"]["T_K"] or comp["rho_red_mol_per_m3"] != eos["reducing"]["rho_mol_per_m3"]:
        raise ValueError(f"{name}: the mixture file's reducing values differ from the fluid file's")
    anc = data["ancillaries"]
    return ("    {" + f"\"{name}\", {num(eos['gas_constant_J_per_mol_K'])}, "
            f"{num(eos['molar_mass_kg_per_mol'])},\n"
            f"     {num(eos['reducing']['T_K'])}, {num(eos['reducing']['rho_mol_per_m3'])}, "
            f"{num(comp['T_crit_K_for_ideal_part'])}, {num(comp['rho_crit_mol_per_m3_for_ideal_part'])},\n"
            f"     {num(eos['critical']['p_Pa'])}, {num(eos['acentric_factor'])}, "
            f"{num(eos['triple_point']['T_K'])},\n"
            f"     {power_terms(power[0], name)},\n"
            f"     {gaussian_terms(gauss[0] if gauss else None, name)},\n"
            f"     {ideal_terms(eos['alpha0'], name)},\n"
            f"     {ancillary(anc['pS'])},\n"
            f"     {ancillary(anc['rhoL'])},\n"
            f"     {ancillary(anc['rhoV'])}" + "}")


def pair_key(a, b):
    i, j = COMPONENTS.index(a), COMPONENTS.index(b)
    return (min(i, j), max(i, j)), i > j


PAIR_ORDER = [(0, 1), (0, 2), (1, 2)]


def lemmon_pairs(mix):
    comps = mix["components"]
    out, linear = {}, {}
    for p in mix["pairs"]:
        key, swapped = pair_key(p["i"], p["j"])
        ci, cj = comps[p["i"]], comps[p["j"]]
        zeta = p["paper_linear_form"]["zeta_K"]
        xi = p["paper_linear_form"]["xi_dm3_per_mol"]
        if "chosen" in p:
            xi = p["chosen"]["xi_dm3_per_mol"]
        xi_m3 = xi * 1e-3
        g = p["gerg_form"]
        # the general form's parameters are the exact conversion of zeta, xi
        Ti, Tj = ci["T_red_K"], cj["T_red_K"]
        vi, vj = ci["v_red_m3_per_mol"], cj["v_red_m3_per_mol"]
        gT = (Ti + Tj + zeta) / (2 * math.sqrt(Ti * Tj))
        gv = (vi + vj + xi_m3) / (0.25 * (vi ** (1 / 3) + vj ** (1 / 3)) ** 3)
        if abs(gT / g["gammaT"] - 1) > 1e-14 or abs(gv / g["gammaV"] - 1) > 1e-14:
            raise ValueError(f"pair {p['i']}-{p['j']}: gerg_form is not the conversion of zeta, xi")
        if g["betaT"] != 1.0 or g["betaV"] != 1.0:
            raise ValueError("the linear form converts to beta = 1")
        if p["departure_function"] != "GeneralizedAirComponents":
            raise ValueError("one departure function is supported")
        out[key] = (1.0, g["gammaT"], 1.0, g["gammaV"], p["F"])
        linear[key] = (zeta, xi_m3)
    return [out[k] for k in PAIR_ORDER], [linear[k] for k in PAIR_ORDER]


def gerg_pairs(gerg):
    out = {}
    for p in gerg["pairs"]:
        key, swapped = pair_key(p["i"], p["j"])
        bT, bv = p["betaT"], p["betaV"]
        if swapped:   # the betas belong to the listed order
            bT, bv = 1.0 / bT, 1.0 / bv
        if p["F"] != 0.0:
            raise ValueError("GERG-2008 pairs of this system have no departure function")
        out[key] = (bT, p["gammaT"], bv, p["gammaV"], 0.0)
    return [out[k] for k in PAIR_ORDER]


def generate():
    mix = load("air_mixture_lemmon2000.json")
    gerg = load("gerg2008_pairs.json")
    fluids = ",\n".join(fluid(c, mix) for c in COMPONENTS)
    lemmon, linear = lemmon_pairs(mix)
    dep = power_terms(mix["departure_functions"]["GeneralizedAirComponents"], "departure")
    none = "{0, 1, {}, {}, {}, {}, {}}"

    def pairset(pairs, departure):
        rows = ",\n       ".join("{" + ", ".join(num(v) for v in p) + "}" for p in pairs)
        return "    {{" + rows + "},\n     " + departure + "}"

    return f"""// Written by scripts/gen-reference-tables.py from data/models/*.json: do not edit.
// The test reference.tables fails when this file differs from what the script writes.
#include "models/reference/fluid.h"

namespace vorn {{
namespace reference {{

const Fluid kFluids[3] = {{
{fluids}}};

// (N2, Ar), (N2, O2), (Ar, O2): beta_T, gamma_T, beta_v, gamma_v, F.
const PairSetTable kPairSets[2] = {{
{pairset(lemmon, dep)},
{pairset(gerg_pairs(gerg), none)}}};

// The 2000 model's pairs as published: zeta_ij [K], xi_ij [m3/mol].
const LinearPair kLinearPairs[3] = {{
    {", ".join("{" + num(a) + ", " + num(b) + "}" for a, b in linear)}}};

}}  // namespace reference
}}  // namespace vorn
"""


def run(argv, generate, out, doc, what):
    """The command line of a table generator: write OUT, or with --check FILE
    compare FILE with what would be written (exit 1 on a difference)."""
    text = generate()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            committed = f.read()
        if committed != text:
            print(f"{argv[2]} differs from what {os.path.basename(argv[0])} writes from data/models: "
                  "run the script and commit the result")
            return 1
        print(f"{what} match data/models")
        return 0
    if len(argv) != 1:
        print(doc)
        return 2
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


def main(argv):
    return run(argv, generate, OUT, __doc__, "tables")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
