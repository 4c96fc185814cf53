"""The result of one call: a `State` with its two `Phase` blocks."""

RECORD_FIELDS = 80

# Routines whose record always carries both phase blocks (a saturation point:
# the phase of fraction 0 is the incipient one).
SATURATION_ROUTINES = frozenset(("tlvn", "plvn", "bubble", "dew"))
ROUTINES = ("htvn", "thvn", "tsvn", "tlvn", "plvn", "bubble", "dew")

# (attribute, zero-based record index, unit, meaning): values of the system.
SYSTEM_FIELDS = (
    ("P", 0, "Pa", "pressure"),
    ("T", 1, "K", "temperature"),
    ("liquid_fraction", 2, "mol/mol", "molar fraction of the liquid phase"),
    ("vapour_fraction", 3, "mol/mol", "molar fraction of the vapour phase"),
    ("enthalpy", 24, "J/mol", "molar enthalpy of the system"),
    ("entropy", 25, "J/(mol K)", "molar entropy of the system"),
    ("mass_density", 26, "kg/m3", "mass density of the system"),
    ("viscosity_cs", 27, "Pa s",
     "viscosity of the system by corresponding states (volume-weighted over the phases)"),
    ("molar_mass", 28, "kg/mol", "molar mass of the system"),
    ("surface_tension", 29, "N/m",
     "surface tension; None for a single-phase state, where it is not computed"),
    ("liquid_volume_fraction", 32, "m3/m3", "volume fraction of the liquid phase"),
    ("viscosity_kt", 38, "Pa s",
     "viscosity of the system by kinetic theory (volume-weighted over the phases)"),
)

# (attribute, liquid index, vapour index, unit, meaning): values of one phase.
# None as an index: the record carries no such value for that phase.
PHASE_FIELDS = (
    ("enthalpy", 4, 5, "J/mol", "molar enthalpy"),
    ("entropy", 6, 7, "J/(mol K)", "molar entropy"),
    ("mass_density", 8, 9, "kg/m3", "mass density"),
    ("molar_volume", 10, 11, "dm3/mol", "molar volume"),
    ("molar_density", 12, 13, "mol/dm3", "molar density"),
    ("cv", None, 15, "J/(mol K)",
     "isochoric heat capacity (vapour only; None for the liquid, the record carries none)"),
    ("cp", 16, 17, "J/(mol K)", "isobaric heat capacity"),
    ("Z", 18, 19, "1", "compressibility factor P v / (R T)"),
    ("viscosity_cs", 20, 21, "Pa s", "viscosity by corresponding states"),
    ("conductivity_cs", 22, 23, "W/(m K)", "thermal conductivity by corresponding states"),
    ("molar_mass", 30, 31, "kg/mol", "molar mass"),
    ("viscosity_kt", 34, 35, "Pa s", "viscosity by kinetic theory"),
    ("conductivity_kt", 36, 37, "W/(m K)", "thermal conductivity by kinetic theory"),
)
LIQUID_COMPOSITION = (39, 40, 41)
VAPOUR_COMPOSITION = (59, 60, 61)

# Column names for Batch.column: "T", "enthalpy", "liquid.enthalpy",
# "vapour.composition" ... mapped to record indexes.
COLUMNS = {name: index for name, index, _, _ in SYSTEM_FIELDS}
for _name, _li, _vi, _, _ in PHASE_FIELDS:
    if _li is not None:
        COLUMNS["liquid." + _name] = _li
    COLUMNS["vapour." + _name] = _vi
for _phase, _indexes in (("liquid", LIQUID_COMPOSITION), ("vapour", VAPOUR_COMPOSITION)):
    for _component, _index in zip(("N2", "Ar", "O2"), _indexes):
        COLUMNS["%s.composition.%s" % (_phase, _component)] = _index
del _name, _li, _vi, _phase, _indexes, _component, _index


def phases_present(record, routine):
    """(liquid present, vapour present) for a record written by `routine`.

    A state found at given T and P, h or s fills the block of each phase
    present: the liquid block unless the liquid fraction is exactly 0, the
    vapour block unless it is exactly 1.  A saturation point fills both.
    """
    if routine in SATURATION_ROUTINES:
        return True, True
    liquid_fraction = record[2]
    return liquid_fraction != 0.0, liquid_fraction != 1.0


def _phase_property(name, liquid_index, vapour_index, unit, meaning):
    def getter(self):
        index = liquid_index if self.name == "liquid" else vapour_index
        return None if index is None else self._record[index]
    getter.__name__ = name
    return property(getter, doc="%s [%s]" % (meaning[0].upper() + meaning[1:], unit))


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
    (_cs: corresponding states, _kt: kinetic theory).
    """

    __slots__ = ("name", "fraction", "incipient", "_record")

    def __init__(self, record, name, fraction, incipient):
        self._record = record
        self.name = name
        self.fraction = fraction
        self.incipient = incipient

    @property
    def composition(self):
        """Mole fractions of nitrogen, argon, oxygen [mol/mol] (a tuple)."""
        indexes = LIQUID_COMPOSITION if self.name == "liquid" else VAPOUR_COMPOSITION
        return tuple(self._record[i] for i in indexes)

    def as_dict(self):
        """The phase's values as a plain dict (attribute name -> value)."""
        values = {"fraction": self.fraction, "incipient": self.incipient,
                  "composition": self.composition}
        for name, _, _, _, _ in PHASE_FIELDS:
            values[name] = getattr(self, name)
        return values

    def _summary(self):
        letter = "x" if self.name == "liquid" else "y"
        return ("%s=(%s), h=%.6g J/mol, s=%.6g J/(mol K), rho=%.6g kg/m3, cp=%.6g J/(mol K), "
                "Z=%.6g, eta_cs=%.6g Pa s, lambda_cs=%.6g W/(m K)"
                % (letter, ", ".join("%.6g" % v for v in self.composition), self.enthalpy,
                   self.entropy, self.mass_density, self.cp, self.Z, self.viscosity_cs,
                   self.conductivity_cs))

    def __repr__(self):
        label = self.name + (" (incipient)" if self.incipient else "")
        return "<vorn32.Phase %s: %s>" % (label, self._summary())


for _field in PHASE_FIELDS:
    setattr(Phase, _field[0], _phase_property(*_field))
del _field


def _system_property(name, index, unit, meaning):
    def getter(self):
        return self._record[index]
    getter.__name__ = name
    return property(getter, doc="%s [%s]" % (meaning[0].upper() + meaning[1:], unit))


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
    Raw data:
      record           the 80 values of the record (a tuple; index n - 1 is
                       field n, as the header's VORN_FIELD_* indexes)
      routine          the C routine that computed it ("htvn", "thvn", "tsvn",
                       "tlvn", "plvn", "bubble", "dew")
      status           the status code (0, except on a state attached to a
                       VornError)
    """

    __slots__ = ("_record", "routine", "status", "liquid", "vapour")

    def __init__(self, record, routine, status=0):
        record = tuple(float(v) for v in record)
        if len(record) != RECORD_FIELDS:
            raise ValueError("a record has %d values, not %d" % (RECORD_FIELDS, len(record)))
        if routine not in ROUTINES:
            raise ValueError("unknown routine %r (one of %s)" % (routine, ", ".join(ROUTINES)))
        self._record = record
        self.routine = routine
        self.status = int(status)
        has_liquid, has_vapour = phases_present(record, routine)
        saturation = routine in SATURATION_ROUTINES
        liquid_fraction, vapour_fraction = record[2], record[3]
        self.liquid = (Phase(record, "liquid", liquid_fraction, saturation and liquid_fraction == 0.0)
                       if has_liquid else None)
        self.vapour = (Phase(record, "vapour", vapour_fraction, saturation and liquid_fraction == 1.0)
                       if has_vapour else None)

    @property
    def record(self):
        """The raw record: 80 floats, index n - 1 holding field n."""
        return self._record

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

    def as_dict(self):
        """The state as plain dicts and floats (phases absent are None)."""
        values = {"routine": self.routine, "status": self.status}
        for name, _, _, _ in SYSTEM_FIELDS:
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


for _field in SYSTEM_FIELDS:
    if _field[0] != "surface_tension":
        setattr(State, _field[0], _system_property(*_field))
del _field


def _surface_tension(self):
    return self._record[29] if (self.liquid is not None and self.vapour is not None) else None


State.surface_tension = property(
    _surface_tension, doc="Surface tension [N/m]; None for a single-phase state")

