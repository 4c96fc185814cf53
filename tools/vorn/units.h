// Parsing of the quantities typed at the command line (pressures, temperatures,
// compositions, enthalpies, entropies) and the unit systems of the output.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::cli {

// A bad argument: reported as one line and exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The length of the plain decimal number ("-1.5e3", "+80", ".5") at the start
// of `s`, 0 when it does not start with one.
size_t decimal_prefix(const std::string& s);

// A text typed by the user, as it is quoted in a message: in single quotes,
// cut after 60 characters ("...' (10485760 bytes)" marks a cut), control
// characters and bytes that are not UTF-8 escaped as \t, \n, \r or \xNN.
std::string shown(const std::string& text);

// Unit names are read in any case ("1ATM", "1Bar", "101.325kpa") except
// where the case of an SI prefix decides: mPa/MPa, mbar/Mbar.
// "101325", "101.325kPa", "1atm", "5 bar", "3MPa", "4barg", "760mmHg" -> Pa
// (positive, finite; barg and psig are gauge pressures above 1 atm).
double parse_pressure(const std::string& text);
// "80", "80K", "-196C", "-196 °C", "-320.8F", "-320.8 degF" -> K (positive, finite).
double parse_temperature(const std::string& text);
// An enthalpy or entropy as typed: per mole (J/mol, J/(mol K)) or per
// kilogram (J/kg, J/(kg K)); molar() turns it into the molar value with the
// composition's molar mass in kg/mol.
struct Specific {
    double value = 0.0;
    bool per_mass = false;
    double molar(double molar_mass) const;
};
// "5000", "5000J/mol", "5kJ/mol" -> J/mol; "150kJ/kg", "150 kJ/kg" -> J/kg.
Specific parse_enthalpy(const std::string& text);
// "20", "20J/molK", "20 J/(mol K)", "0.02kJ/(mol K)" -> J/(mol K);
// "3.5 kJ/(kg K)", "3500J/kgK" -> J/(kg K).
Specific parse_entropy(const std::string& text);
// A plain number, e.g. a mole fraction or a count.
double parse_number(const std::string& text, const char* what);
// A molar vapour fraction: a plain number in 0..1 (UsageError otherwise).
double parse_fraction(const std::string& text);
// An overall molar density in mol/m3: a number (mol/m3) or with a unit
// mol/m3, mol/dm3, mol/L, kmol/m3; > 0.
double parse_density(const std::string& text);

struct Composition {
    std::array<double, 3> z{};  // nitrogen, argon, oxygen
    std::string name;           // "air", "N2", ... or empty for a typed vector
};
// A named mixture (any case; named_mixtures()), three fractions
// "0.79,0,0.21" in the order N2, Ar, O2, or named fractions "N2:0.79,O2:0.21"
// (components left out are 0), each in mole per cent when written "79%";
// they add up to 1 (within 1e-4) and are used exactly as typed (not
// normalised; "79%" is 79/100).
Composition parse_composition(const std::string& text);
struct NamedMixture {
    const char* name;
    const char* description;
    std::array<double, 3> z;
};
const std::vector<NamedMixture>& named_mixtures();
// "N2 0.7812, Ar 0.0093, O2 0.2095", prefixed by the name when there is one.
std::string describe(const Composition& c);

enum class UnitSystem { SI, Engineering };
UnitSystem parse_unit_system(const std::string& text);

// The kinds of quantity in the record.
enum class Quantity {
    Pressure,
    Temperature,
    MoleFraction,
    VolumeFraction,
    MolarEnthalpy,
    MolarEntropy,  // also heat capacities
    MassDensity,
    MolarVolume,
    MolarDensity,
    Dimensionless,
    Viscosity,
    Conductivity,
    MolarMass,
    SurfaceTension,
};

struct Unit {
    const char* text;   // for people: "kg/m³", "°C", "mPa·s"
    const char* ascii;  // for files and JSON: "kg/m3", "degC", "mPa s"
    double scale;       // shown = si * scale + offset
    double offset;
};
Unit unit_of(Quantity q, UnitSystem system);
double to_display(double si, Quantity q, UnitSystem system);

// Molar or mass basis of enthalpies, entropies and heat capacities.
enum class Basis { Molar, Mass };
// "molar" or "mass" (any case); empty: the unit system's default (SI molar,
// engineering mass).
Basis parse_basis(const std::string& text, UnitSystem system);

// How values are shown: the unit system and the basis.
struct Display {
    UnitSystem system = UnitSystem::SI;
    Basis basis = Basis::Molar;
};
// True when the basis changes this kind of quantity (J/mol -> J/kg, J/(mol K) -> J/(kg K)).
bool per_mass(Quantity q, const Display& d);
// The unit of q as shown: on a mass basis J/kg and J/(kg K) (SI) or kJ/kg and
// kJ/(kg K) (engineering).
Unit unit_of(Quantity q, const Display& d);
// A record value as shown; molar_mass (kg/mol) of its phase is used on a mass basis.
double to_display(double si, Quantity q, const Display& d, double molar_mass);

// s without leading and trailing white space.
std::string trim(const std::string& s);

// Shortest "%g"-style text with the given significant digits ("101325", "0.7812").
std::string format_sig(double value, int digits);
// Text that reads back to the same double ("%.17g", trimmed where exact).
std::string format_exact(double value);

}  // namespace vorn::cli
