#!/usr/bin/env python3
"""Write src/models/reference/transport_tables.cpp from data/models/*.json.

The transport correlations (viscosity, thermal conductivity), the surface
tension correlations of the pure fluids, and the pseudo-pure air equation of
state that the air correlation's critical enhancement is evaluated with. The
air equation's terms are written by the same functions as the pure fluids'
equations (scripts/gen-reference-tables.py). Run without arguments to rewrite
the file; with --check FILE to compare what would be written with FILE (exit 1
on a difference, the test `reference.transport_tables`).
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "gen_reference_tables", os.path.join(HERE, "gen-reference-tables.py"))
ref = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ref)

OUT = os.path.join(ref.ROOT, "src", "models", "reference", "transport_tables.cpp")
FILES = [("nitrogen", "nitrogen"), ("argon", "argon"), ("oxygen", "oxygen"),
         ("air_pseudo_pure_transport", "air")]
MAX_TERMS, MAX_OMEGA, MAX_DILUTE, MAX_SURFACE = 8, 6, 4, 4
num, arr = ref.num, ref.arr


def terms(block, where, has_tau=True):
    n = block.get("N_Pa_s", block.get("N"))
    if len(n) > MAX_TERMS:
        raise ValueError(f"{where}: more than {MAX_TERMS} terms")
    d = ref.integral(block["d"], where + " d")
    l = ref.integral(block["l"], where + " l")
    g = ref.integral(block["g"], where + " g")
    if any(v not in (0, 1) for v in g):
        raise ValueError(f"{where}: g is 0 or 1")
    return ("{" + f"{len(n)}, {arr(n)}, {arr(block['t'])}, {arr(d, str)}, {arr(l, str)}, "
            f"{arr(g, str)}" + "}")


def transport_fluid(name, label):
    data = ref.load(name + ".json")
    eos, tr = data["eos"], data["transport"]
    vis, con = tr["viscosity"], tr["thermal_conductivity"]
    dil, crit = vis["dilute"], con["critical_enhancement"]
    if len(dil["a"]) > MAX_OMEGA:
        raise ValueError(f"{name}: collision integral has too many terms")
    ref.integral(dil["t"], name + " collision-integral exponents")
    if list(dil["t"]) != list(range(len(dil["a"]))):
        raise ValueError(f"{name}: the collision integral is a polynomial in ln T*")
    cd = con["dilute"]
    if len(cd["N"]) > MAX_DILUTE:
        raise ValueError(f"{name}: dilute conductivity has too many terms")
    if crit["Tc_K"] != eos["reducing"]["T_K"] or crit["rhoc_mol_per_m3"] != eos["reducing"]["rho_mol_per_m3"]:
        raise ValueError(f"{name}: the critical term's T_c, rho_c are not the equation's reducing state")
    st = data.get("surface_tension")
    if st is not None:
        if len(st["a_N_per_m"]) > MAX_SURFACE:
            raise ValueError(f"{name}: surface tension has too many terms")
        surface = "{" + f"{num(st['Tc_K'])}, {len(st['a_N_per_m'])}, {arr(st['a_N_per_m'])}, {arr(st['n'])}" + "}"
    else:
        surface = "{0.0, 0, {}, {}}"
    r = vis["residual"]
    return ("    {" + f"\"{label}\", {num(eos['gas_constant_J_per_mol_K'])}, {num(eos['reducing']['T_K'])}, "
            f"{num(eos['reducing']['rho_mol_per_m3'])},\n"
            f"     {{{num(dil['C'])}, {num(dil['M_kg_per_mol'] * 1000)}, {num(dil['sigma_m'] * 1e9)}, "
            f"{num(dil['epsilon_over_k_K'])}, {len(dil['a'])}, {arr(dil['a'])}}},\n"
            f"     {num(r['T_red_K'])}, {num(r['rho_red_mol_per_m3'])},\n"
            f"     {terms(r, name + ' viscosity')},\n"
            f"     {{{len(cd['N'])}, {arr(cd['N'])}, {arr(cd['t'])}}},\n"
            f"     {terms(con['residual'], name + ' conductivity')},\n"
            f"     {{{num(crit['q_D_inverse_m'])}, {num(crit['xi0_m'])}, {num(crit['Gamma'])}, "
            f"{num(crit['gamma'])}, {num(crit['R0'])}, {num(crit['nu'])}, {num(crit['k_B_J_per_K'])}, "
            f"{num(crit['T_ref_K'])}, {num(crit['Tc_K'])}, {num(crit['rhoc_mol_per_m3'])}, "
            f"{num(crit['pc_Pa'])}}},\n"
            f"     {surface}" + "}")


def air_eos():
    data = ref.load("air_pseudo_pure_transport.json")
    eos = data["eos"]
    if not eos.get("pseudo_pure") or eos.get("non_analytic_terms"):
        raise ValueError("air: expected the pseudo-pure equation without non-analytic terms")
    power = [b for b in eos["alphar"] if b["type"] == "power"]
    gauss = [b for b in eos["alphar"] if b["type"] == "gaussian"]
    if len(power) != 1 or len(gauss) > 1 or len(power) + len(gauss) != len(eos["alphar"]):
        raise ValueError("air: expected one power block and at most one gaussian block")
    if max(power[0]["d"]) > 11 or max(power[0]["l"]) > 4:
        raise ValueError("air: the delta powers are kept for d <= 11, l <= 4")
    anc = data["ancillaries"]
    red = eos["reducing"]
    # the pseudo-pure fluid has no separate critical values for an ideal part
    # of a mixture: its reducing state stands in
    return ("    \"air (pseudo-pure)\", " + f"{num(eos['gas_constant_J_per_mol_K'])}, "
            f"{num(eos['molar_mass_kg_per_mol'])},\n"
            f"    {num(red['T_K'])}, {num(red['rho_mol_per_m3'])}, {num(red['T_K'])}, "
            f"{num(red['rho_mol_per_m3'])},\n"
            f"    {num(eos['critical']['p_Pa'])}, {num(eos['acentric_factor'])}, "
            f"{num(eos['triple_point']['T_K'])},\n"
            f"    {ref.power_terms(power[0], 'air')},\n"
            f"    {ref.gaussian_terms(gauss[0] if gauss else None, 'air')},\n"
            f"    {ref.ideal_terms(eos['alpha0'], 'air')},\n"
            f"    {ref.ancillary(anc['pL'])},\n"
            f"    {ref.ancillary(anc['rhoL'])},\n"
            f"    {ref.ancillary(anc['rhoV'])}")


def generate():
    air = ref.load("air_pseudo_pure_transport.json")
    comp = air["fluid"]["composition_mole_fraction"]
    x_air = [comp[c] for c in ref.COMPONENTS]
    fluids = ",\n".join(transport_fluid(n, label) for n, label in FILES)
    return f"""// Written by scripts/gen-transport-tables.py from data/models/*.json: do not edit.
// The test reference.transport_tables fails when this file differs from what the script writes.
#include "models/reference/transport_fluid.h"

namespace vorn {{
namespace reference {{

const TransportFluid kTransportFluids[4] = {{
{fluids}}};

const Fluid kAirPseudoPure = {{
{air_eos()}}};

const double kAirComposition[3] = {arr(x_air)};

}}  // namespace reference
}}  // namespace vorn
"""


def main(argv):
    return ref.run(argv, generate, OUT, __doc__, "transport tables")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
