# Written by scripts/gen-bindings.py from the library's tables (vorn_status_info,
# vorn_warning_name, vorn_warning_message): do not edit. The test
# bindings.generated fails when this file differs from what the script writes.
"""The library's status codes and warning bits by name, and their texts."""

import enum


class Status(enum.IntEnum):
    """Status codes of the library (the header's VORN_* codes without the prefix)."""

    OK = 0
    INVALID_INPUT = 1
    NOT_BRACKETED = 2
    EVALUATION_LIMIT = 3
    TSAT_ESTIMATE = 4
    TSAT_BRACKETING = 5
    SAT_NOT_CONVERGED = 6
    SAT_TRIVIAL = 7
    NOT_FINITE = 8
    TARGET_NOT_MET = 9
    FRACTION_NOT_BRACKETED = 11
    FRACTION_NOT_CONVERGED = 12
    FRACTION_JUMP = 13
    MODEL_NOT_AVAILABLE = 14
    MODEL_NOT_CONVERGED = 15
    TWO_PHASE = 16
    NO_LIQUID_ROOT = 56
    NO_VAPOUR_ROOT = 57
    FLASH_NOT_CONVERGED = 58
    TSAT_REFINEMENT = 65
    PSAT_FAILED = 66
    NEWTON_NOT_CONVERGED = 80
    NEWTON_OUTSIDE_RANGE = 81
    NEWTON_TRIVIAL = 82


# The library's text of each status code (vorn_status_message).
STATUS_MESSAGES = {
    Status.OK:
        "success",
    Status.INVALID_INPUT:
        "invalid input: an argument is not finite or outside its domain",
    Status.NOT_BRACKETED:
        "the target enthalpy or entropy is not bracketed by 63.15 K to 373.15 K",
    Status.EVALUATION_LIMIT:
        "evaluation limit of the temperature search reached",
    Status.TSAT_ESTIMATE:
        "the first saturation-temperature estimate did not settle in 100 iterations",
    Status.TSAT_BRACKETING:
        "20 bracketing passes of the saturation-temperature search without success",
    Status.SAT_NOT_CONVERGED:
        "the saturation search ended after 100 bisections without meeting its "
        "tolerance (no saturation point of the model in 64.15 K to 373.15 K, or it "
        "could not be resolved)",
    Status.SAT_TRIVIAL:
        "no saturation state: the two phases came out identical",
    Status.NOT_FINITE:
        "the result is not finite: the state lies outside what the model can represent",
    Status.TARGET_NOT_MET:
        "target not met: the state found does not have the enthalpy or entropy asked "
        "for",
    Status.FRACTION_NOT_BRACKETED:
        "no bracket of the vapour fraction: the saturation routines found neither "
        "point, or the flash did not reach the vapour fraction asked for",
    Status.FRACTION_NOT_CONVERGED:
        "no state with the vapour fraction asked for: the search did not converge in "
        "200 evaluations",
    Status.FRACTION_JUMP:
        "no state with the vapour fraction asked for: the flash's vapour fraction "
        "jumps across it",
    Status.MODEL_NOT_AVAILABLE:
        "not available on this model",
    Status.MODEL_NOT_CONVERGED:
        "the model's solver did not converge (no density root of a phase, no phase "
        "equilibrium, or no pressure with the density asked for)",
    Status.TWO_PHASE:
        "the state has two phases: the derived properties are those of one phase",
    Status.NO_LIQUID_ROOT:
        "no liquid-side density root",
    Status.NO_VAPOUR_ROOT:
        "no vapour-side density root",
    Status.FLASH_NOT_CONVERGED:
        "isothermal flash: 20 passes without convergence",
    Status.TSAT_REFINEMENT:
        "saturation-temperature refinement did not converge (or found identical "
        "phases)",
    Status.PSAT_FAILED:
        "saturation-pressure search failed (pass limit, flash failure, identical "
        "phases, or no dew pressure within 300 kPa of the ideal one)",
    Status.NEWTON_NOT_CONVERGED:
        "Newton solver: 100 steps without residuals of 1e-12 (or a singular system)",
    Status.NEWTON_OUTSIDE_RANGE:
        "Newton saturation solver: the saturation point lies outside the equation of "
        "state's temperature window (or outside 1 Pa to 20 MPa); vorn_ph/vorn_ps: the "
        "enthalpy or entropy lies outside 63.15..373.15 K at that pressure",
    Status.NEWTON_TRIVIAL:
        "Newton solver: the point found has two identical phases (or the vapour denser"
        " than the liquid): no saturation state there",
}

# (bit, name, message) of every warning bit of a record, in bit order.
WARNINGS = (
    (1, "impossible_heat_capacity",
     "thermodynamically impossible state: a phase with cp <= 0, or a vapour with cv <="
     " 0 or cp < cv; the equation of state is extrapolated far outside its data and "
     "the caloric values of this state are meaningless"),
    (2, "below_triple_point",
     "the temperature lies below the lowest triple point of the components in the "
     "liquid (N2 63.15 K, Ar 83.81 K, O2 54.36 K): the liquid would be solid, and the "
     "liquid values are an extrapolation of the model"),
    (4, "composition_out_of_range",
     "a mole fraction of a phase lies outside [0, 1]: the phase compositions are not a"
     " physical mixture (a feed that does not sum to 1, or a saturation search that "
     "ended off the composition range)"),
    (8, "near_critical",
     "the two phases' molar densities agree within 5 %: the state is close to a "
     "critical point, where the model's phase split and properties are poorly "
     "determined"),
    (16, "inverted_phases",
     "the vapour is denser (kg/m3) than the liquid: the phases are not a physical "
     "vapour-liquid pair"),
    (32, "incipient_not_normalised",
     "the incipient phase's mole fractions do not sum to 1 within 1e-6 (the saturation"
     " search's residual): normalise that composition before using it as a feed"),
    (64, "liquid_cp_inaccurate",
     "the liquid's heat capacity lies outside the model's validated accuracy (more "
     "than 10 % from the reference equations: cold oxygen- or argon-rich liquid, e.g. "
     "O2 +35 % at 80 K, Ar +20 % at 87.3 K; nitrogen-rich liquid below about 80 K, "
     "e.g. air -11 % at 78.8 K): the liquid cp and the cold liquid's enthalpy and "
     "entropy differences are off by as much; use the reference model "
     "(VORN_MODEL_REFERENCE) for them"),
    (128, "kvalue_high_pressure",
     "a bubble or dew point of the K-value correlation alone (BUBBLE, DEW, "
     "vorn_bubble, vorn_dew) above 1.9 MPa, where it departs from the "
     "equation-of-state saturation routines by more than 0.1 K (air's bubble point "
     "0.39 K low at 3 MPa) and vorn_dew can fail: use vorn_tsat at a pressure or "
     "vorn_psat at a temperature"),
)

# The name of each warning bit (vorn_warning_name).
WARNING_NAMES = {bit: name for bit, name, _ in WARNINGS}
