"""The compared properties: for each quantity of the reference file, its
label, unit and kind of deviation, and where the model's value is read from a
result of the library (a function of the result, called by compute)."""

from .names import CS, KT


class Quantity:
    """One compared property: its label, unit, kind of deviation and where the
    model's value comes from (a function of the model result)."""

    def __init__(self, label, unit, kind, region, value, method=None, weak=False):
        self.label = label
        self.unit = unit
        self.kind = kind
        self.region = region
        self.value = value
        self.method = method
        self.weak = weak

    @property
    def name(self):
        return self.label + (" (%s)" % self.method if self.method else "")


def phase_of(result, name):
    return result.liquid if name == "liquid" else result.vapour


def phase_value(name, attribute):
    return lambda r: getattr(phase_of(r, name), attribute)


def transport(label, unit, region, phase, attribute, weak=False):
    """The corresponding-states and the kinetic-theory value of a transport property."""
    return [Quantity(label, unit, "rel", region, phase_value(phase, attribute + "_cs"), CS, weak),
            Quantity(label, unit, "rel", region, phase_value(phase, attribute + "_kt"), KT, weak)]


def saturation_quantities():
    """Properties of a pure fluid's saturation state (a model result with both phases)."""
    q = {
        "p_sat": [Quantity("vapour pressure", "Pa", "rel", "saturation line", lambda r: r.P)],
        "T_sat": [Quantity("saturation temperature", "K", "K", "saturation line", lambda r: r.T)],
        "rhomolar_liq": [Quantity("density", "mol/dm3", "rel", "saturated liquid",
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("density", "mol/dm3", "rel", "saturated vapour",
                                  phase_value("vapour", "molar_density"))],
        "h_vap": [Quantity("enthalpy of vaporisation", "J/mol", "J/mol", "saturation line",
                           lambda r: r.vapour.enthalpy - r.liquid.enthalpy)],
        "cpmolar_liq": [Quantity("cp", "J/(mol K)", "rel", "saturated liquid", phase_value("liquid", "cp"))],
        "cpmolar_vap": [Quantity("cp", "J/(mol K)", "rel", "saturated vapour", phase_value("vapour", "cp"))],
        "viscosity_liq": transport("viscosity", "Pa s", "saturated liquid", "liquid", "viscosity"),
        "viscosity_vap": transport("viscosity", "Pa s", "saturated vapour", "vapour", "viscosity"),
        "conductivity_liq": transport("thermal conductivity", "W/(m K)", "saturated liquid", "liquid",
                                      "conductivity"),
        "conductivity_vap": transport("thermal conductivity", "W/(m K)", "saturated vapour", "vapour",
                                      "conductivity"),
        "surface_tension": [Quantity("surface tension", "N/m", "rel", "saturation line",
                                     lambda r: r.surface_tension)],
    }
    return q


def single_phase_quantities(region, weak_transport):
    """Properties of a single-phase state at T and P (the model result and the
    phase present in it)."""
    def present(attribute):
        return lambda r: getattr(r.phases[0], attribute)
    q = {
        "rhomolar": [Quantity("density", "mol/dm3", "rel", region, present("molar_density"))],
        "rhomass": [Quantity("mass density", "kg/m3", "rel", region, present("mass_density"))],
        "cpmolar": [Quantity("cp", "J/(mol K)", "rel", region, present("cp"))],
        "cvmolar": [Quantity("cv", "J/(mol K)", "rel", region, present("cv"))],
        "Z": [Quantity("compressibility factor", "1", "rel", region, present("Z"))],
    }
    for key in ("viscosity", "viscosity_mixrule_approx"):
        q[key] = [Quantity("viscosity", "Pa s", "rel", region, present("viscosity_cs"), CS,
                           weak_transport or key.endswith("approx")),
                  Quantity("viscosity", "Pa s", "rel", region, present("viscosity_kt"), KT,
                           weak_transport or key.endswith("approx"))]
    for key in ("conductivity", "conductivity_mixrule_approx"):
        q[key] = [Quantity("thermal conductivity", "W/(m K)", "rel", region, present("conductivity_cs"),
                           CS, key.endswith("approx")),
                  Quantity("thermal conductivity", "W/(m K)", "rel", region, present("conductivity_kt"),
                           KT, key.endswith("approx"))]
    return q


def saturation_point_quantities(region, incipient):
    """Bubble or dew point of a mixture: temperature or pressure, densities and
    the incipient phase's composition."""
    letter = "y" if incipient == "vapour" else "x"
    q = {
        "T_bubble": [Quantity("temperature", "K", "K", region, lambda r: r.T)],
        "T_dew": [Quantity("temperature", "K", "K", region, lambda r: r.T)],
        "p_bubble": [Quantity("pressure", "Pa", "rel", region, lambda r: r.P)],
        "p_dew": [Quantity("pressure", "Pa", "rel", region, lambda r: r.P)],
        "rhomolar_liq": [Quantity("liquid density", "mol/dm3", "rel", region,
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("vapour density", "mol/dm3", "rel", region,
                                  phase_value("vapour", "molar_density"))],
    }
    for i, component in enumerate(("N2", "Ar", "O2")):
        key = "%s_incipient_%s_%s" % (letter, "vap" if incipient == "vapour" else "liq", component)
        q[key] = [Quantity("incipient %s %s" % (letter, component), "mol/mol", "mol/mol", region,
                           (lambda i: lambda r: phase_of(r, incipient).composition[i])(i))]
    return q


def two_phase_quantities():
    region = "two-phase split"
    q = {
        "vapour_fraction_molar": [Quantity("vapour fraction", "mol/mol", "mol/mol", region,
                                           lambda r: r.vapour_fraction)],
        "rhomolar_bulk": [Quantity("overall density", "mol/dm3", "rel", region,
                                   lambda r: r.mass_density / r.molar_mass / 1000.0)],
        "rhomolar_liq": [Quantity("liquid density", "mol/dm3", "rel", region,
                                  phase_value("liquid", "molar_density"))],
        "rhomolar_vap": [Quantity("vapour density", "mol/dm3", "rel", region,
                                  phase_value("vapour", "molar_density"))],
    }
    for i, component in enumerate(("N2", "Ar", "O2")):
        q["x_liq_" + component] = [Quantity("liquid x %s" % component, "mol/mol", "mol/mol", region,
                                            (lambda i: lambda r: r.liquid.composition[i])(i))]
        q["y_vap_" + component] = [Quantity("vapour y %s" % component, "mol/mol", "mol/mol", region,
                                            (lambda i: lambda r: r.vapour.composition[i])(i))]
    return q


ENTHALPY_DIFFERENCE = "hmolar_minus_h(300K,101325Pa)"

# Reference cases that are not property values of a state the model can be
# put in, with the reason given in the report.
NOT_COMPUTED = {
    "mix_const": "constants of the reference mixture model (reducing values, gas constant)",
    "ppair_const": "names of the reference models",
    "pure_crit": "critical points: the library has no routine that returns one",
    "mix_critical": "critical points of mixtures: the library has no routine that returns one",
    "mix_envelope": "cricondentherm and cricondenbar: the library has no phase-envelope routine",
    "pure_check": "a self-check of the reference library",
    "mix_probe": "round trips of the reference library's own flash routines; their values repeat "
                 "other rows (the two-phase split, the bubble and dew points); those at a vapour "
                 "fraction of one half are compared",
}
NOT_COMPUTED_QUANTITIES = {
    "speed_of_sound": "the record carries no speed of sound",
    "gas_constant": "the library's gas constant is not part of its public interface",
    "T_triple": "not a model output; used below as the lower limit of use",
    "phase": "a label; the phase the model finds is shown in the tables",
    "status": "a status row of the reference file",
}
