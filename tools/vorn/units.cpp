/*
 * Turns command-line text into SI numbers and mixture compositions, and turns SI numbers back into
 * display units and text. On the way in, a value is trimmed and cut into a decimal number and a
 * unit text; the unit is looked up in a constant table, its factor applied (and an offset for
 * pressures and temperatures), and any range check is made on the converted value. Input that
 * cannot be read ends in a UsageError that quotes the text through shown(). On the way out,
 * unit_of picks the label, scale and offset, and to_display applies them. No call changes what
 * another one sees, so they may come in any order.
 */
#include "units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vorn::cli {
namespace {

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char, which the bytes of a degree
    // sign can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits "  -1.5e3 kPa" into the number and the unit text.  Only plain decimal
// notation is accepted (no hexadecimal, no inf/nan).  Returns false when the
// text does not start with a number.
bool split_number(const std::string& text, double& value, std::string& unit) {
    // decimal_prefix skips no blanks, so the number must stand at index 0.
    const std::string s = trim(text);
    const size_t i = decimal_prefix(s);
    if (i == 0) return false;
    // Only the accepted prefix goes to strtod, which by itself would read "0x10" as hexadecimal
    // 16. Here it gives the number 0 and the unit "x10".
    const std::string number = s.substr(0, i);
    value = std::strtod(number.c_str(), nullptr);
    unit = trim(s.substr(i));
    // A number too large for a double, such as 1e999, comes back from strtod as infinity and is
    // refused here. Both outputs are already written by then, so callers must not use them after
    // false.
    return std::isfinite(value);
}

// One accepted spelling of a unit: the SI value is number * factor + offset, so 2 barg is 2 * 1e5
// + 101325 = 301325 Pa. Temperatures use the offset too, for the zero of their scale.
struct UnitName {
    const char* name;
    double factor;  // to SI
    double offset;  // added after the factor (gauge pressures)
};

// The unit among `units` that `unit` names: the exact spelling first, then
// any case, unless two units differ only in case (mPa and MPa, mbar and
// Mbar): there the case of the prefix decides and a spelling that matches
// neither exactly is refused as ambiguous.
const UnitName* find_unit(const std::string& unit, const std::vector<UnitName>& units, std::string& ambiguous) {
    // This pass must run to its end before any case is ignored: "MPa" would otherwise meet "mPa"
    // first, a factor of 1e9 away.
    for (const UnitName& u : units)
        if (unit == u.name) return &u;
    const std::string l = lower(unit);
    const UnitName* found = nullptr;
    for (const UnitName& u : units) {
        if (lower(u.name) != l) continue;
        // Spellings that convert alike do not conflict. "mpa" finds mPa (1e-3), then MPa (1e6),
        // and is reported as "mPa or MPa".
        if (found && (found->factor != u.factor || found->offset != u.offset)) {
            ambiguous = std::string(found->name) + " or " + u.name;
            return nullptr;
        }
        found = &u;
    }
    // Null with `ambiguous` still empty means an unknown unit; callers word their message by that
    // difference. A hit points into `units`, so the table must outlive its use.
    return found;
}

// Converts to SI but checks no range, which is left to the caller. A bare number has the unit text
// "", so it is accepted only where the table has an entry of that name. "-193C" gives -193 * 1 +
// 273.15 = 80.15.
double parse_with_units(const std::string& text, const char* what, const std::vector<UnitName>& units,
                        const char* expected, const std::string& unit_text_override = "") {
    double value = 0.0;
    std::string unit;
    if (!split_number(text, value, unit))
        throw UsageError(shown(text) + " is not a " + what + " (expected " + expected + ")");
    if (!unit_text_override.empty()) unit = unit_text_override;
    std::string ambiguous;
    if (const UnitName* u = find_unit(unit, units, ambiguous)) return value * u->factor + u->offset;
    if (!ambiguous.empty())
        throw UsageError(shown(text) + ": the " + what + " unit " + shown(unit) +
                         " is ambiguous: the case of the prefix decides (write " + ambiguous + ")");
    throw UsageError(shown(text) + ": unknown " + what + " unit " + shown(unit) + " (expected " + expected + ")");
}

// "J/(mol K)", "J/mol/K", "J/mol·K", "J / (mol*K)" -> "J/molK": spaces,
// brackets and product signs dropped, "/K" after the amount joined to it.
std::string compact_unit(const std::string& unit) {
    std::string c;
    for (size_t i = 0; i < unit.size(); ++i) {
        const char ch = unit[i];
        if (ch == ' ' || ch == '(' || ch == ')' || ch == '*' || ch == '.') continue;
        // The dot is two bytes in UTF-8: this step skips the first and the loop's own step the
        // second.
        if (unit.compare(i, 2, "\xC2\xB7") == 0) {  // middle dot
            ++i;
            continue;
        }
        c += ch;
    }
    // With brackets gone, "J/(mol K)" is already "J/molK", but "J/mol/K" still has its second
    // slash. "/mol/" is found at 1, and the character at 1 + 5 - 1 = 5, that slash, is erased. The
    // search minds case, hence the listed variants.
    for (const char* amount : {"mol/", "kg/", "MOL/", "KG/", "Mol/", "Kg/"}) {
        const std::string a = std::string("/") + amount;
        const size_t at = c.find(a);
        if (at != std::string::npos) c.erase(at + a.size() - 1, 1);
    }
    return c;
}

// A value per mole or per kilogram: the unit is looked up among the molar
// units, then among the mass units (after compacting when `compact`).
Specific parse_specific(const std::string& text, const char* what, const std::vector<UnitName>& molar,
                        const std::vector<UnitName>& mass, bool compact, const char* expected) {
    double value = 0.0;
    std::string unit;
    const std::string molar_what = std::string("molar ") + what;
    if (!split_number(text, value, unit))
        throw UsageError(shown(text) + " is not a " + molar_what + " or specific " + what + " (expected " +
                         expected + ")");
    // Only the lookup uses the compacted key; messages quote the unit as it was typed.
    const std::string key = compact ? compact_unit(unit) : unit;
    std::string ambiguous;
    // The flag records which table matched, because the conversion to molar needs a molar mass
    // that is not known here. Offsets are not applied, so entries in these tables must keep theirs
    // at 0.
    if (const UnitName* u = find_unit(key, molar, ambiguous)) return Specific{value * u->factor, false};
    if (ambiguous.empty())
        if (const UnitName* u = find_unit(key, mass, ambiguous)) return Specific{value * u->factor, true};
    if (!ambiguous.empty())
        throw UsageError(shown(text) + ": the " + std::string(what) + " unit " + shown(unit) +
                         " is ambiguous: the case of the prefix decides (write " + ambiguous + ")");
    throw UsageError(shown(text) + ": unknown " + std::string(what) + " unit " + shown(unit) + " (expected " +
                     expected + ")");
}

}  // namespace

// Text of blanks only gives an empty string, since `a` then stops at `b`.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

size_t decimal_prefix(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point, so "-", "." and "+." are no
    // numbers.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is read with its own index, so `i` stays before the 'e' when no digit
        // follows: "3e+5" gives 4, "3e+" gives 1.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp_digits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++exp_digits;
        if (exp_digits > 0) i = j;  // otherwise the 'e' belongs to what follows
    }
    return i;
}

// Quotes user text for a message. Control characters and malformed bytes are written as escapes,
// so a byte 0x1b prints as \x1b instead of acting on the terminal. The limit counts characters,
// not bytes, so a cut does not split a UTF-8 sequence.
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
        // A sequence running past the end is dropped before the next loop reads its bytes. Lead
        // bytes 0xC0 and 0xC1 could only start overlong forms, so they count as malformed.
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
            // A malformed byte is escaped alone and the next one judged afresh; with n left at 0
            // the loop would not advance. A C1 control keeps n = 2 and has both bytes escaped, so
            // U+0085 prints as \xc2\x85.
            if (n == 0) n = 1;
            for (size_t k = 0; k < n; ++k) escape(static_cast<unsigned char>(text[i + k]));
        }
        i += n;
        ++characters;
    }
    // Reaching the end means nothing was cut, also for a text of exactly 60 characters.
    if (i == text.size()) return s + "'";
    return s + "...' (" + std::to_string(text.size()) + " bytes)";
}

double parse_number(const std::string& text, const char* what) {
    double value = 0.0;
    std::string unit;
    // Anything after the number counts as a unit and is refused, so "70x" fails; `what` serves
    // only the message.
    if (!split_number(text, value, unit) || !unit.empty())
        throw UsageError(shown(text) + " is not a number (" + what + ")");
    return value;
}

double parse_fraction(const std::string& text) {
    const double q = parse_number(text, "vapour fraction q");
    if (!(q >= 0.0 && q <= 1.0)) throw UsageError("the vapour fraction q " + shown(text) + " lies outside 0..1");
    return q;
}

// Returns mol/m3, so "1.2 mol/L" gives 1200. Unlike the units looked up by find_unit, these must
// match in case.
double parse_density(const std::string& text) {
    double value = 0.0;
    std::string unit;
    if (!split_number(text, value, unit))
        throw UsageError(shown(text) + " is not a density (a number in mol/m3, or with mol/dm3, mol/L)");
    // Zero marks a unit that none of the spellings below matched.
    double scale = 0.0;
    if (unit.empty() || unit == "mol/m3") scale = 1.0;
    if (unit == "mol/dm3" || unit == "mol/L" || unit == "mol/l" || unit == "kmol/m3") scale = 1000.0;
    if (scale == 0.0)
        throw UsageError(shown(text) + ": unknown density unit " + shown(unit) + " (mol/m3, mol/dm3, mol/L, kmol/m3)");
    const double rho = value * scale;
    // The finite test is needed after scaling: 1e308 mol/L is a finite number, but times 1000 it
    // overflows.
    if (!(rho > 0.0) || !std::isfinite(rho)) throw UsageError("the density " + shown(text) + " must be > 0");
    return rho;
}

// Returns absolute pressure in Pa. The gauge units barg and psig add one standard atmosphere, so
// "0barg" is 101325 Pa.
double parse_pressure(const std::string& text) {
    constexpr double kAtm = 101325.0, kPsi = 6894.757293168361;
    static const std::vector<UnitName> units = {
        {"", 1.0, 0.0},         {"Pa", 1.0, 0.0},        {"mPa", 1.0e-3, 0.0},     {"hPa", 100.0, 0.0},
        {"kPa", 1000.0, 0.0},   {"MPa", 1.0e6, 0.0},     {"GPa", 1.0e9, 0.0},      {"bar", 1.0e5, 0.0},
        {"mbar", 100.0, 0.0},   {"Mbar", 1.0e11, 0.0},   {"bara", 1.0e5, 0.0},     {"barg", 1.0e5, kAtm},
        {"atm", kAtm, 0.0},     {"psi", kPsi, 0.0},      {"psia", kPsi, 0.0},      {"psig", kPsi, kAtm},
        {"mmHg", kAtm / 760.0, 0.0}, {"torr", kAtm / 760.0, 0.0},
    };
    const double p = parse_with_units(text, "pressure", units,
                                      "a number with an optional unit Pa, hPa, kPa, MPa, bar, mbar, barg, "
                                      "atm, psi, psig, mmHg or torr, e.g. 101.325kPa; barg and psig are above "
                                      "1 atm");
    // The sign is judged after conversion, because a gauge reading may be negative: -0.5 barg is
    // 51325 Pa and passes, -2 barg is -98675 Pa and is refused.
    if (!(p > 0.0) || !std::isfinite(p))
        throw UsageError("pressure " + shown(text) + " must be positive (absolute)");
    return p;
}

// Returns kelvin. The Fahrenheit offset folds in the shift by 32, so 32 F gives 273.15. "deg C"
// needs its own entry because blanks inside a unit are kept. The degree sign is a separate
// literal, as a C or F straight after \xB0 would be read as another hexadecimal digit.
double parse_temperature(const std::string& text) {
    // K; degrees Celsius (C, degC, °C, Celsius); degrees Fahrenheit (F, degF, °F).
    static const std::vector<UnitName> units = {
        {"", 1.0, 0.0},
        {"K", 1.0, 0.0},
        {"kelvin", 1.0, 0.0},
        {"C", 1.0, 273.15},
        {"degC", 1.0, 273.15},
        {"deg C", 1.0, 273.15},
        {"\xC2\xB0" "C", 1.0, 273.15},
        {"celsius", 1.0, 273.15},
        {"F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
        {"degF", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
        {"deg F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
        {"\xC2\xB0" "F", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
        {"fahrenheit", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0},
    };
    const double kelvin = parse_with_units(text, "temperature", units,
                                           "a number in K, or with a unit C, degC, F or degF, e.g. 80 or -193C");
    // Tested in kelvin, so -193C passes as 80.15 and -273.15C, exactly 0, is refused. No factor
    // exceeds 1, so a finite input stays finite.
    if (!(kelvin > 0.0))
        throw UsageError("temperature " + shown(text) + " is not above absolute zero");
    return kelvin;
}

// The result is in J/mol or J/kg as its flag says, and may be negative. kJ/kmol has factor 1
// because the two thousands cancel.
Specific parse_enthalpy(const std::string& text) {
    static const std::vector<UnitName> molar = {{"", 1.0, 0.0}, {"J/mol", 1.0, 0.0}, {"kJ/mol", 1000.0, 0.0},
                                                {"kJ/kmol", 1.0, 0.0}, {"MJ/kmol", 1000.0, 0.0}};
    static const std::vector<UnitName> mass = {{"J/kg", 1.0, 0.0}, {"kJ/kg", 1000.0, 0.0}, {"MJ/kg", 1.0e6, 0.0},
                                               {"J/g", 1000.0, 0.0}};
    return parse_specific(text, "enthalpy", molar, mass, true,
                          "a number in J/mol, or with the unit J/mol, kJ/mol, J/kg or kJ/kg");
}

// These names are compared with the output of compact_unit, so a new entry must be written in that
// form, without brackets, blanks or a second slash, or it will not match.
Specific parse_entropy(const std::string& text) {
    static const std::vector<UnitName> molar = {{"", 1.0, 0.0}, {"J/molK", 1.0, 0.0}, {"kJ/molK", 1000.0, 0.0},
                                                {"kJ/kmolK", 1.0, 0.0}};
    static const std::vector<UnitName> mass = {{"J/kgK", 1.0, 0.0}, {"kJ/kgK", 1000.0, 0.0}, {"J/gK", 1000.0, 0.0}};
    return parse_specific(text, "entropy", molar, mass, true,
                          "a number in J/(mol K), or with the unit J/(mol K), kJ/(mol K), J/(kg K) or "
                          "kJ/(kg K)");
}

// J/kg times kg/mol gives J/mol: 100000 J/kg at 0.028 kg/mol is 2800. A value already per mole
// ignores the molar mass.
double Specific::molar(double molar_mass) const { return per_mass ? value * molar_mass : value; }

// Fractions stand in the order N2, Ar, O2. parse_composition returns them without its check of the
// sum, so each entry has to add up to 1 by itself.
const std::vector<NamedMixture>& named_mixtures() {
    // Dry air by volume (mole fractions of an ideal gas), its argon kept;
    // without argon the 79/21 mixture of nitrogen and oxygen.
    static const std::vector<NamedMixture> named = {
        {"air", "dry air by volume with argon", {0.7812, 0.0093, 0.2095}},
        {"dry-air", "the same as air", {0.7812, 0.0093, 0.2095}},
        {"air-no-argon", "nitrogen 79 %, oxygen 21 %", {0.79, 0.0, 0.21}},
        {"N2", "nitrogen (also nitrogen)", {1.0, 0.0, 0.0}},
        {"Ar", "argon (also argon)", {0.0, 1.0, 0.0}},
        {"O2", "oxygen (also oxygen)", {0.0, 0.0, 1.0}},
    };
    return named;
}

// Names are tried first, and only a text that matches none is read as a list of fractions.
Composition parse_composition(const std::string& text) {
    const std::string name = lower(trim(text));
    static const std::pair<const char*, const char*> aliases[] = {
        {"nitrogen", "N2"}, {"argon", "Ar"}, {"oxygen", "O2"}, {"air-without-argon", "air-no-argon"},
        {"dryair", "dry-air"}, {"dry air", "dry-air"}};
    // An alias leads to a table name, lowered because the table is compared in lower case: "Dry
    // Air" becomes "dry-air", which is then reported as "air".
    std::string key = name;
    for (const auto& a : aliases)
        if (name == a.first) key = lower(a.second);
    for (const NamedMixture& n : named_mixtures())
        if (key == lower(n.name)) return Composition{n.z, n.name == std::string("dry-air") ? "air" : n.name};

    const char* expected =
        "expected a name (air, air-no-argon, N2, Ar, O2), three mole fractions N2,Ar,O2 such as 0.79,0,0.21, "
        "or named fractions such as N2:0.79,O2:0.21 (missing ones 0); fractions may be in per cent (79%)";
    std::vector<std::string> parts;
    std::string current;
    // Empty parts are kept, so "0.79,,0.21" has three and fails at the empty one instead of
    // shifting oxygen into argon's place.
    for (char c : text) {
        if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    // One colon anywhere makes the whole list named; each part then needs its own, and their
    // number is free.
    const bool named_parts = text.find(':') != std::string::npos;
    if (!named_parts && parts.size() != 3)
        throw UsageError("composition " + shown(text) + " is not understood (" + expected + ")");
    Composition c;
    std::array<bool, 3> given{};
    int percent = 0;
    double sum = 0.0;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::string part = trim(parts[k]);
        // Component index: 0 for N2, 1 for Ar, 2 for O2. In an unnamed list it is the position,
        // which the size check above keeps below 3.
        int i = static_cast<int>(k);
        if (named_parts) {
            const size_t colon = part.find(':');
            if (colon == std::string::npos)
                throw UsageError("composition " + shown(text) + ": " + shown(part) +
                                 " names no component (write e.g. N2:0.79)");
            const std::string component = lower(trim(part.substr(0, colon)));
            i = component == "n2" || component == "nitrogen" ? 0
                : component == "ar" || component == "argon"  ? 1
                : component == "o2" || component == "oxygen" ? 2
                                                             : -1;
            if (i < 0)
                throw UsageError("composition " + shown(text) + ": unknown component " +
                                 shown(trim(part.substr(0, colon))) + " (expected N2, Ar or O2)");
            // Compared by index, so "N2:0.5,nitrogen:0.5" is also caught. Otherwise the second
            // value would overwrite the first while the sum counted both.
            if (given[i])
                throw UsageError("composition " + shown(text) + ": " + shown(trim(part.substr(0, colon))) +
                                 " is given twice");
            part = trim(part.substr(colon + 1));
        }
        given[i] = true;
        double v = 0.0;
        std::string unit;
        if (!split_number(part, v, unit) || !(unit.empty() || unit == "%"))
            throw UsageError("composition " + shown(text) + ": " + shown(part) + " is not a number (" + expected +
                             ")");
        if (unit == "%") {
            // Per cent read as the decimal fraction typed ("20.95%" is 0.2095).
            ++percent;
            // Appending "e-2" lets strtod round once, from the decimal text, where a division
            // would round a second time. A number with its own exponent cannot take another and is
            // divided: "2e1%" is 0.2.
            const std::string number = part.substr(0, decimal_prefix(part));
            v = number.find_first_of("eE") == std::string::npos ? std::strtod((number + "e-2").c_str(), nullptr)
                                                                : v / 100.0;
        }
        if (v > 1.0 && v <= 100.0 && unit.empty()) {
            // Per cent typed without its sign: say how to write it.
            std::string per_cent, piece;
            // The added comma closes the last piece. "79,0,21" stops at 79 and suggests
            // "79%,0%,21%"; pieces that already end in a per cent sign stay as they are.
            for (char ch : text + ",") {
                if (ch != ',') {
                    piece += ch;
                    continue;
                }
                piece = trim(piece);
                per_cent += (per_cent.empty() ? "" : ",") + piece + (piece.empty() || piece.back() == '%' ? "" : "%");
                piece.clear();
            }
            throw UsageError("composition " + shown(text) + ": mole fraction " + part +
                             " is outside 0..1; in mole per cent write " + per_cent);
        }
        // Per cent values are already divided here, so "120%" arrives as 1.2. Bare numbers above
        // 100 end here too, without the per cent hint.
        if (v < 0.0 || v > 1.0)
            throw UsageError("composition " + shown(text) + ": mole fraction " + part + " is outside 0..1 (0..100%)");
        c.z[i] = v;
        sum += v;
    }
    // Known only after the last part. Zeros need the sign as well: "79%,0,21%" counts 2 of 3 and
    // is refused.
    if (percent != 0 && percent != static_cast<int>(parts.size()))
        throw UsageError("composition " + shown(text) + ": give every fraction in per cent or none");
    // The tolerance admits rounded input such as 0.33333 three times, but not 0.333. The fractions
    // are returned as typed, not rescaled, so their sum may be slightly off 1.
    if (std::fabs(sum - 1.0) > 1.0e-4)
        throw UsageError("composition " + shown(text) + ": the mole fractions add up to " +
                         (percent ? format_sig(100.0 * sum, 6) + " %, not 100 %" : format_sig(sum, 6) + ", not 1"));
    return c;
}

std::string describe(const Composition& c) {
    std::string s = "N2 " + format_sig(c.z[0], 6) + ", Ar " + format_sig(c.z[1], 6) + ", O2 " +
                    format_sig(c.z[2], 6);
    // A typed list is given no name by parse_composition and prints as fractions alone; a named
    // one reads "air (N2 0.7812, Ar 0.0093, O2 0.2095)".
    if (c.name.empty()) return s;
    return c.name + " (" + s + ")";
}

UnitSystem parse_unit_system(const std::string& text) {
    const std::string t = lower(trim(text));
    if (t == "si") return UnitSystem::SI;
    if (t == "engineering" || t == "eng") return UnitSystem::Engineering;
    throw UsageError("unknown unit system " + shown(text) + " (expected SI or engineering)");
}

// Gives two labels, the second in plain ASCII, then scale and offset. These run from SI to
// display, the opposite way to the parsing tables.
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
        // The scale is 1 here and for molar density, so values must already be per dm3 or in dm3;
        // a density from parse_density, in mol/m3, would first need dividing by 1000.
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
    // The switch has no default, so a compiler that checks enums can point out a quantity without
    // a case; such a value would get this empty unit.
    return Unit{"", "", 1.0, 0.0};
}

// In engineering units 5e5 Pa becomes 500 kPa, and 80 K becomes -193.15 degC.
double to_display(double si, Quantity q, UnitSystem system) {
    const Unit u = unit_of(q, system);
    if (u.scale == 1.0 && u.offset == 0.0) return si;  // SI values pass through bit for bit
    return si * u.scale + u.offset;
}

Basis parse_basis(const std::string& text, UnitSystem system) {
    const std::string t = lower(trim(text));
    // An empty text means no basis was chosen, and the unit system decides.
    if (t.empty()) return system == UnitSystem::Engineering ? Basis::Mass : Basis::Molar;
    if (t == "molar" || t == "mole" || t == "mol") return Basis::Molar;
    if (t == "mass" || t == "kg") return Basis::Mass;
    throw UsageError("unknown basis " + shown(text) + " (expected molar or mass)");
}

// Only enthalpy and entropy follow the basis. unit_of and to_display both ask here, which keeps a
// number and its label in step.
bool per_mass(Quantity q, const Display& d) {
    return d.basis == Basis::Mass && (q == Quantity::MolarEnthalpy || q == Quantity::MolarEntropy);
}

Unit unit_of(Quantity q, const Display& d) {
    if (!per_mass(q, d)) return unit_of(q, d.system);
    const bool eng = d.system == UnitSystem::Engineering;
    if (q == Quantity::MolarEnthalpy) return eng ? Unit{"kJ/kg", "kJ/kg", 1.0e-3, 0.0} : Unit{"J/kg", "J/kg", 1.0, 0.0};
    // per_mass let only two quantities through, so what remains here is entropy.
    return eng ? Unit{"kJ/(kg·K)", "kJ/(kg K)", 1.0e-3, 0.0} : Unit{"J/(kg·K)", "J/(kg K)", 1.0, 0.0};
}

double to_display(double si, Quantity q, const Display& d, double molar_mass) {
    if (!per_mass(q, d)) return to_display(si, q, d.system);
    const Unit u = unit_of(q, d);
    // J/mol divided by kg/mol: 2800 at 0.028 is 100000 J/kg, shown as 100 kJ/kg in engineering
    // units. The molar mass must not be zero on this path; the return above ignores it.
    const double per_kg = si / molar_mass;
    return u.scale == 1.0 ? per_kg : per_kg * u.scale;
}

std::string format_sig(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // %g drops trailing zeros and turns to an exponent for large values: with 6 digits 101325
    // stays "101325", while 1234567 becomes "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    return buf;
}

std::string format_exact(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[64];
    // The shortest text that reads back to the same double.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    // std::to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(buf, r.ptr);
}

}  // namespace vorn::cli
