// vorn_record_warnings: what is physically wrong with a record that a routine
// returned with success, one bit per kind, with a stable name and a message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "invariant.h"

namespace {

using vorn_test::Input;
using vorn_test::Routine;

const uint32_t kBits[] = {VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY, VORN_WARNING_BELOW_TRIPLE_POINT,
                          VORN_WARNING_COMPOSITION, VORN_WARNING_NEAR_CRITICAL,
                          VORN_WARNING_INVERTED_PHASES, VORN_WARNING_INCIPIENT_NOT_NORMALISED};

// A two-phase state of air at 80 K and 1 atm: nothing to warn about.
void air_two_phase(double* rec) {
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0, T = 80.0;
    int32_t status = 0;
    vorn_workspace* ws = vorn_workspace_create();
    vorn_htvn(ws, z, &P, &T, rec, &status);
    vorn_workspace_destroy(ws);
    ASSERT_EQ(status, VORN_OK);
}

struct Edit {
    const char* name;
    int field[5];  // zero-based indexes, -1 unused
    double value[5];
    uint32_t expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const Edit kEdits[] = {
    {"as computed", {-1, -1, -1, -1, -1}, {0, 0, 0}, 0},
    {"liquid cp 0", {VORN_FIELD_LIQUID_CP, -1, -1, -1, -1}, {0.0, 0, 0}, VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY},
    {"liquid cp negative", {VORN_FIELD_LIQUID_CP, -1, -1, -1, -1}, {-116.0, 0, 0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY},
    {"vapour cv negative", {VORN_FIELD_VAPOUR_CV, -1, -1, -1, -1}, {-1.0, 0, 0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY},
    {"vapour cp below cv", {VORN_FIELD_VAPOUR_CV, VORN_FIELD_VAPOUR_CP, -1, -1, -1}, {30.0, 29.0, 0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY},
    {"vapour cp NaN (not computed)", {VORN_FIELD_VAPOUR_CP, -1, -1, -1, -1}, {kNaN, 0, 0}, 0},
    {"below every triple point", {VORN_FIELD_TEMPERATURE, -1, -1, -1, -1}, {50.0, 0, 0},
     VORN_WARNING_BELOW_TRIPLE_POINT},
    {"above oxygen's triple point", {VORN_FIELD_TEMPERATURE, -1, -1, -1, -1}, {55.0, 0, 0}, 0},
    {"liquid argon below its triple point",
     {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_LIQUID_X_AR, VORN_FIELD_LIQUID_X_O2, -1, -1},
     {0.0, 1.0, 0.0},
     VORN_WARNING_BELOW_TRIPLE_POINT},
    {"liquid fraction above 1", {VORN_FIELD_LIQUID_X_N2, -1, -1, -1, -1}, {1.1, 0, 0},
     VORN_WARNING_COMPOSITION},
    {"vapour fraction below 0", {VORN_FIELD_VAPOUR_Y_AR, -1, -1, -1, -1}, {-1e-6, 0, 0},
     VORN_WARNING_COMPOSITION},
    {"within the slack", {VORN_FIELD_VAPOUR_Y_AR, -1, -1, -1, -1}, {-1e-10, 0, 0}, 0},
    {"incipient vapour summing to 1.000002",
     {VORN_FIELD_LIQUID_FRACTION, VORN_FIELD_VAPOUR_FRACTION, VORN_FIELD_VAPOUR_Y_N2,
      VORN_FIELD_VAPOUR_Y_AR, VORN_FIELD_VAPOUR_Y_O2},
     {1.0, 0.0, 0.9, 0.05, 0.050002}, VORN_WARNING_INCIPIENT_NOT_NORMALISED},
    {"incipient vapour summing to 1.0000005",
     {VORN_FIELD_LIQUID_FRACTION, VORN_FIELD_VAPOUR_FRACTION, VORN_FIELD_VAPOUR_Y_N2,
      VORN_FIELD_VAPOUR_Y_AR, VORN_FIELD_VAPOUR_Y_O2},
     {1.0, 0.0, 0.9, 0.05, 0.0500005}, 0},
    {"a present vapour may sum to 1.000002",
     {VORN_FIELD_VAPOUR_Y_N2, VORN_FIELD_VAPOUR_Y_AR, VORN_FIELD_VAPOUR_Y_O2, -1, -1},
     {0.9, 0.05, 0.050002}, 0},
    {"densities 4 % apart", {VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_VAPOUR_MOLAR_DENSITY, -1, -1, -1},
     {10.0, 9.6, 0}, VORN_WARNING_NEAR_CRITICAL},
    {"densities 6 % apart", {VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_VAPOUR_MOLAR_DENSITY, -1, -1, -1},
     {10.0, 9.4, 0}, 0},
    {"vapour denser", {VORN_FIELD_VAPOUR_MASS_DENSITY, -1, -1, -1, -1}, {1000.0, 0, 0},
     VORN_WARNING_INVERTED_PHASES},
};

TEST(Warnings, EachConditionRaisesItsBit) {
    for (const Edit& e : kEdits)  // an index left out would be 0, the pressure
        for (int f : e.field) ASSERT_NE(f, 0) << e.name;
    double base[VORN_RECORD_FIELDS];
    air_two_phase(base);
    for (const Edit& e : kEdits) {
        double rec[VORN_RECORD_FIELDS];
        std::memcpy(rec, base, sizeof rec);
        for (int k = 0; k < 5; ++k)
            if (e.field[k] >= 0) rec[e.field[k]] = e.value[k];
        EXPECT_EQ(vorn_record_warnings(rec), e.expected) << e.name;
    }
    EXPECT_EQ(vorn_record_warnings(nullptr), 0u);
}

TEST(Warnings, AbsentPhaseRaisesNothing) {
    // a single-phase liquid: the vapour block is 0.0, which is no impossible cv
    const double z[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0, T = 70.0;
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    HTVN(z, &P, &T, rec, &status);
    ASSERT_EQ(status, VORN_OK);
    ASSERT_EQ(rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY], 0.0);
    EXPECT_EQ(vorn_record_warnings(rec), 0u);
}

struct Example {
    const char* name;
    Input in;
    uint32_t expected;
};

const Example kExamples[] = {
    // liquid cp = -116 J/(mol K)
    {"air 55 K 2 bar", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 2e5, 55.0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY},
    // liquid cp = -2173 J/(mol K), below every triple point
    {"air 43 K 1 atm", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 43.0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY | VORN_WARNING_BELOW_TRIPLE_POINT},
    // incipient liquid x_Ar = 1.00308
    {"argon TLVN dew 1 atm", {Routine::tlvn, {0.0, 1.0, 0.0}, 101325.0, 0.0},
     VORN_WARNING_COMPOSITION | VORN_WARNING_INCIPIENT_NOT_NORMALISED},
    // the incipient vapour sums to 1.000005: the search's residual (8e-6 allowed)
    {"air TLVN bubble 1 atm", {Routine::tlvn, {0.7812, 0.0093, 0.2095}, 101325.0, 1.0},
     VORN_WARNING_INCIPIENT_NOT_NORMALISED},
    {"air PLVN bubble 80 K", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, 1.0}, 0},
    {"air HTVN 80 K 1 atm", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 80.0}, 0},
    // a feed summing to 3.19: every phase fraction of the state beyond 1
    {"HTVN feed not summing to one", {Routine::htvn, {1.2255, 0.99905, 0.964}, 34751.18, 71.5},
     VORN_WARNING_COMPOSITION},
    // K-value bubble points above the critical region: phases a few % apart
    {"air bubble 6 MPa", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 6e6, 0.0},
     VORN_WARNING_NEAR_CRITICAL},
};

TEST(Warnings, ImpossibleStatesOfTheRoutinesAreFlagged) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Example& e : kExamples) {
        vorn_workspace_reset(ws);
        double rec[VORN_RECORD_FIELDS];
        double L = 0.0;
        ASSERT_EQ(vorn_test::call(ws, e.in, rec, L), VORN_OK) << e.name;
        EXPECT_EQ(vorn_record_warnings(rec), e.expected) << e.name;
    }
    vorn_workspace_destroy(ws);
}

// vorn_triple_point gives the temperatures the warning uses: a pure liquid
// one step below its component's triple point is flagged, one step above is
// not (100 bar keeps each fluid liquid there); other indexes give NaN.
TEST(Warnings, TriplePointsAreTheWarningsOwn) {
    const double expected[3] = {63.15, 83.81, 54.36};
    vorn_workspace* ws = vorn_workspace_create();
    for (int32_t i = 0; i < 3; ++i) {
        const double Tt = vorn_triple_point(i);
        EXPECT_EQ(Tt, expected[i]) << i;
        double z[3] = {0, 0, 0};
        z[i] = 1.0;
        const double P = 1e7;
        for (double T : {Tt - 0.01, Tt + 0.01}) {
            if (!(T > vorn_temperature_low())) continue;
            double rec[VORN_RECORD_FIELDS];
            int32_t status = -1;
            vorn_workspace_reset(ws);
            vorn_htvn(ws, z, &P, &T, rec, &status);
            ASSERT_EQ(status, VORN_OK) << i << " at " << T << " K";
            ASSERT_EQ(rec[VORN_FIELD_LIQUID_FRACTION], 1.0) << i << " at " << T << " K";
            EXPECT_EQ((vorn_record_warnings(rec) & VORN_WARNING_BELOW_TRIPLE_POINT) != 0, T < Tt)
                << i << " at " << T << " K";
        }
    }
    vorn_workspace_destroy(ws);
    for (int32_t bad : {-1, 3, INT32_MAX, INT32_MIN}) EXPECT_TRUE(std::isnan(vorn_triple_point(bad))) << bad;
}

// Every state HTVN reports as success over the pure fluids and air, 43 to
// 380 K and 1 kPa to 30 MPa, either has heat capacities a real fluid can have
// (cp > 0 in each phase, and for the vapour cv > 0 and cp > cv) or carries
// the warning.
TEST(Warnings, EverySuccessIsPhysicalOrFlagged) {
    const double fluids[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.7812, 0.0093, 0.2095}};
    vorn_workspace* ws = vorn_workspace_create();
    int ok = 0, flagged = 0;
    for (const auto& z : fluids) {
        for (double T = 43.0; T <= 380.0; T += 3.0) {
            for (double P = 1e3; P <= 3e7; P *= 1.6) {
                double rec[VORN_RECORD_FIELDS];
                int32_t status = 0;
                vorn_workspace_reset(ws);
                vorn_htvn(ws, z, &P, &T, rec, &status);
                if (status != VORN_OK) continue;
                ++ok;
                const uint32_t w = vorn_record_warnings(rec);
                const bool liquid = rec[VORN_FIELD_LIQUID_FRACTION] != 0.0;
                const bool vapour = rec[VORN_FIELD_LIQUID_FRACTION] != 1.0;
                const double cv = rec[VORN_FIELD_VAPOUR_CV], cp = rec[VORN_FIELD_VAPOUR_CP];
                const bool physical = (!liquid || rec[VORN_FIELD_LIQUID_CP] > 0.0) &&
                                      (!vapour || (cp > 0.0 && cv > 0.0 && cp > cv));
                if (!physical) ++flagged;
                EXPECT_TRUE(physical || (w & VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY))
                    << "z " << z[0] << "," << z[1] << "," << z[2] << " T " << T << " P " << P;
                // and the triple-point bit follows the temperature
                if (liquid && T < 54.36) { EXPECT_TRUE(w & VORN_WARNING_BELOW_TRIPLE_POINT) << T; }
                if (T > 83.81) { EXPECT_FALSE(w & VORN_WARNING_BELOW_TRIPLE_POINT) << T; }
            }
        }
    }
    vorn_workspace_destroy(ws);
    EXPECT_GT(ok, 3000);
    EXPECT_GT(flagged, 0);  // the grid reaches the impossible states
}

TEST(Warnings, NamesAndMessages) {
    std::set<std::string> names, messages;
    for (uint32_t bit : kBits) {
        ASSERT_NE(vorn_warning_name(bit), nullptr) << bit;
        names.insert(vorn_warning_name(bit));
        messages.insert(vorn_warning_message(bit));
        EXPECT_STRNE(vorn_warning_message(bit), "unknown warning");
    }
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(messages.size(), 6u);
    EXPECT_STREQ(vorn_warning_name(VORN_WARNING_NEAR_CRITICAL), "near_critical");
    EXPECT_EQ(vorn_warning_name(0), nullptr);
    EXPECT_EQ(vorn_warning_name(VORN_WARNING_COMPOSITION | VORN_WARNING_NEAR_CRITICAL), nullptr);
    EXPECT_EQ(vorn_warning_name(1u << 31), nullptr);
    EXPECT_STREQ(vorn_warning_message(1u << 31), "unknown warning");
}

}  // namespace
