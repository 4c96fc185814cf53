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
                          VORN_WARNING_INVERTED_PHASES, VORN_WARNING_INCIPIENT_NOT_NORMALISED,
                          VORN_WARNING_LIQUID_CP_INACCURATE, VORN_WARNING_KVALUE_PRESSURE};
constexpr uint32_t kCp = VORN_WARNING_LIQUID_CP_INACCURATE;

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
    // (and a liquid that cold has a liquid cp far from the real one's)
    {"below every triple point", {VORN_FIELD_TEMPERATURE, -1, -1, -1, -1}, {50.0, 0, 0},
     VORN_WARNING_BELOW_TRIPLE_POINT | kCp},
    {"above oxygen's triple point", {VORN_FIELD_TEMPERATURE, -1, -1, -1, -1}, {55.0, 0, 0}, kCp},
    {"liquid argon below its triple point",
     {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_LIQUID_X_AR, VORN_FIELD_LIQUID_X_O2, -1, -1},
     {0.0, 1.0, 0.0},
     VORN_WARNING_BELOW_TRIPLE_POINT | kCp},
    // the cold-liquid limit follows the liquid's composition (80 K here)
    {"liquid oxygen at 80 K",
     {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_LIQUID_X_AR, VORN_FIELD_LIQUID_X_O2, -1, -1},
     {0.0, 0.0, 1.0}, kCp},
    {"liquid nitrogen at 80 K",
     {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_LIQUID_X_AR, VORN_FIELD_LIQUID_X_O2, -1, -1},
     {1.0, 0.0, 0.0}, 0},
    {"liquid composition NaN", {VORN_FIELD_LIQUID_X_O2, -1, -1, -1, -1}, {kNaN, 0, 0}, 0},
    {"no liquid", {VORN_FIELD_LIQUID_MOLAR_DENSITY, VORN_FIELD_LIQUID_X_O2, -1, -1, -1}, {0.0, 1.0, 0}, 0},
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
    const double P = 1e6, T = 90.0;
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
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY | kCp},
    // liquid cp = -2173 J/(mol K), below every triple point
    {"air 43 K 1 atm", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 43.0},
     VORN_WARNING_IMPOSSIBLE_HEAT_CAPACITY | VORN_WARNING_BELOW_TRIPLE_POINT | kCp},
    // incipient liquid x_Ar = 1.00308, at 87.3 K (its cp +20 %)
    {"argon TLVN dew 1 atm", {Routine::tlvn, {0.0, 1.0, 0.0}, 101325.0, 0.0},
     VORN_WARNING_COMPOSITION | VORN_WARNING_INCIPIENT_NOT_NORMALISED | kCp},
    // the incipient vapour sums to 1.000005: the search's residual (8e-6
    // allowed); the liquid at 78.9 K has a cp 11 % low
    {"air TLVN bubble 1 atm", {Routine::tlvn, {0.7812, 0.0093, 0.2095}, 101325.0, 1.0},
     VORN_WARNING_INCIPIENT_NOT_NORMALISED | kCp},
    {"air PLVN bubble 80 K", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, 1.0}, 0},
    {"air HTVN 80 K 1 atm", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 80.0}, 0},
    // a feed summing to 3.19: every phase fraction of the state beyond 1
    {"HTVN feed not summing to one", {Routine::htvn, {1.2255, 0.99905, 0.964}, 34751.18, 71.5},
     VORN_WARNING_COMPOSITION | kCp},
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

// The accuracy bits on states of the routines, each where it is set and
// where it is not, at the validation report's own points where it has them:
// bit_cp is vorn_record_warnings's liquid_cp_inaccurate, bit_kv
// vorn_bubble_dew_warnings's kvalue_high_pressure (only for BUBBLE, DEW).
struct AccuracyCase {
    const char* name;
    Input in;
    bool bit_cp;
    bool bit_kv;
};

const AccuracyCase kAccuracy[] = {
    {"O2 liquid 80 K (+35 %)", {Routine::htvn, {0, 0, 1}, 1e6, 80.0}, true, false},
    {"O2 liquid 90 K (+8 %)", {Routine::htvn, {0, 0, 1}, 1e6, 90.0}, false, false},
    {"O2 normal boiling point (+8 %)", {Routine::tsat, {0, 0, 1}, 101325.0, VORN_KIND_BUBBLE}, false, false},
    {"Ar liquid 90 K, 5 MPa (+12 %)", {Routine::htvn, {0, 1, 0}, 5e6, 90.0}, true, false},
    {"Ar liquid 100 K (+0.2 %)", {Routine::htvn, {0, 1, 0}, 1e6, 100.0}, false, false},
    {"Ar dew 1 atm: its incipient liquid", {Routine::tsat, {0, 1, 0}, 101325.0, VORN_KIND_DEW}, true, false},
    {"N2 liquid 70 K (+4.9 %)", {Routine::htvn, {1, 0, 0}, 1e6, 70.0}, false, false},
    {"N2 liquid 65 K (+23 %)", {Routine::htvn, {1, 0, 0}, 1e6, 65.0}, true, false},
    {"air liquid 80 K, 1 MPa (-9.8 %)", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 1e6, 80.0}, false, false},
    {"air bubble 1 bar, 78.8 K (-11 %)", {Routine::tsat, {0.7812, 0.0093, 0.2095}, 1e5, VORN_KIND_BUBBLE}, true, false},
    {"air dew 1 bar: incipient liquid x_O2 0.53, 81.8 K", {Routine::tsat, {0.7812, 0.0093, 0.2095}, 1e5, VORN_KIND_DEW},
     false, false},
    {"air 300 K: no liquid", {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 300.0}, false, false},
    {"air BUBBLE 1.9 MPa", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 1.9e6, 0}, false, false},
    {"air BUBBLE 3 MPa (0.39 K below vorn_tsat)", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 3e6, 0}, false, true},
    {"N2-O2 50/50 DEW 2.6 MPa", {Routine::dew, {0.5, 0, 0.5}, 2.6e6, 0}, false, true},
    {"O2 DEW 1 atm", {Routine::dew, {0, 0, 1}, 101325.0, 0}, false, false},
    {"air vorn_tsat 3 MPa (not a K-value point)", {Routine::tsat, {0.7812, 0.0093, 0.2095}, 3e6, VORN_KIND_BUBBLE},
     false, false},
};

TEST(Warnings, AccuracyBitsOnStatesOfTheRoutines) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const AccuracyCase& c : kAccuracy) {
        vorn_workspace_reset(ws);
        double rec[VORN_RECORD_FIELDS];
        double L = 0.0;
        ASSERT_EQ(vorn_test::call(ws, c.in, rec, L), VORN_OK) << c.name;
        const uint32_t w = vorn_record_warnings(rec), kv = vorn_bubble_dew_warnings(rec);
        EXPECT_EQ((w & kCp) != 0, c.bit_cp) << c.name;
        EXPECT_EQ(w & VORN_WARNING_KVALUE_PRESSURE, 0u) << c.name << ": never from vorn_record_warnings";
        if (c.in.routine == Routine::bubble || c.in.routine == Routine::dew) {
            EXPECT_EQ(kv, w | (c.bit_kv ? static_cast<uint32_t>(VORN_WARNING_KVALUE_PRESSURE) : 0u)) << c.name;
        }
    }
    vorn_workspace_destroy(ws);
    EXPECT_EQ(vorn_bubble_dew_warnings(nullptr), 0u);
}

// The K-value bit says where BUBBLE and DEW depart from the equation-of-state
// saturation routines: wherever it is clear, their temperature lies within
// 0.1 K of vorn_tsat's; the sweep reaches points beyond that, all flagged.
TEST(Warnings, KValueBitMarksWhereBubbleAndDewDepart) {
    const double fluids[][3] = {{0.7812, 0.0093, 0.2095}, {0.5, 0, 0.5}, {0.1, 0, 0.9},
                                {0.9, 0, 0.1},            {0, 0.5, 0.5}, {0.05, 0.1, 0.85}};
    vorn_workspace* ws = vorn_workspace_create();
    int compared = 0, departed = 0;
    for (const auto& z : fluids) {
        for (int k = 10; k <= 35; ++k) {
            const double P = k * 1e5;
            for (int32_t kind : {VORN_KIND_BUBBLE, VORN_KIND_DEW}) {
                double kv[VORN_RECORD_FIELDS], eos[VORN_RECORD_FIELDS];
                int32_t s1 = -1, s2 = -1;
                vorn_workspace_reset(ws);
                if (kind == VORN_KIND_BUBBLE) vorn_bubble(ws, z, &P, kv, &s1);
                else vorn_dew(ws, z, &P, kv, &s1);
                vorn_workspace_reset(ws);
                vorn_tsat(ws, z, &P, kind, eos, &s2);
                if (s1 != VORN_OK || s2 != VORN_OK) continue;
                ++compared;
                const double dT = std::fabs(kv[VORN_FIELD_TEMPERATURE] - eos[VORN_FIELD_TEMPERATURE]);
                const bool flagged = (vorn_bubble_dew_warnings(kv) & VORN_WARNING_KVALUE_PRESSURE) != 0;
                EXPECT_EQ(flagged, P > 1.9e6) << z[0] << "," << z[1] << "," << z[2] << " at " << P;
                if (!flagged) { EXPECT_LE(dT, 0.1) << z[0] << "," << z[1] << "," << z[2] << " at " << P << " Pa"; }
                departed += dT > 0.1;
            }
        }
    }
    vorn_workspace_destroy(ws);
    EXPECT_GT(compared, 250);
    EXPECT_GT(departed, 50);
}

TEST(Warnings, NamesAndMessages) {
    std::set<std::string> names, messages;
    for (uint32_t bit : kBits) {
        ASSERT_NE(vorn_warning_name(bit), nullptr) << bit;
        names.insert(vorn_warning_name(bit));
        messages.insert(vorn_warning_message(bit));
        EXPECT_STRNE(vorn_warning_message(bit), "unknown warning");
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(messages.size(), 8u);
    EXPECT_STREQ(vorn_warning_name(VORN_WARNING_NEAR_CRITICAL), "near_critical");
    EXPECT_EQ(vorn_warning_name(0), nullptr);
    EXPECT_EQ(vorn_warning_name(VORN_WARNING_COMPOSITION | VORN_WARNING_NEAR_CRITICAL), nullptr);
    EXPECT_EQ(vorn_warning_name(1u << 31), nullptr);
    EXPECT_STREQ(vorn_warning_message(1u << 31), "unknown warning");
}

}  // namespace
