#!/usr/bin/env python3
"""Scan of the saturation routines for phases that are one fluid reported as two.

PLVN (saturation pressure at T) is run on a temperature grid that reaches well
above the critical temperatures and cricondentherms, TLVN (saturation
temperature at P) on a pressure grid that reaches well above the
cricondenbars, for air, each pure fluid and a few binaries and ternaries, dew
and bubble points. Every point the routine reports as a success is classified
independently of its two phase densities, by the equilibrium states next to
it (HTVN at the same temperature and a pressure d and 2 d above and below, d =
0.01 %, 0.1 % and 1 %, for PLVN; at the same pressure and a temperature that
much above and below for TLVN):

  genuine   a mixture has a two-phase state among its neighbours up to
            0.2 % away (the point lies on, or just inside, the boundary of
            the two-phase region), or
            a pure fluid's density jumps between the two sides (by more than
            five times its change over the next step d, and by at least half
            the difference of the two phase densities reported) and the
            reported liquid lies nearer the dense side, the vapour nearer the
            light one;
  spurious  otherwise: the point is one fluid reported as two phases (above
            where the model's saturation line ends, or where the search
            stopped at the end of its bracket).

For each class the script reports the relative difference of the two phase
molar densities, |rho_L - rho_V| / max(rho_L, rho_V): the largest among the
spurious points and the smallest among the genuine ones. A threshold for the
identical-phase rule separates them when it lies above the first and below
the second. The library's own rule is applied when the library is built with
it, so the scan is run on a build before the rule changes.

Usage: scripts/identical-phases-scan.py [--threshold 2e-2] [--verbose]
       (the library and the Python package are found as for the package:
       VORN32_LIBRARY, else the build/ tree of this checkout)
Exit status 0 when the threshold separates the two classes, 1 when it does
not (the cases on the wrong side are listed) or when the scan found fewer than
1000 genuine points. ctest runs it (scripts.identical_phases_scan).
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bindings", "python"))

import vorn32  # noqa: E402

FLUIDS = (
    ("air", (0.7812, 0.0093, 0.2095)),
    ("N2", (1.0, 0.0, 0.0)),
    ("Ar", (0.0, 1.0, 0.0)),
    ("O2", (0.0, 0.0, 1.0)),
    ("N2 0.8, O2 0.2", (0.8, 0.0, 0.2)),
    ("N2 0.5, O2 0.5", (0.5, 0.0, 0.5)),
    ("N2 0.2, O2 0.8", (0.2, 0.0, 0.8)),
    ("N2 0.5, Ar 0.5", (0.5, 0.5, 0.0)),
    ("Ar 0.5, O2 0.5", (0.0, 0.5, 0.5)),
    ("N2 0.4, Ar 0.2, O2 0.4", (0.4, 0.2, 0.4)),
)

T_GRID = [90.0 + 0.25 * i for i in range(int((200.0 - 90.0) / 0.25) + 1)]  # K
P_GRID = [1e5 * 1.01 ** i for i in range(464)]  # Pa, 100 kPa to 10 MPa
STEPS = (1e-4, 1e-3, 1e-2)  # relative offsets of the neighbouring states
# A mixture's saturation point must lie within 0.2 % of the two-phase region
# (the searches stop far closer); a pure fluid's PLVN dew pressure can lie 0.3 %
# above its bubble pressure (the dew search looks only above the ideal dew
# pressure), so its density jump is looked for up to 1 %.
MIXTURE_STEP = 1e-3

F_P, F_T, F_LF = 0, 1, 2
F_RHO_MASS = 26
F_RHO_L, F_RHO_V = 12, 13
F_RHO_MASS_L, F_RHO_MASS_V = 8, 9


def density_difference(rec):
    rl, rv = rec[F_RHO_L], rec[F_RHO_V]
    return abs(rl - rv) / max(rl, rv)


def composition_difference(rec):
    return max(abs(rec[39 + i] - rec[59 + i]) for i in range(3))


def density_jump(n, step, rec):
    """A pure fluid's density jumps between the states a step d below and
    above the point (dense side above the pressure for PLVN, below the
    temperature for TLVN): by more than five times its change over the next
    step and by at least half the difference of the phases reported, each
    reported phase nearer the side it belongs to."""
    if any((step, m) not in n for m in (-2, -1, 1, 2)):
        return False
    dense, light = n[(step, 1)][1], n[(step, -1)][1]
    if dense < light:
        dense, light = light, dense
    jump = dense - light
    smooth = max(abs(n[(step, 2)][1] - n[(step, 1)][1]), abs(n[(step, -1)][1] - n[(step, -2)][1]))
    rl, rv = rec[F_RHO_MASS_L], rec[F_RHO_MASS_V]
    return (jump > 5.0 * smooth and jump >= 0.5 * abs(rl - rv)
            and abs(rl - dense) < abs(rl - light) and abs(rv - light) < abs(rv - dense))


def classify(z, points):
    """points: (routine, record) of successes. Returns "genuine" or "spurious" for each."""
    pure = sum(1 for f in z if f > 0.0) == 1
    sides = []  # (point, step, multiple of the step, T, P) of every neighbouring state
    for i, (routine, rec) in enumerate(points):
        T, P = rec[F_T], rec[F_P]
        for step in STEPS:
            for m in (-2, -1, 1, 2):
                if routine == "plvn":
                    sides.append((i, step, m, T, P * (1.0 + m * step)))
                else:
                    sides.append((i, step, m, T * (1.0 + m * step), P))
    low, high = vorn32.temperature_window()
    inside = [s for s in sides if low < s[3] < high]
    batch = vorn32.state_batch(z, [s[4] for s in inside], [s[3] for s in inside], check=False)
    near = [dict() for _ in points]  # (step, m) -> (phases, mass density)
    for (i, step, m, T, P), rec, st in zip(inside, batch.records, batch.status):
        if st == 0:
            lf = rec[F_LF]
            near[i][(step, m)] = ("two-phase" if 0.0 < lf < 1.0 else lf, rec[F_RHO_MASS])
    out = []
    for i, (_, rec) in enumerate(points):
        n = near[i]
        if not pure:
            # a two-phase state next to it: the point lies on, or just
            # inside, the boundary of the two-phase region
            genuine = any(v[0] == "two-phase" for (step, _), v in n.items() if step <= MIXTURE_STEP)
        else:
            genuine = any(density_jump(n, step, rec) for step in STEPS)
        out.append("genuine" if genuine else "spurious")
    return out


def scan(threshold, verbose):
    rows = []  # (fluid, routine, kind, input, rec, class)
    for name, z in FLUIDS:
        for routine, grid in (("plvn", T_GRID), ("tlvn", P_GRID)):
            for kind in ("dew", "bubble"):
                if routine == "plvn":
                    batch = vorn32.saturation_pressure_batch(z, grid, kind, check=False, method="legacy")
                else:
                    batch = vorn32.saturation_temperature_batch(z, grid, kind, check=False, method="legacy")
                points = [(routine, tuple(rec)) for rec, st in zip(batch.records, batch.status)
                          if st == 0]
                inputs = [x for x, st in zip(grid, batch.status) if st == 0]
                classes = classify(z, points)
                for x, (_, rec), c in zip(inputs, points, classes):
                    rows.append((name, routine, kind, x, rec, c))

    print("%-24s %-4s %-6s %7s %7s %12s %12s" % ("fluid", "call", "kind", "genuine", "spur.",
                                                 "min genuine", "max spurious"))
    for name, _ in FLUIDS:
        for routine in ("plvn", "tlvn"):
            for kind in ("dew", "bubble"):
                sel = [r for r in rows if r[0] == name and r[1] == routine and r[2] == kind]
                g = [density_difference(r[4]) for r in sel if r[5] == "genuine"]
                s = [density_difference(r[4]) for r in sel if r[5] == "spurious"]
                print("%-24s %-4s %-6s %7d %7d %12s %12s" % (
                    name, routine.upper(), kind, len(g), len(s),
                    "%.4g" % min(g) if g else "-", "%.4g" % max(s) if s else "-"))

    def describe(r):
        what = "T = %.2f K" % r[3] if r[1] == "plvn" else "P = %.1f kPa" % (r[3] / 1e3)
        rec = r[4]
        return ("%s %s %s %s: T %.3f K, P %.1f kPa, densities %.6g / %.6g mol/dm3 (%.3g apart), "
                "compositions %.3g apart" % (r[0], r[1].upper(), r[2], what, rec[F_T], rec[F_P] / 1e3,
                                              rec[F_RHO_L], rec[F_RHO_V], density_difference(rec),
                                              composition_difference(rec)))

    genuine = [r for r in rows if r[5] == "genuine"]
    spurious = [r for r in rows if r[5] == "spurious"]
    print()
    if spurious:
        worst = max(spurious, key=lambda r: density_difference(r[4]))
        print("largest density difference among %d spurious points: %.4g" % (
            len(spurious), density_difference(worst[4])))
        print("  " + describe(worst))
    if genuine:
        closest = min(genuine, key=lambda r: density_difference(r[4]))
        print("smallest density difference among %d genuine points: %.4g" % (
            len(genuine), density_difference(closest[4])))
        print("  " + describe(closest))
    wrong = [r for r in spurious if density_difference(r[4]) > threshold]
    wrong += [r for r in genuine if density_difference(r[4]) <= threshold]
    print("threshold %.3g: %d spurious points above it, %d genuine points at or below it" % (
        threshold, sum(1 for r in wrong if r[5] == "spurious"),
        sum(1 for r in wrong if r[5] == "genuine")))
    for r in wrong:
        print("  %s: %s" % (r[5], describe(r)))
    if verbose:
        print()
        for r in rows:
            print("%-8s %s" % (r[5], describe(r)))
    if len(genuine) < 1000:  # the scan itself went wrong: nothing to judge by
        print("only %d genuine points: the scan did not reach the saturation lines" % len(genuine))
        return 1
    return 0 if not wrong else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--threshold", type=float, default=2e-2,
                        help="relative density difference to test (default 2e-2)")
    parser.add_argument("--verbose", action="store_true", help="list every point")
    args = parser.parse_args()
    sys.exit(scan(args.threshold, args.verbose))


if __name__ == "__main__":
    main()
