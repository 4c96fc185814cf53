"""One property by name in one line: `props("H", T=80, P="1atm", z="air")`."""

from . import _calls
from ._status import InvalidInputError
from ._state import (COMPONENTS, COMPOSITION_KEYS, MASS_UNITS, PHASE_FIELDS, PHASE_NAMES, SYSTEM_FIELDS,
                     check_basis, field_index, field_unit, phase_key, record_fields)

# Short names of the system's values (any case): what each stands for.
ALIASES = {
    "h": "enthalpy", "s": "entropy", "d": "mass_density", "rho": "mass_density", "q": "vapour_fraction",
    "m": "molar_mass", "sigma": "surface_tension",
}

# The pairs of inputs and the call each makes: (sorted input names) -> call.
_CALLS = {
    ("p", "t"): lambda z, v, o: _calls.state(z, v["p"], v["t"], **o),
    ("h", "p"): lambda z, v, o: _calls.from_enthalpy(z, v["p"], v["h"], **o),
    ("p", "s"): lambda z, v, o: _calls.from_entropy(z, v["p"], v["s"], **o),
    ("p", "q"): lambda z, v, o: _calls.state_at_vapour_fraction(z, v["q"], P=v["p"], **o),
    ("q", "t"): lambda z, v, o: _calls.state_at_vapour_fraction(z, v["q"], T=v["t"], **o),
}


def _derived(state):
    """Values formed from the record: per kilogram and per mole of the
    system, the molar density, the latent heat of a two-phase state."""
    values = {}
    M = state.molar_mass
    molar = state.with_basis("molar")
    for name in ("enthalpy", "entropy"):
        values[name + "_molar"] = getattr(molar, name)
        values[name + "_mass"] = getattr(molar, name) / M
    values["hmolar"], values["hmass"] = values["enthalpy_molar"], values["enthalpy_mass"]
    values["smolar"], values["smass"] = values["entropy_molar"], values["entropy_mass"]
    values["molar_density"] = values["dmolar"] = state.mass_density / M / 1000.0  # mol/dm3
    values["dmass"] = state.mass_density
    if state.liquid is not None and state.vapour is not None:
        values["latent_heat"] = molar.vapour.enthalpy - molar.liquid.enthalpy  # J/mol
    return values


def names():
    """Every name `props` knows, lower case: the record's keys
    ("mixture_enthalpy", "liquid_cp", "vapour_y_o2"), the State's attributes
    ("t", "enthalpy", "liquid.cp", "vapour.composition.o2"), the short names
    (h, s, d, q, m, sigma) and the derived values (hmass, smolar, dmolar,
    latent_heat, ...)."""
    out = set(k.lower() for k in record_fields()) | set(ALIASES)
    out |= set(name.lower() for name, _, _ in SYSTEM_FIELDS)
    for phase in PHASE_NAMES:
        out |= set("%s.%s" % (phase, name.lower()) for name, _ in PHASE_FIELDS)
        out |= set("%s.composition.%s" % (phase, c.lower()) for c in COMPONENTS)
    out |= {"enthalpy_molar", "enthalpy_mass", "entropy_molar", "entropy_mass", "hmolar", "hmass",
            "smolar", "smass", "molar_density", "dmolar", "dmass", "latent_heat"}
    return sorted(out)


def _value(state, name, basis):
    key = name.lower()
    key = ALIASES.get(key, key)
    lower = {k.lower(): k for k in record_fields()}
    # A record key: on the mass basis divided by its phase's (the system's) molar mass.
    if key in lower:
        record_key = lower[key]
        value = state.record[field_index(record_key)]
        phase = record_key.split("_", 1)[0]
        present = {"liquid": state.liquid, "vapour": state.vapour}
        if phase in present and present[phase] is None:
            return None
        if record_key == "surface_tension" and not state.two_phase:
            return None
        if basis == "mass" and field_unit(record_key) in MASS_UNITS:
            mass_key = phase_key(phase, "molar_mass") if phase in present else "mixture_molar_mass"
            value /= state.record[field_index(mass_key)]
        return value
    on_basis = state.with_basis(basis)
    for attribute, _, _ in SYSTEM_FIELDS:
        if key == attribute.lower():
            return getattr(on_basis, attribute)
    if key.startswith(PHASE_NAMES) and "." in key:
        phase_name, rest = key.split(".", 1)
        phase = getattr(on_basis, phase_name)
        if phase is None:
            return None
        if rest.startswith("composition."):
            component = rest.split(".", 1)[1]
            for i, c in enumerate(COMPONENTS):
                if c.lower() == component:
                    return phase.composition[i]
        for attribute, _ in PHASE_FIELDS:
            if rest == attribute.lower():
                return getattr(phase, attribute)
    derived = _derived(state)
    if key in derived:
        return derived[key]
    raise InvalidInputError("unknown property %r (props.names() lists them: the record's keys such as "
                            "mixture_enthalpy or liquid_cp, the State's attributes such as T, enthalpy "
                            "or liquid.cp, and H, S, D, Q, M, Hmass, Smolar, Dmolar, latent_heat)" % (name,))


def props(output, *, z="air", basis="molar", method=None, raw=False, **inputs):
    """One property of the state given by two inputs, in one line:

    >>> vorn32.props("H", T=80, P="1atm", z="air")          # J/mol
    >>> vorn32.props("liquid.cp", T="-190C", P="5 bar", z="N2", basis="mass")   # J/(kg K)
    >>> vorn32.props(["T", "Q"], P=101325, H="100 kJ/kg")  # several at once: a tuple

    output  a name or a sequence of names, in any case: the record's keys
            (mixture_enthalpy, liquid_cp, vapour_y_o2 ...), the `State`'s
            attributes (T, P, enthalpy, liquid_fraction, liquid.cp,
            vapour.composition.O2 ...), the short names H, S, D (mass
            density), Q (vapour fraction), M (molar mass), sigma, and the
            derived values Hmolar, Hmass, Smolar, Smass, Dmolar, Dmass,
            latent_heat (vapour minus liquid enthalpy of a two-phase state);
            `props.names()` lists them.
    inputs  two of T, P, H, S, Q (any case): T and P (HTVN), P and H (THVN),
            P and S (TSVN), P and Q or T and Q (the state at a vapour
            fraction); numbers in SI, strings with units ("1atm", "-190C",
            "5 kJ/kg") or pint quantities.
    z       the composition, as for `state`.
    basis   "molar" (J/mol, J/(mol K)) or "mass" (J/kg, J/(kg K)) for
            enthalpies, entropies and heat capacities.
    method  for P and H, P and S: "legacy" (the default) or "newton".

    A value that does not exist (a phase that is absent, the surface tension
    of one phase) is None. Errors are those of the calls: InvalidInputError,
    VornError, with a VornWarning for a state the library flags.
    """
    given = {}
    for name, value in inputs.items():
        key = name.lower()
        if key not in ("t", "p", "h", "s", "q"):
            raise InvalidInputError("props takes two of T, P, H, S, Q as inputs, not %r" % (name,))
        if key in given:
            raise InvalidInputError("%s given twice" % (name,))
        given[key] = value
    pair = tuple(sorted(given))
    if pair not in _CALLS:
        raise InvalidInputError("props needs T and P, P and H, P and S, P and Q, or T and Q; got %s"
                                % (", ".join(inputs) or "none"))
    basis = check_basis(basis)
    options = {"raw": raw}
    if method is not None:
        if pair not in (("h", "p"), ("p", "s")):
            raise InvalidInputError("method is for P and H or P and S")
        options["method"] = method
    state = _CALLS[pair](z, given, options)
    if isinstance(output, str):
        return _value(state, output, basis)
    return tuple(_value(state, name, basis) for name in output)


props.names = names
