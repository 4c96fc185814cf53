"""The result of one call: a `State` with its two `Phase` blocks."""

from ._library import MODELS, RECORD_FIELDS, _model, library  # noqa: F401  (MODELS: also from here)
from ._records import derived_of, state_warnings


# Routines whose record always carries both phase blocks (a saturation point:
# the phase of fraction 0 is the incipient one).
SATURATION_ROUTINES = frozenset(("tlvn", "plvn", "bubble", "dew", "tsat", "psat"))
ROUTINES = ("htvn", "thvn", "tsvn", "tlvn", "plvn", "bubble", "dew", "pq", "tq", "tsat", "psat", "ph",
            "ps", "state", "trho")

# (attribute, derived key, meaning): the properties beyond the record of a
# one-phase state (vorn_derived), None for a two-phase state.
DERIVED_ATTRIBUTES = (
    ("speed_of_sound", "speed_of_sound", "speed of sound"),
    ("joule_thomson", "joule_thomson", "Joule-Thomson coefficient (dT/dP) at constant enthalpy"),
    ("isothermal_compressibility", "isothermal_compressibility", "isothermal compressibility"),
    ("isobaric_expansivity", "isobaric_expansivity", "isobaric expansivity"),
    ("cp", "cp", "isobaric heat capacity of the system"),
    ("cv", "cv", "isochoric heat capacity of the system"),
)

# Where each value sits in the record, what it is and its unit are the
# library's record table (vorn_field_info), read once on first use; this
# package names the fields (by the table's keys) and documents its attributes.

# (attribute, record key, meaning): values of the system.
SYSTEM_FIELDS = (
    ("P", "pressure", "pressure"),
    ("T", "temperature", "temperature"),
    ("liquid_fraction", "liquid_fraction", "molar fraction of the liquid phase"),
    ("vapour_fraction", "vapour_fraction", "molar fraction of the vapour phase"),
    ("enthalpy", "mixture_enthalpy", "molar enthalpy of the system"),
    ("entropy", "mixture_entropy", "molar entropy of the system"),
    ("mass_density", "mixture_mass_density", "mass density of the system"),
    ("viscosity_cs", "mixture_viscosity_cs",
     "viscosity of the system by corresponding states (volume-weighted over the phases)"),
    ("molar_mass", "mixture_molar_mass", "molar mass of the system"),
    ("surface_tension", "surface_tension",
     "surface tension; None for a single-phase state, where it is not computed"),
    ("liquid_volume_fraction", "liquid_volume_fraction", "volume fraction of the liquid phase"),
    ("viscosity_kt", "mixture_viscosity_kt",
     "viscosity of the system by kinetic theory (volume-weighted over the phases)"),
)

# (attribute, meaning): values of one phase, at the keys "liquid_<attribute>"
# and "vapour_<attribute>" (lower case). The liquid has no cv: the record
# carries none for it.
PHASE_FIELDS = (
    ("enthalpy", "molar enthalpy"),
    ("entropy", "molar entropy"),
    ("mass_density", "mass density"),
    ("molar_volume", "molar volume"),
    ("molar_density", "molar density"),
    ("cv", "isochoric heat capacity (vapour only; None for the liquid, the record carries none)"),
    ("cp", "isobaric heat capacity"),
    ("Z", "compressibility factor P v / (R T)"),
    ("viscosity_cs", "viscosity by corresponding states"),
    ("conductivity_cs", "thermal conductivity by corresponding states"),
    ("molar_mass", "molar mass"),
    ("viscosity_kt", "viscosity by kinetic theory"),
    ("conductivity_kt", "thermal conductivity by kinetic theory"),
)
PHASE_NAMES = ("liquid", "vapour")
COMPONENTS = ("N2", "Ar", "O2")
# Keys of the composition fields: liquid_x_n2 ... vapour_y_o2.
COMPOSITION_KEYS = {"liquid": tuple("liquid_x_" + c.lower() for c in COMPONENTS),
                    "vapour": tuple("vapour_y_" + c.lower() for c in COMPONENTS)}


def phase_key(phase, attribute):
    """Record key of a phase value ("liquid", "cp" -> "liquid_cp"); None when the
    record carries no such value for that phase (the liquid's cv)."""
    if phase == "liquid" and attribute == "cv":
        return None
    return "%s_%s" % (phase, attribute.lower())


_fields = None

# Units of the record that the mass basis turns into per-kilogram units.
MASS_UNITS = {"J/mol": "J/kg", "J/(mol K)": "J/(kg K)"}
BASES = ("molar", "mass")


def check_basis(basis):
    """"molar" or "mass" (any case), as a lower-case string."""
    if isinstance(basis, str) and basis.lower() in BASES:
        return basis.lower()
    raise ValueError('basis must be "molar" or "mass", got %r' % (basis,))


def record_fields():
    """{key: (index, quantity, unit)} for every field of the record, as the
    library's record table describes it (loads the library if needed)."""
    global _fields
    if _fields is None:
        _fields = library().record_fields()
    return _fields


def field_index(key):
    """Zero-based record index of the field with this key."""
    return record_fields()[key][0]


def field_unit(key):
    """SI unit of the field with this key ("J/mol"; "1" when dimensionless)."""
    return record_fields()[key][2]


def columns():
    """Column names for Batch.column: "T", "enthalpy", "liquid.enthalpy",
    "vapour.composition.N2" ... mapped to record indexes."""
    names = {name: field_index(key) for name, key, _ in SYSTEM_FIELDS}
    for phase in PHASE_NAMES:
        for name, _ in PHASE_FIELDS:
            key = phase_key(phase, name)
            if key is not None:
                names[phase + "." + name] = field_index(key)
        for component, key in zip(COMPONENTS, COMPOSITION_KEYS[phase]):
            names["%s.composition.%s" % (phase, component)] = field_index(key)
    return names


class _RecordValue:
    """A read-only attribute that reads one record field by its key. Its
    documentation is the meaning with the unit from the record table."""

    __slots__ = ("__name__", "_key_of", "_meaning")

    def __init__(self, name, key_of, meaning):
        self.__name__ = name
        self._key_of = key_of  # owner instance -> record key, or None
        self._meaning = meaning[0].upper() + meaning[1:]

    def __get__(self, obj, owner=None):
        if obj is None:
            return self
        key = self._key_of(obj)
        if key is None:
            return None
        value = obj._record[field_index(key)]
        if obj.basis == "mass" and field_unit(key) in MASS_UNITS:
            value /= obj._record[field_index(obj._molar_mass_key)]
        return value

    def __set__(self, obj, value):
        raise AttributeError("can't set attribute %r" % self.__name__)

    @property
    def __doc__(self):
        try:
            key = self._key_of(None)
            unit = field_unit(key) if key is not None else None
        except Exception:  # the library is not loadable: the meaning alone
            unit = None
        return self._meaning if unit is None else "%s [%s]" % (self._meaning, unit)


def phases_present(record, routine):
    """(liquid present, vapour present) for a record written by `routine`.

    A state found at given T and P, h or s fills the block of each phase
    present: the liquid block unless the liquid fraction is exactly 0, the
    vapour block unless it is exactly 1.  A saturation point fills both.
    """
    if routine in SATURATION_ROUTINES:
        return True, True
    liquid_fraction = record[field_index("liquid_fraction")]
    return liquid_fraction != 0.0, liquid_fraction != 1.0


class Phase:
    """One phase of a `State`: the liquid or the vapour block of the record.

    Attributes (units in brackets) -- see also the class's properties:
      name             "liquid" or "vapour"
      fraction         molar fraction of this phase in the system [mol/mol]
      incipient        True for the phase of fraction 0 at a saturation point
                       (the first bubble of vapour at a bubble point, the first
                       drop of liquid at a dew point)
      composition      mole fractions (N2, Ar, O2) [mol/mol]
      enthalpy [J/mol], entropy [J/(mol K)], mass_density [kg/m3],
      molar_volume [dm3/mol], molar_density [mol/dm3], cv and cp [J/(mol K)]
      (cv is None for the liquid), Z [1], viscosity_cs and viscosity_kt [Pa s],
      conductivity_cs and conductivity_kt [W/(m K)], molar_mass [kg/mol]
    (_cs: corresponding states, _kt: kinetic theory); viscosity and
      conductivity: the method the validation report recommends for the
      phase (`recommended_transport`: kinetic theory for the liquid,
      corresponding states for the vapour; on the reference model
      corresponding states for both, the fields that hold its own
      transport).
    """

    __slots__ = ("name", "fraction", "incipient", "_record", "basis", "_molar_mass_key", "model")

    def __init__(self, record, name, fraction, incipient, basis="molar", model="legacy"):
        self.model = model
        self._record = record
        self.name = name
        self.fraction = fraction
        self.incipient = incipient
        self.basis = basis  # "mass": enthalpy, entropy, cp, cv per kilogram of this phase
        self._molar_mass_key = phase_key(name, "molar_mass")

    @property
    def recommended_transport(self):
        """The names of this phase's viscosity and thermal conductivity by the
        method the validation report recommends for it, a dict: for the
        liquid kinetic theory ({"viscosity": "viscosity_kt", "conductivity":
        "conductivity_kt"}; the liquid viscosity by corresponding states is
        20 to 44 % low in the cold liquid), for the vapour corresponding
        states ("viscosity_cs", "conductivity_cs"); on the reference model
        "viscosity_cs" and "conductivity_cs" for both phases (its own
        transport; the kinetic-theory fields are the legacy method there)."""
        suffix = "_kt" if self.name == "liquid" and self.model == "legacy" else "_cs"
        return {"viscosity": "viscosity" + suffix, "conductivity": "conductivity" + suffix}

    @property
    def viscosity(self):
        """The viscosity [Pa s] by the recommended method for this phase
        (`recommended_transport`): viscosity_kt for the liquid, viscosity_cs
        for the vapour."""
        return getattr(self, self.recommended_transport["viscosity"])

    @property
    def conductivity(self):
        """The thermal conductivity [W/(m K)] by the recommended method for
        this phase: conductivity_kt for the liquid, conductivity_cs for the
        vapour."""
        return getattr(self, self.recommended_transport["conductivity"])

    @property
    def composition(self):
        """Mole fractions of nitrogen, argon, oxygen [mol/mol] (a tuple)."""
        return tuple(self._record[field_index(key)] for key in COMPOSITION_KEYS[self.name])

    def as_dict(self):
        """The phase's values as a plain dict (attribute name -> value)."""
        values = {"fraction": self.fraction, "incipient": self.incipient,
                  "composition": self.composition}
        for name, _ in PHASE_FIELDS:
            values[name] = getattr(self, name)
        return values

    def _summary(self):
        letter = "x" if self.name == "liquid" else "y"
        method = self.recommended_transport["viscosity"][-2:]  # the recommended one: "kt", "cs"
        return ("%s=(%s), h=%.6g J/mol, s=%.6g J/(mol K), rho=%.6g kg/m3, cp=%.6g J/(mol K), "
                "Z=%.6g, eta_%s=%.6g Pa s, lambda_%s=%.6g W/(m K)"
                % (letter, ", ".join("%.6g" % v for v in self.composition), self.enthalpy,
                   self.entropy, self.mass_density, self.cp, self.Z, method, self.viscosity,
                   method, self.conductivity))

    def __repr__(self):
        label = self.name + (" (incipient)" if self.incipient else "")
        return "<vorn32.Phase %s: %s>" % (label, self._summary())


def _phase_key_of(name):
    # The documentation names the vapour's unit (the same for both phases).
    return lambda phase: phase_key("vapour" if phase is None else phase.name, name)


for _name, _meaning in PHASE_FIELDS:
    setattr(Phase, _name, _RecordValue(_name, _phase_key_of(_name), _meaning))
del _name, _meaning


class State:
    """The state that one call of the library returned.

    System values (units in brackets):
      P [Pa], T [K], liquid_fraction and vapour_fraction [mol/mol],
      enthalpy [J/mol], entropy [J/(mol K)], mass_density [kg/m3],
      viscosity_cs and viscosity_kt [Pa s] (volume-weighted over the phases),
      molar_mass [kg/mol], liquid_volume_fraction [m3/m3],
      surface_tension [N/m] (None for a single-phase state).
    Phases:
      liquid, vapour   `Phase` objects, or None for a phase that is absent.
                       A state at given T and P, h or s has the phases that
                       are present; a saturation point (saturation_temperature,
                       saturation_pressure, bubble, dew) always has both, the
                       phase of fraction 0 marked `incipient`.
      incipient        the incipient `Phase` of a saturation point, else None
      phases           the phases present, liquid first (a tuple)
    Basis:
      basis            "molar" (the units above) or "mass" (enthalpies in
                       J/kg, entropies and heat capacities in J/(kg K));
                       `with_basis("mass")` gives the state on that basis
    Raw data:
      record           the 80 values of the record (a tuple; index n - 1 is
                       field n, as the header's VORN_FIELD_* indexes)
      routine          the C routine that computed it ("htvn", "thvn", "tsvn",
                       "tlvn", "plvn", "bubble", "dew", "state", "trho" ...)
      model            the model it was computed on ("legacy", "reference")
    Derived properties of a one-phase state (vorn_derived on the state's
    model, computed on first use; None for a two-phase state):
      speed_of_sound [m/s], joule_thomson [K/Pa], isothermal_compressibility
      [1/Pa], isobaric_expansivity [1/K], cp and cv of the system [J/(mol K)]
      status           the status code (0, except on a state attached to a
                       VornError)
      warnings         names of the library's warnings of the record (a
                       tuple; () when the state is sound); the single-state
                       calls also issue a `VornWarning` for them
    """

    __slots__ = ("_record", "routine", "status", "liquid", "vapour", "_warnings", "model", "_derived", "basis",
                 "_molar_mass_key")

    def __init__(self, record, routine, status=0, basis="molar", model="legacy"):
        record = tuple(float(v) for v in record)
        if len(record) != RECORD_FIELDS:
            raise ValueError("a record has %d values, not %d" % (RECORD_FIELDS, len(record)))
        if routine not in ROUTINES:
            raise ValueError("unknown routine %r (one of %s)" % (routine, ", ".join(ROUTINES)))
        self._record = record
        self.routine = routine
        self.status = int(status)
        self.model = _model(model)
        self._warnings = None
        self._derived = None
        self.basis = check_basis(basis)
        self._molar_mass_key = "mixture_molar_mass"
        has_liquid, has_vapour = phases_present(record, routine)
        saturation = routine in SATURATION_ROUTINES
        liquid_fraction = record[field_index("liquid_fraction")]
        vapour_fraction = record[field_index("vapour_fraction")]
        self.liquid = (Phase(record, "liquid", liquid_fraction, saturation and liquid_fraction == 0.0,
                             self.basis, self.model) if has_liquid else None)
        self.vapour = (Phase(record, "vapour", vapour_fraction, saturation and liquid_fraction == 1.0,
                             self.basis, self.model) if has_vapour else None)

    def with_basis(self, basis):
        """The same state on the basis "molar" (the record's units: J/mol,
        J/(mol K)) or "mass" (enthalpies in J/kg, entropies and heat
        capacities in J/(kg K), each phase's divided by its own molar mass,
        the system's by the system's, as the command line's --basis mass).
        `record` stays the raw record on either basis."""
        result = State(self._record, self.routine, self.status, basis, self.model)
        result._warnings = self._warnings
        return result

    @property
    def record(self):
        """The raw record: 80 floats, index n - 1 holding field n."""
        return self._record

    @property
    def warnings(self):
        """The names of the library's physical-validity warnings of this
        state (`vorn_record_warnings`; `vorn_bubble_dew_warnings` for the
        routines "bubble" and "dew"), a tuple: () for a sound state, e.g.
        ("impossible_heat_capacity", "below_triple_point") for air at 43 K.
        The table in docs/routines.md says what each means."""
        if self._warnings is None:
            self._warnings = state_warnings(self._record, self.routine, self.model)
        return self._warnings

    @property
    def phases(self):
        """The phases present, liquid first (a tuple of `Phase`)."""
        return tuple(p for p in (self.liquid, self.vapour) if p is not None)

    @property
    def incipient(self):
        """The incipient phase of a saturation point (a `Phase`), else None."""
        for phase in self.phases:
            if phase.incipient:
                return phase
        return None

    @property
    def two_phase(self):
        """True when both phases are present."""
        return self.liquid is not None and self.vapour is not None

    @property
    def derived(self):
        """The derived properties as a dict (key -> value, SI units), None for
        a two-phase state; computed once, on first use."""
        if self._derived is None:
            self._derived = derived_of(self._record, self.model)
        return self._derived or None

    def as_dict(self):
        """The state as plain dicts and floats (phases absent are None)."""
        values = {"routine": self.routine, "status": self.status}
        for name, _, _ in SYSTEM_FIELDS:
            values[name] = getattr(self, name)
        values["liquid"] = self.liquid.as_dict() if self.liquid is not None else None
        values["vapour"] = self.vapour.as_dict() if self.vapour is not None else None
        return values

    def __repr__(self):
        if self.liquid is not None and self.vapour is not None:
            if self.incipient is not None:
                region = "saturated %s" % ("liquid" if self.incipient.name == "vapour" else "vapour")
            else:
                region = "two-phase"
        else:
            region = "liquid" if self.liquid is not None else "vapour"
        lines = ["<vorn32.State from %s: T=%.6g K, P=%.6g Pa, %s, liquid fraction %.6g"
                 % (self.routine, self.T, self.P, region, self.liquid_fraction)]
        lines.append("  system: h=%.6g J/mol, s=%.6g J/(mol K), rho=%.6g kg/m3, M=%.6g kg/mol"
                     % (self.enthalpy, self.entropy, self.mass_density, self.molar_mass)
                     + ("" if self.surface_tension is None
                        else ", sigma=%.6g N/m" % self.surface_tension))
        for phase in (self.liquid, self.vapour):
            if phase is not None:
                label = phase.name + (" (incipient)" if phase.incipient else "")
                lines.append("  %s: %s" % (label, phase._summary()))
        if self.status:
            lines.append("  status %d" % self.status)
        return "\n".join(lines) + ">"


for _name, _key, _meaning in SYSTEM_FIELDS:
    if _name != "surface_tension":
        setattr(State, _name, _RecordValue(_name, (lambda key: lambda state: key)(_key), _meaning))
del _name, _key, _meaning


def _surface_tension(self):
    index = field_index("surface_tension")
    return self._record[index] if (self.liquid is not None and self.vapour is not None) else None


State.surface_tension = property(
    _surface_tension, doc="Surface tension [N/m]; None for a single-phase state")



def _derived_value(key):
    def get(self):
        values = self.derived
        return None if values is None else values[key]
    return get


for _name, _key, _meaning in DERIVED_ATTRIBUTES:
    setattr(State, _name, property(_derived_value(_key),
                                   doc="%s%s; None for a two-phase state (vorn_derived)"
                                   % (_meaning[0].upper(), _meaning[1:],)))
del _name, _key, _meaning
