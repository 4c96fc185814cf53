"""Quantities given with their units: strings in the command line's grammar
("1atm", "101.325 kPa", "-190C", "5 kJ/kg", "3.5kJ/(kg K)") and, when pint
is installed, pint quantities. Each comes out in the record's SI units (Pa,
K, J/mol, J/(mol K)); an enthalpy or entropy per kilogram says so, for the
caller to turn into a molar value with the composition's molar mass.

The unit names and rules are those of the program `vorn` (the test
python.test_units reads a table of spellings through both)."""

import re

_ATM = 101325.0
_PSI = 6894.757293168361
_F_SCALE = 5.0 / 9.0
_F_OFFSET = 273.15 - 32.0 * 5.0 / 9.0

# (name, factor to SI, offset added after the factor)
PRESSURE_UNITS = (
    ("", 1.0, 0.0), ("Pa", 1.0, 0.0), ("mPa", 1.0e-3, 0.0), ("hPa", 100.0, 0.0),
    ("kPa", 1000.0, 0.0), ("MPa", 1.0e6, 0.0), ("GPa", 1.0e9, 0.0), ("bar", 1.0e5, 0.0),
    ("mbar", 100.0, 0.0), ("Mbar", 1.0e11, 0.0), ("bara", 1.0e5, 0.0), ("barg", 1.0e5, _ATM),
    ("atm", _ATM, 0.0), ("psi", _PSI, 0.0), ("psia", _PSI, 0.0), ("psig", _PSI, _ATM),
    ("mmHg", _ATM / 760.0, 0.0), ("torr", _ATM / 760.0, 0.0),
)
TEMPERATURE_UNITS = (
    ("", 1.0, 0.0), ("K", 1.0, 0.0), ("kelvin", 1.0, 0.0),
    ("C", 1.0, 273.15), ("degC", 1.0, 273.15), ("deg C", 1.0, 273.15), ("\u00b0C", 1.0, 273.15),
    ("celsius", 1.0, 273.15),
    ("F", _F_SCALE, _F_OFFSET), ("degF", _F_SCALE, _F_OFFSET), ("deg F", _F_SCALE, _F_OFFSET),
    ("\u00b0F", _F_SCALE, _F_OFFSET), ("fahrenheit", _F_SCALE, _F_OFFSET),
)
ENTHALPY_UNITS = (
    (("", 1.0, 0.0), ("J/mol", 1.0, 0.0), ("kJ/mol", 1000.0, 0.0), ("kJ/kmol", 1.0, 0.0),
     ("MJ/kmol", 1000.0, 0.0)),
    (("J/kg", 1.0, 0.0), ("kJ/kg", 1000.0, 0.0), ("MJ/kg", 1.0e6, 0.0), ("J/g", 1000.0, 0.0)),
)
ENTROPY_UNITS = (
    (("", 1.0, 0.0), ("J/molK", 1.0, 0.0), ("kJ/molK", 1000.0, 0.0), ("kJ/kmolK", 1.0, 0.0)),
    (("J/kgK", 1.0, 0.0), ("kJ/kgK", 1000.0, 0.0), ("J/gK", 1000.0, 0.0)),
)

# Plain decimal notation only, as the command line reads it (no inf, nan, hex).
_NUMBER = re.compile(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)(.*)$", re.S)

# The pint units each quantity is converted to: (molar, per kilogram).
PINT_UNITS = {"P": ("Pa", None), "T": ("K", None), "h": ("J/mol", "J/kg"),
              "s": ("J/(mol K)", "J/(kg K)")}


class UnitError(ValueError):
    """A quantity whose text or unit cannot be read (the package raises it as
    its InvalidInputError)."""


def _split(text, what):
    m = _NUMBER.match(text)
    if not m:
        raise UnitError("%r is not a %s (expected a number with an optional unit)" % (text, what))
    return float(m.group(1)), m.group(2).strip()


def _find(unit, units, text, what):
    """The (factor, offset) of `unit`: the exact spelling first, then any
    case unless two units differ only in case (mPa and MPa): there the case
    of the prefix decides."""
    for name, factor, offset in units:
        if unit == name:
            return factor, offset
    found = None
    for name, factor, offset in units:
        if name.lower() != unit.lower():
            continue
        if found is not None and found[2:] != (factor, offset):
            raise UnitError("%r: the %s unit %r is ambiguous: the case of the prefix decides "
                            "(write %s or %s)" % (text, what, unit, found[0], name))
        found = (name, None, factor, offset)
    return None if found is None else found[2:]


def _compact(unit):
    """"J/(mol K)", "J/mol/K", "J/mol\u00b7K" -> "J/molK"."""
    c = "".join(ch for ch in unit if ch not in " ()*.\u00b7")
    for amount in ("mol/", "kg/", "MOL/", "KG/", "Mol/", "Kg/"):
        at = c.find("/" + amount)
        if at >= 0:
            c = c[:at + len(amount)] + c[at + len(amount) + 1:]
    return c


def pressure(text):
    """Pa from "101.325kPa", "1atm", "5 bar", "4barg" ..."""
    value, unit = _split(text, "pressure")
    found = _find(unit, PRESSURE_UNITS, text, "pressure")
    if found is None:
        raise UnitError("%r: unknown pressure unit %r (expected Pa, hPa, kPa, MPa, bar, mbar, barg, atm, "
                        "psi, psig, mmHg or torr)" % (text, unit))
    return value * found[0] + found[1]


def temperature(text):
    """K from "80", "80K", "-193C", "-315.67 degF" ..."""
    value, unit = _split(text, "temperature")
    found = _find(unit, TEMPERATURE_UNITS, text, "temperature")
    if found is None:
        raise UnitError("%r: unknown temperature unit %r (expected K, C, degC, F or degF)" % (text, unit))
    return value * found[0] + found[1]


def specific(text, what):
    """(value, per_mass) of an enthalpy (what "h": J/mol or J/kg) or an
    entropy ("s": J/(mol K) or J/(kg K)) from "5 kJ/kg", "-1.2kJ/(kg K)" ..."""
    molar, mass = ENTHALPY_UNITS if what == "h" else ENTROPY_UNITS
    name = "enthalpy" if what == "h" else "entropy"
    value, unit = _split(text, name)
    key = _compact(unit)
    found = _find(key, molar, text, name)
    if found is not None:
        return value * found[0], False
    found = _find(key, mass, text, name)
    if found is not None:
        return value * found[0], True
    raise UnitError("%r: unknown %s unit %r (expected %s)" % (
        text, name, unit, "J/mol, kJ/mol, J/kg or kJ/kg" if what == "h"
        else "J/(mol K), kJ/(mol K), J/(kg K) or kJ/(kg K)"))


def is_pint(value):
    """True for a pint Quantity (checked without importing pint)."""
    return type(value).__module__.split(".", 1)[0] == "pint" and hasattr(value, "magnitude") \
        and hasattr(value, "to")


def from_pint(value, what):
    """(SI magnitude, per_mass) of a pint quantity for the argument `what`
    ("P", "T", "h", "s"); UnitError when its dimension does not fit."""
    molar, mass = PINT_UNITS[what]
    for target, per_mass in ((molar, False), (mass, True)):
        if target is None:
            continue
        try:
            return value.to(target).magnitude, per_mass
        except Exception as error:  # pint's DimensionalityError, an offset unit ...
            last = error
    raise UnitError("%s = %s cannot be given in %s: %s" % (
        what, value, " or ".join(u for u in (molar, mass) if u), last))


def quantity(what, value):
    """(SI value, per_mass) of a string or pint quantity for argument `what`."""
    if is_pint(value):
        return from_pint(value, what)
    if what == "P":
        return pressure(value), False
    if what == "T":
        return temperature(value), False
    if what in ("h", "s"):
        return specific(value, what)
    value_, unit = _split(value, "number")
    if unit:
        raise UnitError("%s takes no unit, got %r" % (what, value))
    return value_, False
