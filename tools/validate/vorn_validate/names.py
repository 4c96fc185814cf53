"""What the report speaks of: the fluids of the reference file, the regions of
state, the kinds of deviation, the transport methods and the dense curves.
Plain data; nothing here calls the library."""

# Reference fluid name -> (short name used in file names, name in the report).
FLUIDS = {
    "N2": ("n2", "Nitrogen"),
    "Ar": ("ar", "Argon"),
    "O2": ("o2", "Oxygen"),
    "air_ternary": ("air", "Air (N2 0.7812, Ar 0.0093, O2 0.2095; mixture reference)"),
    "N2_O2_binary": ("n2o2", "N2-O2 (0.79, 0.21; mixture reference)"),
    "Air_pseudo_pure_Lemmon2000": ("airpp", "Air (N2 0.7812, Ar 0.0092, O2 0.2096; pseudo-pure reference)"),
}
FLUID_ORDER = tuple(FLUIDS)
PURE = ("N2", "Ar", "O2")
MIXTURES = ("air_ternary", "N2_O2_binary", "Air_pseudo_pure_Lemmon2000")

REGIONS = (
    "saturated liquid",
    "saturated vapour",
    "saturation line",
    "compressed liquid",
    "vapour",
    "supercritical (T > Tc)",
    "dilute gas",
    "two-phase split",
    "bubble point",
    "dew point",
    "molar mass",
)

# Kinds of deviation: how it is formed, its unit, its format, and the three
# bands of the summary.
KINDS = {
    "rel": ("%", "%+.2f", (1.0, 5.0, 10.0)),
    "K": ("K", "%+.3f", (0.1, 0.5, 1.0)),
    "J/mol": ("J/mol", "%+.1f", None),         # banded relative to the reference value
    "mol/mol": ("mol/mol", "%+.4f", (0.001, 0.005, 0.01)),
}

CS = "corresponding states"
KT = "kinetic theory"


def short_fluid(fluid):
    return {"air_ternary": "air", "N2_O2_binary": "N2-O2",
            "Air_pseudo_pure_Lemmon2000": "air pseudo-pure"}.get(fluid, fluid)


# The dense curves of the legacy model against the library's reference model:
# (fluid of the report, composition, lowest and highest temperature of the
# saturation curves / K, lowest temperature of the isobars / K).  The
# saturation curves stop short of the critical point (air: of the end of the
# legacy bubble line); the isobars start above the triple point.
CURVE_FLUIDS = (
    ("N2", "N2", 64.0, 125.0, 64.0),
    ("Ar", "Ar", 84.0, 149.5, 84.0),
    ("O2", "O2", 60.0, 153.0, 60.0),
    ("air_ternary", "air", 66.0, 128.0, 66.0),
)
CURVE_PRESSURES = (101325.0, 1e6, 5e6)
CURVE_POINTS = 60
ISOBAR_T_MAX = 300.0
CURVE_PANELS = ("saturation pressure", "saturated density", "saturated cp", "saturated viscosity",
                "density", "cp", "viscosity")
