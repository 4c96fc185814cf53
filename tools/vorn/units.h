// Parsing of the quantities typed at the command line (pressures, temperatures,
// compositions, enthalpies, entropies) and the unit systems of the output.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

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

// "101325", "101.325kPa", "1atm", "5 bar", "3MPa" -> Pa (positive, finite).
double parse_pressure(const std::string& text);
// "80", "80K", "-196C", "-196 °C" -> K (positive, finite).
double parse_temperature(const std::string& text);
// "5000", "5000J/mol", "5kJ/mol" -> J/mol.
double parse_enthalpy(const std::string& text);
// "20", "20J/molK", "20 J/(mol K)", "0.02kJ/(mol K)" -> J/(mol K).
double parse_entropy(const std::string& text);
// A plain number, e.g. a mole fraction or a count.
double parse_number(const std::string& text, const char* what);

struct Composition {
    std::array<double, 3> z{};  // nitrogen, argon, oxygen
    std::string name;           // "air", "N2", ... or empty for a typed vector
};
// "air", "N2", "Ar", "O2" (any case, or nitrogen/argon/oxygen), or three
// fractions "0.79,0,0.21" in the order N2, Ar, O2 adding up to 1 (within 1e-4).
// The fractions are used exactly as typed (not normalised).
Composition parse_composition(const std::string& text);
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

// Shortest "%g"-style text with the given significant digits ("101325", "0.7812").
std::string format_sig(double value, int digits);
// Text that reads back to the same double ("%.17g", trimmed where exact).
std::string format_exact(double value);

}  // namespace vorn::cli
