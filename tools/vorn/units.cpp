#include "units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vorn::cli {
namespace {

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits "  -1.5e3 kPa" into the number and the unit text.  Only plain decimal
// notation is accepted (no hexadecimal, no inf/nan).  Returns false when the
// text does not start with a number.
bool split_number(const std::string& text, double& value, std::string& unit) {
    const std::string s = trim(text);
    const size_t i = decimal_prefix(s);
    if (i == 0) return false;
    const std::string number = s.substr(0, i);
    value = std::strtod(number.c_str(), nullptr);
    unit = trim(s.substr(i));
    return std::isfinite(value);
}

struct UnitName {
    const char* name;
    double factor;  // to SI
};

double parse_with_units(const std::string& text, const char* what, const std::vector<UnitName>& units,
                        const char* expected) {
    double value = 0.0;
    std::string unit;
    if (!split_number(text, value, unit))
        throw UsageError(shown(text) + " is not a " + what + " (expected " + expected + ")");
    for (const UnitName& u : units)
        if (unit == u.name) return value * u.factor;
    throw UsageError(shown(text) + ": unknown " + what + " unit " + shown(unit) + " (expected " + expected + ")");
}

}  // namespace

size_t decimal_prefix(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp_digits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++exp_digits;
        if (exp_digits > 0) i = j;  // otherwise the 'e' belongs to what follows
    }
    return i;
}

std::string shown(const std::string& text) {
    constexpr size_t kMaxCharacters = 60;
    std::string s = "'";
    size_t characters = 0, i = 0;
    auto escape = [&s](unsigned char byte) {
        static const char* hex = "0123456789abcdef";
        s += "\\x";
        s += hex[byte >> 4];
        s += hex[byte & 15];
    };
    while (i < text.size() && characters < kMaxCharacters) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence starting here (0: not one).
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n > 1 && (i + n > text.size() || (n == 2 && c < 0xC2))) n = 0;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 0;
        // C1 controls (U+0080 to U+009F) act on terminals like the C0 ones.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n == 1 && c >= 0x20 && c != 0x7f) {
            s += static_cast<char>(c);
        } else if (n == 1 && c == '\t') {
            s += "\\t";
        } else if (n == 1 && c == '\n') {
            s += "\\n";
        } else if (n == 1 && c == '\r') {
            s += "\\r";
        } else if (n > 1 && !c1) {
            s.append(text, i, n);
        } else {
            if (n == 0) n = 1;
            for (size_t k = 0; k < n; ++k) escape(static_cast<unsigned char>(text[i + k]));
        }
        i += n;
        ++characters;
    }
    if (i == text.size()) return s + "'";
    return s + "...' (" + std::to_string(text.size()) + " bytes)";
}

double parse_number(const std::string& text, const char* what) {
    double value = 0.0;
    std::string unit;
    if (!split_number(text, value, unit) || !unit.empty())
        throw UsageError(shown(text) + " is not a number (" + what + ")");
    return value;
}

double parse_pressure(const std::string& text) {
    static const std::vector<UnitName> units = {
        {"", 1.0},        {"Pa", 1.0},       {"hPa", 100.0},     {"kPa", 1000.0}, {"MPa", 1.0e6},
        {"bar", 1.0e5},   {"mbar", 100.0},   {"atm", 101325.0},  {"psi", 6894.757293168361},
    };
    const double p = parse_with_units(text, "pressure", units,
                                      "a number with an optional unit Pa, hPa, kPa, MPa, bar, mbar, "
                                      "atm or psi, e.g. 101.325kPa");
    if (!(p > 0.0) || !std::isfinite(p))
        throw UsageError("pressure " + shown(text) + " must be positive");
    return p;
}

double parse_temperature(const std::string& text) {
    double value = 0.0;
    std::string unit;
    const char* expected = "a number in K, or with the unit C for degrees Celsius, e.g. 80 or -193C";
    if (!split_number(text, value, unit))
        throw UsageError(shown(text) + " is not a temperature (expected " + expected + ")");
    double kelvin = 0.0;
    if (unit.empty() || unit == "K") {
        kelvin = value;
    } else if (unit == "C" || unit == "\xC2\xB0" "C" || unit == "degC") {
        kelvin = value + 273.15;
    } else {
        throw UsageError(shown(text) + ": unknown temperature unit " + shown(unit) + " (expected " + expected + ")");
    }
    if (!(kelvin > 0.0))
        throw UsageError("temperature " + shown(text) + " is not above absolute zero");
    return kelvin;
}

double parse_enthalpy(const std::string& text) {
    static const std::vector<UnitName> units = {{"", 1.0}, {"J/mol", 1.0}, {"kJ/mol", 1000.0}, {"kJ/kmol", 1.0}};
    return parse_with_units(text, "molar enthalpy", units,
                            "a number in J/mol, optionally with the unit J/mol or kJ/mol");
}

double parse_entropy(const std::string& text) {
    static const std::vector<UnitName> units = {
        {"", 1.0},           {"J/molK", 1.0},         {"J/(mol K)", 1.0}, {"J/(molK)", 1.0},
        {"J/mol/K", 1.0},    {"kJ/molK", 1000.0},     {"kJ/(mol K)", 1000.0},
        {"kJ/(molK)", 1000.0}, {"kJ/mol/K", 1000.0},
    };
    return parse_with_units(text, "molar entropy", units,
                            "a number in J/(mol K), optionally with the unit J/(mol K) or kJ/(mol K)");
}

Composition parse_composition(const std::string& text) {
    const std::string name = lower(trim(text));
    struct Named {
        const char* key;
        const char* label;
        std::array<double, 3> z;
    };
    static const Named named[] = {
        {"air", "air", {0.7812, 0.0093, 0.2095}},
        {"n2", "N2", {1.0, 0.0, 0.0}},
        {"nitrogen", "N2", {1.0, 0.0, 0.0}},
        {"ar", "Ar", {0.0, 1.0, 0.0}},
        {"argon", "Ar", {0.0, 1.0, 0.0}},
        {"o2", "O2", {0.0, 0.0, 1.0}},
        {"oxygen", "O2", {0.0, 0.0, 1.0}},
    };
    for (const Named& n : named)
        if (name == n.key) return Composition{n.z, n.label};

    const char* expected =
        "expected air, N2, Ar, O2 or three mole fractions N2,Ar,O2 such as 0.79,0,0.21";
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    if (parts.size() != 3)
        throw UsageError("composition " + shown(text) + " is not understood (" + expected + ")");
    Composition c;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        std::string unit;
        if (!split_number(parts[i], v, unit) || !unit.empty())
            throw UsageError("composition " + shown(text) + ": " + shown(trim(parts[i])) + " is not a number (" +
                             expected + ")");
        if (v < 0.0 || v > 1.0)
            throw UsageError("composition " + shown(text) + ": mole fraction " + trim(parts[i]) +
                             " is outside 0..1");
        c.z[i] = v;
        sum += v;
    }
    if (std::fabs(sum - 1.0) > 1.0e-4)
        throw UsageError("composition " + shown(text) + ": the mole fractions add up to " + format_sig(sum, 6) +
                         ", not 1");
    return c;
}

std::string describe(const Composition& c) {
    std::string s = "N2 " + format_sig(c.z[0], 6) + ", Ar " + format_sig(c.z[1], 6) + ", O2 " +
                    format_sig(c.z[2], 6);
    if (c.name.empty()) return s;
    return c.name + " (" + s + ")";
}

UnitSystem parse_unit_system(const std::string& text) {
    const std::string t = lower(trim(text));
    if (t == "si") return UnitSystem::SI;
    if (t == "engineering" || t == "eng") return UnitSystem::Engineering;
    throw UsageError("unknown unit system " + shown(text) + " (expected SI or engineering)");
}

Unit unit_of(Quantity q, UnitSystem system) {
    const bool eng = system == UnitSystem::Engineering;
    switch (q) {
        case Quantity::Pressure:
            return eng ? Unit{"kPa", "kPa", 1.0e-3, 0.0} : Unit{"Pa", "Pa", 1.0, 0.0};
        case Quantity::Temperature:
            return eng ? Unit{"\xC2\xB0" "C", "degC", 1.0, -273.15} : Unit{"K", "K", 1.0, 0.0};
        case Quantity::MoleFraction: return Unit{"mol/mol", "mol/mol", 1.0, 0.0};
        case Quantity::VolumeFraction: return Unit{"m³/m³", "m3/m3", 1.0, 0.0};
        case Quantity::MolarEnthalpy: return Unit{"J/mol", "J/mol", 1.0, 0.0};
        case Quantity::MolarEntropy: return Unit{"J/(mol·K)", "J/(mol K)", 1.0, 0.0};
        case Quantity::MassDensity: return Unit{"kg/m³", "kg/m3", 1.0, 0.0};
        case Quantity::MolarVolume: return Unit{"dm³/mol", "dm3/mol", 1.0, 0.0};
        case Quantity::MolarDensity: return Unit{"mol/dm³", "mol/dm3", 1.0, 0.0};
        case Quantity::Dimensionless: return Unit{"1", "1", 1.0, 0.0};
        case Quantity::Viscosity:
            return eng ? Unit{"mPa·s", "mPa s", 1.0e3, 0.0} : Unit{"Pa·s", "Pa s", 1.0, 0.0};
        case Quantity::Conductivity:
            return eng ? Unit{"mW/(m·K)", "mW/(m K)", 1.0e3, 0.0} : Unit{"W/(m·K)", "W/(m K)", 1.0, 0.0};
        case Quantity::MolarMass:
            return eng ? Unit{"g/mol", "g/mol", 1.0e3, 0.0} : Unit{"kg/mol", "kg/mol", 1.0, 0.0};
        case Quantity::SurfaceTension:
            return eng ? Unit{"mN/m", "mN/m", 1.0e3, 0.0} : Unit{"N/m", "N/m", 1.0, 0.0};
    }
    return Unit{"", "", 1.0, 0.0};
}

double to_display(double si, Quantity q, UnitSystem system) {
    const Unit u = unit_of(q, system);
    if (u.scale == 1.0 && u.offset == 0.0) return si;  // SI values pass through bit for bit
    return si * u.scale + u.offset;
}

std::string format_sig(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    return buf;
}

std::string format_exact(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // The shortest text that reads back to the same double.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace vorn::cli
