// Parsing of the quantities typed at the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "units.h"

namespace vorn::cli {
namespace {

// Accepted values are compared with a relative tolerance of 1e-9, because multiplying by a factor
// or adding an offset may round. A text without a unit is taken as pascals.
TEST(Units, PressuresWithAndWithoutUnits) {
    struct Case {
        const char* text;
        // 0.0 marks a text that must be refused. It cannot clash with an accepted case, since
        // parse_pressure returns only pressures above zero.
        double pascal;
    };
    // Worked values: 1.5E3 hPa is 1500 * 100 = 1.5e5 Pa, 1e-3Mbar is 1e-3 * 1e11 = 1e8 Pa, and
    // 4barg is 4 * 1e5 + 101325 = 501325 Pa.
    const Case cases[] = {
        {"101325", 101325.0},  {"101.325kPa", 101325.0}, {"1atm", 101325.0}, {"5bar", 5.0e5},
        {"3MPa", 3.0e6},       {"5 bar", 5.0e5},         {"1e5", 1.0e5},     {"1.5E3 hPa", 1.5e5},
        {"1000 mbar", 1.0e5},  {" 2.5MPa ", 2.5e6},      {"14.6959psi", 14.6959 * 6894.757293168361},
        // Unit names in any case where no prefix decides.
        {"1ATM", 101325.0},    {"101.325kpa", 101325.0}, {"1Bar", 1.0e5},    {"5 BAR", 5.0e5},
        {"1000 MBAR", 0.0},    {"3 mpa", 0.0},           {"2 PSI", 2.0 * 6894.757293168361},
        // The case of a prefix decides: milli and mega.
        {"1000mbar", 1.0e5},   {"1e-3Mbar", 1.0e8},      {"3MPa", 3.0e6},    {"3e6mPa", 3.0e3},
        // Gauge pressures (above 1 atm), mmHg and torr.
        {"4barg", 4.0e5 + 101325.0}, {"0 barg", 101325.0}, {"50psig", 50 * 6894.757293168361 + 101325.0},
        {"760mmHg", 101325.0}, {"760 MMHG", 101325.0},   {"760torr", 101325.0}, {"1bara", 1.0e5},
    };
    for (const Case& c : cases) {
        if (c.pascal == 0.0) {  // ambiguous: refused, naming both spellings
            try {
                parse_pressure(c.text);
                // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
                // remaining cases still run.
                ADD_FAILURE() << "accepted '" << c.text << "'";
            } catch (const UsageError& e) {
                // An unknown unit throws the same exception type, so the message is what tells the
                // two refusals apart.
                EXPECT_NE(std::string(e.what()).find("ambiguous"), std::string::npos) << e.what();
            }
            continue;
        }
        EXPECT_NEAR(parse_pressure(c.text), c.pascal, 1e-9 * c.pascal) << c.text;
    }
    // A pressure typed in Pa reaches the library unchanged, bit for bit.
    EXPECT_EQ(parse_pressure("101325"), 101325.0);
}

TEST(Units, TemperaturesInKelvinOrCelsius) {
    struct Case {
        const char* text;
        double kelvin;
    };
    // Both scales with a shifted zero meet at the same point: -196 C is -196 + 273.15 = 77.15 K,
    // and -320.8 F is -320.8 * 5/9 + 255.3722 = 77.15 K.
    const Case cases[] = {{"80", 80.0},          {"80K", 80.0},         {"80 K", 80.0},        {"-196C", 77.15},
                          {"-196 °C", 77.15},     {"-196degC", 77.15},   {"0C", 273.15},        {"1e2", 100.0},
                          {"80k", 80.0},          {"-196c", 77.15},      {"-196 DEGC", 77.15},  {"-196 deg C", 77.15},
                          {"-196 Celsius", 77.15}, {"32F", 273.15},       {"32 degF", 273.15},   {"-320.8 °F", 77.15},
                          {"212f", 373.15},       {"-320.8 Fahrenheit", 77.15}};
    // The tolerance is absolute, 1e-12 K: enough for the rounding of the added offset, far too
    // small to hide a wrong constant.
    for (const Case& c : cases) EXPECT_NEAR(parse_temperature(c.text), c.kelvin, 1e-12) << c.text;
}

TEST(Units, EnthalpyAndEntropyUnits) {
    struct Case {
        // Both parsers share this signature, so one table drives them and each row picks its own.
        Specific (*parse)(const std::string&);
        const char* text;
        double value;
        bool per_mass;
    };
    // Spaces, brackets and product signs are dropped before the lookup, so 3.5 KJ/KGK and 3500
    // J/(kg·K) both end at 3500 per kilogram. A bare number counts as per mole.
    const Case cases[] = {
        {parse_enthalpy, "5000", 5000.0, false},          {parse_enthalpy, "5kJ/mol", 5000.0, false},
        {parse_enthalpy, "-120.5 J/mol", -120.5, false},   {parse_enthalpy, "5KJ/MOL", 5000.0, false},
        {parse_enthalpy, "5kJ/kg", 5000.0, true},          {parse_enthalpy, "150 kJ / kg", 150000.0, true},
        {parse_enthalpy, "-20 J/kg", -20.0, true},         {parse_entropy, "-20", -20.0, false},
        {parse_entropy, "0.05 kJ/(mol K)", 50.0, false},   {parse_entropy, "50 J/mol/K", 50.0, false},
        {parse_entropy, "3.5kJ/(kg K)", 3500.0, true},     {parse_entropy, "3500 J/(kg·K)", 3500.0, true},
        {parse_entropy, "3.5 KJ/KGK", 3500.0, true},       {parse_entropy, "3.5kJ/kg/K", 3500.0, true},
    };
    for (const Case& c : cases) {
        const Specific v = c.parse(c.text);
        // Exact equality works because each product rounds to the double in the table, as 0.05 *
        // 1000 does to 50.
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.per_mass, c.per_mass) << c.text;
    }
    // Per kilogram times the molar mass is per mole.
    EXPECT_DOUBLE_EQ(parse_enthalpy("100kJ/kg").molar(0.028), 2800.0);
    // A value per mole ignores the molar mass and must come back exactly, while the product 1e5 *
    // 0.028 above may round.
    EXPECT_EQ(parse_enthalpy("100").molar(0.028), 100.0);
}

TEST(Units, CompositionsByNameOrFractions) {
    struct Case {
        const char* text;
        // The expected fractions stand in the order of Composition::z: nitrogen, argon, oxygen.
        double n2, ar, o2;
    };
    const Case cases[] = {{"air", 0.7812, 0.0093, 0.2095}, {"AIR", 0.7812, 0.0093, 0.2095},
                          {"N2", 1, 0, 0},                 {"Ar", 0, 1, 0},
                          {"o2", 0, 0, 1},                 {"0.79,0,0.21", 0.79, 0.0, 0.21},
                          {" 0.5 , 0.2 ,0.3", 0.5, 0.2, 0.3},
                          // Named fractions, the missing ones 0; per cent.
                          {"N2:0.79,O2:0.21", 0.79, 0.0, 0.21}, {"o2:0.21, n2:0.79", 0.79, 0.0, 0.21},
                          {"Ar:1", 0, 1, 0},               {"N2:79%,O2:21%", 0.79, 0.0, 0.21},
                          {"78.12%,0.93%,20.95%", 0.7812, 0.0093, 0.2095},
                          {"nitrogen:0.5,argon:0.5", 0.5, 0.5, 0.0},
                          // Named mixtures: dry air by volume, without argon.
                          {"dry-air", 0.7812, 0.0093, 0.2095}, {"air-no-argon", 0.79, 0.0, 0.21},
                          {"AIR-NO-ARGON", 0.79, 0.0, 0.21}};
    for (const Case& c : cases) {
        const Composition comp = parse_composition(c.text);
        // The comparison is exact, so a percentage must give the very double its decimal form
        // gives: 20.95% has to equal 0.2095 to the last bit.
        EXPECT_EQ(comp.z[0], c.n2) << c.text;
        EXPECT_EQ(comp.z[1], c.ar) << c.text;
        EXPECT_EQ(comp.z[2], c.o2) << c.text;
    }
}

TEST(Units, BadTextIsRefusedWithTheReason) {
    struct Case {
        // Parsers returning a plain double fit this table; compositions return another type and
        // have their own below.
        double (*parse)(const std::string&);
        const char* text;
        const char* reason;
    };
    // Some texts fail late: 0x10 reads as the number 0 with the unit x10, 1e999 overflows to
    // infinity, and -2barg has a valid number and unit but comes to -200000 + 101325 = -98675 Pa.
    const Case cases[] = {
        {parse_pressure, "5 bra", "unknown pressure unit"},  {parse_pressure, "bar", "not a pressure"},
        {parse_pressure, "-1bar", "must be positive"},       {parse_pressure, "0x10", "unknown pressure unit"},
        {parse_pressure, "nan", "not a pressure"},           {parse_pressure, "1e999", "not a pressure"},
        {parse_temperature, "80R", "unknown temperature unit"}, {parse_temperature, "-300C", "absolute zero"},
        {parse_temperature, "", "not a temperature"},        {parse_temperature, "-500F", "absolute zero"},
        {parse_pressure, "5mpa", "ambiguous"},               {parse_pressure, "5MBAR", "write mbar or Mbar"},
        {parse_pressure, "-2barg", "must be positive"},
    };
    for (const Case& c : cases) {
        try {
            c.parse(c.text);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Some rows break one rule while keeping another: 1.2,-0.2,0 adds up to 1 but leaves the
    // range, and N2:79%,O2:0.21 adds up to 1 but mixes two notations.
    const char* compositions[][2] = {{"0.5,0.5,0.5", "add up to 1.5"},
                                     {"0.79,0.21", "not understood"},
                                     {"0.79,x,0.21", "is not a number"},
                                     {"1.2,-0.2,0", "outside 0..1"},
                                     {"steam", "not understood"},
                                     {"N2:0.79,H2O:0.21", "unknown component"},
                                     {"N2:0.5,N2:0.5", "given twice"},
                                     {"N2:0.79", "add up to 0.79"},
                                     {"N2:79%,O2:0.21", "in per cent or none"},
                                     {"79%,0%,20%", "99 %, not 100 %"},
                                     {"N2:0.79,0.21", "names no component"}};
    for (const auto& c : compositions) {
        SCOPED_TRACE(c[0]);
        try {
            parse_composition(c[0]);
            ADD_FAILURE() << "accepted '" << c[0] << "'";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c[1]), std::string::npos) << e.what();
        }
    }
}

TEST(Units, EngineeringUnitsConvertTheRecordValues) {
    const UnitSystem e = UnitSystem::Engineering;
    EXPECT_DOUBLE_EQ(to_display(101325.0, Quantity::Pressure, e), 101.325);
    // Kelvin to Celsius has a scale of 1 but a nonzero offset, so this catches a conversion that
    // skips the offset when the scale is 1.
    EXPECT_DOUBLE_EQ(to_display(80.0, Quantity::Temperature, e), 80.0 - 273.15);
    EXPECT_DOUBLE_EQ(to_display(1.5e-4, Quantity::Viscosity, e), 0.15);
    EXPECT_DOUBLE_EQ(to_display(0.0089, Quantity::SurfaceTension, e), 8.9);
    EXPECT_DOUBLE_EQ(to_display(0.0289, Quantity::MolarMass, e), 28.9);
    // Mass density has the same unit in both systems.
    EXPECT_DOUBLE_EQ(to_display(906.8, Quantity::MassDensity, e), 906.8);
    // SI passes every value through unchanged.
    EXPECT_EQ(to_display(0.1, Quantity::Viscosity, UnitSystem::SI), 0.1);
}

TEST(Units, ExactFormattingReadsBackToTheSameDouble) {
    // Some of these need 17 significant digits, such as -453.00525308902183, so a format with
    // fewer digits would fail the comparison.
    const double values[] = {0.1, 1.0 / 3.0, 101325.0, -453.00525308902183, 5.6084324370016875e-06, 1e300};
    for (double v : values) EXPECT_EQ(std::strtod(format_exact(v).c_str(), nullptr), v) << format_exact(v);
    // The shortest form also has to be plain: no trailing .0 and no exponent for a whole number of
    // this size.
    EXPECT_EQ(format_exact(101325.0), "101325");
}

}  // namespace
}  // namespace vorn::cli
