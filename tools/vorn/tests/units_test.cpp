// Parsing of the quantities typed at the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "units.h"

namespace vorn::cli {
namespace {

TEST(Units, PressuresWithAndWithoutUnits) {
    struct Case {
        const char* text;
        double pascal;
    };
    const Case cases[] = {
        {"101325", 101325.0},  {"101.325kPa", 101325.0}, {"1atm", 101325.0}, {"5bar", 5.0e5},
        {"3MPa", 3.0e6},       {"5 bar", 5.0e5},         {"1e5", 1.0e5},     {"1.5E3 hPa", 1.5e5},
        {"1000 mbar", 1.0e5},  {" 2.5MPa ", 2.5e6},      {"14.6959psi", 14.6959 * 6894.757293168361},
    };
    for (const Case& c : cases) EXPECT_NEAR(parse_pressure(c.text), c.pascal, 1e-9 * c.pascal) << c.text;
    // A pressure typed in Pa reaches the library unchanged, bit for bit.
    EXPECT_EQ(parse_pressure("101325"), 101325.0);
}

TEST(Units, TemperaturesInKelvinOrCelsius) {
    struct Case {
        const char* text;
        double kelvin;
    };
    const Case cases[] = {{"80", 80.0}, {"80K", 80.0}, {"80 K", 80.0}, {"-196C", 77.15},
                          {"-196 °C", 77.15}, {"-196degC", 77.15}, {"0C", 273.15}, {"1e2", 100.0}};
    for (const Case& c : cases) EXPECT_NEAR(parse_temperature(c.text), c.kelvin, 1e-12) << c.text;
}

TEST(Units, EnthalpyAndEntropyUnits) {
    EXPECT_EQ(parse_enthalpy("5000"), 5000.0);
    EXPECT_EQ(parse_enthalpy("5kJ/mol"), 5000.0);
    EXPECT_EQ(parse_enthalpy("-120.5 J/mol"), -120.5);
    EXPECT_EQ(parse_entropy("-20"), -20.0);
    EXPECT_EQ(parse_entropy("0.05 kJ/(mol K)"), 50.0);
}

TEST(Units, CompositionsByNameOrFractions) {
    struct Case {
        const char* text;
        double n2, ar, o2;
    };
    const Case cases[] = {{"air", 0.7812, 0.0093, 0.2095}, {"AIR", 0.7812, 0.0093, 0.2095},
                          {"N2", 1, 0, 0},                 {"Ar", 0, 1, 0},
                          {"o2", 0, 0, 1},                 {"0.79,0,0.21", 0.79, 0.0, 0.21},
                          {" 0.5 , 0.2 ,0.3", 0.5, 0.2, 0.3}};
    for (const Case& c : cases) {
        const Composition comp = parse_composition(c.text);
        EXPECT_EQ(comp.z[0], c.n2) << c.text;
        EXPECT_EQ(comp.z[1], c.ar) << c.text;
        EXPECT_EQ(comp.z[2], c.o2) << c.text;
    }
}

TEST(Units, BadTextIsRefusedWithTheReason) {
    struct Case {
        double (*parse)(const std::string&);
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {parse_pressure, "5 bra", "unknown pressure unit"},  {parse_pressure, "bar", "not a pressure"},
        {parse_pressure, "-1bar", "must be positive"},       {parse_pressure, "0x10", "unknown pressure unit"},
        {parse_pressure, "nan", "not a pressure"},           {parse_pressure, "1e999", "not a pressure"},
        {parse_temperature, "80F", "unknown temperature unit"}, {parse_temperature, "-300C", "absolute zero"},
        {parse_temperature, "", "not a temperature"},        {parse_enthalpy, "5kJ/kg", "unknown molar enthalpy unit"},
    };
    for (const Case& c : cases) {
        try {
            c.parse(c.text);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    const char* compositions[][2] = {{"0.5,0.5,0.5", "add up to 1.5"},
                                     {"0.79,0.21", "not understood"},
                                     {"0.79,x,0.21", "is not a number"},
                                     {"1.2,-0.2,0", "outside 0..1"},
                                     {"steam", "not understood"}};
    for (const auto& c : compositions) {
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
    EXPECT_DOUBLE_EQ(to_display(80.0, Quantity::Temperature, e), 80.0 - 273.15);
    EXPECT_DOUBLE_EQ(to_display(1.5e-4, Quantity::Viscosity, e), 0.15);
    EXPECT_DOUBLE_EQ(to_display(0.0089, Quantity::SurfaceTension, e), 8.9);
    EXPECT_DOUBLE_EQ(to_display(0.0289, Quantity::MolarMass, e), 28.9);
    EXPECT_DOUBLE_EQ(to_display(906.8, Quantity::MassDensity, e), 906.8);
    // SI passes every value through unchanged.
    EXPECT_EQ(to_display(0.1, Quantity::Viscosity, UnitSystem::SI), 0.1);
}

TEST(Units, ExactFormattingReadsBackToTheSameDouble) {
    const double values[] = {0.1, 1.0 / 3.0, 101325.0, -453.00525308902183, 5.6084324370016875e-06, 1e300};
    for (double v : values) EXPECT_EQ(std::strtod(format_exact(v).c_str(), nullptr), v) << format_exact(v);
    EXPECT_EQ(format_exact(101325.0), "101325");
}

}  // namespace
}  // namespace vorn::cli
