// Temperature from enthalpy: round trips through the state at given
// temperature, the lever-rule split of a single component at its boiling
// point, the failures that leave the record untouched, and the sample records
// of an independent implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/constants.h"
#include "model/record.h"
#include "sample_records.h"
#include "solvers/htvn.h"
#include "solvers/thvn.h"
#include "solvers/tpstat.h"
#include "solvers/workspace.h"

namespace vorn {
namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kNitrogen[3] = {1.0, 0.0, 0.0};

// Record field n (one-based).
double field(const double* rec, int n) { return rec[n - 1]; }

struct Result {
    double rec[kRecordFields];
    int status;
};

Result htvn(const double* z, double P, double T) {
    auto ws = std::make_unique<Workspace>();
    Result r;
    r.status = 0;
    HTVN(*ws, z, P, T, r.rec, r.status);
    return r;
}

Result thvn(const double* z, double P, double h) {
    auto ws = std::make_unique<Workspace>();
    Result r;
    r.status = -1;
    THVN(*ws, z, P, h, r.rec, r.status);
    return r;
}

// Temperature at which HTVN turns from liquid to vapour, by bisection on its
// liquid fraction (a pure fluid has no two-phase range in temperature).
double boiling_temperature(const double* z, double P, double lo, double hi) {
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (field(htvn(z, P, mid).rec, 3) >= 1.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST(Thvn, RoundTripThroughTheStateAtGivenTemperature) {
    struct Case {
        const char* name;
        double P, T;
        double L;  // liquid fraction: 1, 0, or -1 for two phases
    };
    // Air boils between about 79 and 82 K at 101325 Pa, between about 127
    // and 128 K at 3 MPa.
    const Case cases[] = {
        {"liquid, 1 atm", 101325.0, 74.0, 1.0},  {"two-phase, 1 atm", 101325.0, 80.0, -1.0},
        {"vapour, 1 atm", 101325.0, 110.0, 0.0}, {"liquid, 3 MPa", 3e6, 100.0, 1.0},
        {"two-phase, 3 MPa", 3e6, 127.5, -1.0},  {"vapour, 3 MPa", 3e6, 160.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result ref = htvn(kAir, c.P, c.T);
        ASSERT_EQ(ref.status, 0);
        if (c.L < 0.0) {
            ASSERT_GT(field(ref.rec, 3), 0.0);
            ASSERT_LT(field(ref.rec, 3), 1.0);
        } else {
            ASSERT_EQ(field(ref.rec, 3), c.L);
        }
        const double h = field(ref.rec, 25);
        const Result r = thvn(kAir, c.P, h);
        ASSERT_EQ(r.status, 0);
        // The search stops at a relative residual of 1e-6 or a relative
        // bracket width of 1e-6: a few 1e-4 K at most.
        EXPECT_NEAR(field(r.rec, 2), c.T, 1e-3);
        EXPECT_NEAR(field(r.rec, 25), h, 2e-6 * std::fabs(h));
        // The same phase split: exactly for a single phase, closely in the
        // two-phase range (where dL/dT is of order 0.3 per kelvin).
        const double L = field(ref.rec, 3);
        if (L == 0.0 || L == 1.0) {
            EXPECT_EQ(field(r.rec, 3), L);
        } else {
            EXPECT_NEAR(field(r.rec, 3), L, 1e-3);
        }
        EXPECT_EQ(field(r.rec, 4), 1.0 - field(r.rec, 3));
        // Every field the state at T reports is reproduced closely; the
        // entropy and the other values the search does not need are computed
        // at the end for the temperature found.
        for (int n : {7, 8, 9, 10, 13, 14, 17, 18, 19, 20, 26, 27, 40, 42, 60, 62}) {
            const double a = field(r.rec, n), b = field(ref.rec, n);
            EXPECT_NEAR(a, b, 2e-3 * std::fabs(b) + 1e-9) << "field " << n;
        }
        EXPECT_EQ(field(r.rec, 15), field(r.rec, 17));
        for (int n = 1; n <= kRecordFields; ++n)
            EXPECT_TRUE(std::isfinite(r.rec[n - 1])) << "field " << n;
        // Z of the present phases from P v / (R T), P in kPa.
        const double P = c.P / 1000.0, T = field(r.rec, 2);
        if (field(r.rec, 3) > 0.0) {
            EXPECT_NEAR(field(r.rec, 19), P * field(r.rec, 11) / (kGasConstant * T), 1e-14);
        }
        if (field(r.rec, 4) > 0.0) {
            EXPECT_NEAR(field(r.rec, 20), P * field(r.rec, 12) / (kGasConstant * T), 1e-12);
        }
    }
}

TEST(Thvn, SingleComponentSplitsByTheLeverRuleAtItsBoilingPoint) {
    const double P = 101325.0;
    const double Tb = boiling_temperature(kNitrogen, P, 70.0, 85.0);
    EXPECT_NEAR(Tb, 77.355, 0.1);  // normal boiling point of nitrogen
    // Saturated liquid and vapour enthalpies just below and above it.
    const double hL = field(htvn(kNitrogen, P, Tb - 1e-6).rec, 5);
    const double hV = field(htvn(kNitrogen, P, Tb + 1e-6).rec, 6);
    ASSERT_GT(hV - hL, 5000.0);  // heat of vaporisation, about 5.6 kJ/mol

    for (double V : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(V);
        const double h = (1.0 - V) * hL + V * hV;
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields];
        int status = -1;
        THVN(*ws, kNitrogen, P, h, rec, status);
        ASSERT_EQ(status, 0);
        // The bracket closes on the boiling point, width 1e-6 T.
        EXPECT_NEAR(field(rec, 2), Tb, 2e-4);
        // The lever rule between the states at the two bracket ends, all
        // liquid (V_a = 0) and all vapour (V_b = 1): V = (h - h_a)/(h_b - h_a),
        // with no iteration for a single component.
        const ThvnMemory& m = ws->thvn;
        EXPECT_EQ(field(rec, 4), (h - m.h_a) / (m.h_b - m.h_a));
        EXPECT_NEAR(field(rec, 4), V, 1e-4);
        // The phase enthalpies are those of the states the bracket closed
        // between (one of them evaluated inside the closed bracket), so the
        // mixture value meets h to the search's tolerance.
        EXPECT_NEAR(field(rec, 25), h, 1e-6 * std::fabs(h));
        EXPECT_NEAR(field(rec, 5), hL, 0.05);
        EXPECT_NEAR(field(rec, 6), hV, 0.05);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(field(rec, 40 + i), kNitrogen[i], 1e-5);
            EXPECT_NEAR(field(rec, 60 + i), kNitrogen[i], 1e-5);
        }
        EXPECT_GT(field(rec, 30), 0.0);  // two phases: a surface tension
    }
}

// The split at fixed temperature, started from a poor lever-rule guess, moves
// to the vapour fraction and phase compositions that the flash finds at that
// temperature: K substitution at fixed V, bisection on V once K has settled.
TEST(Thvn, SplitAtFixedTemperatureFindsTheFlashState) {
    constexpr double kBinary[3] = {0.79, 0.0, 0.21};  // argon absent from the feed
    struct Case {
        const char* name;
        const double* z;
        double P, T;  // kPa, K
    };
    const Case cases[] = {
        {"air, 1 atm (model K-values)", kAir, 101.325, 80.0},
        {"air, 2 MPa (blend)", kAir, 2000.0, 119.0},
        {"nitrogen-oxygen, 3 MPa (equation of state)", kBinary, 3000.0, 127.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = std::make_unique<Workspace>();
        TpState flash;
        int status = 0;
        ASSERT_EQ(TPSTAT(ws->eos, ws->aux, ws->flash, kGasConstant, kComponents, kCodes, c.z, c.P,
                         c.T, flash, status),
                  0);
        const double V_flash = flash.vap.frac;
        ASSERT_GT(V_flash, 0.3);
        ASSERT_LT(V_flash, 0.9);
        const double h_t = flash.liq.frac * flash.liq.val.h + V_flash * flash.vap.val.h;

        // Bracket-end states that put the lever rule at V = 0.1.
        const double dh = flash.vap.val.h - flash.liq.val.h;
        double V_a = 0.0, V_b = 1.0;
        const double h_a = h_t - 0.1 * dh, h_b = h_t + 0.9 * dh;
        TpState split = flash;
        double KE[3] = {0.0, 0.0, 0.0}, KM[3] = {0.0, 0.0, 0.0};
        HSPLIT(ws->eos, kGasConstant, kComponents, c.z, split.K, h_t, c.P, c.T, ws->aux.HIG, V_a,
               h_a, V_b, h_b, split.vap, split.liq, KE, KM);

        // Sixty iterations leave room for a dozen or so halvings of [0, 1].
        EXPECT_NEAR(split.vap.frac, V_flash, 2e-3);
        EXPECT_GT(V_a, 0.0);  // the bisection moved both ends
        EXPECT_LT(V_b, 1.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(split.liq.val.x[i], flash.liq.val.x[i], 2e-3) << i;
            // Up to 2500 kPa the vapour composition is the model's K_M x as the
            // model left it; in the blend range that is not the blended K x.
            if (c.P <= 2500.0) EXPECT_EQ(split.vap.val.x[i], KM[i] * split.liq.val.x[i]) << i;
            if (c.P < 1500.0 || c.P > 2500.0)
                EXPECT_NEAR(split.vap.val.x[i], flash.vap.val.x[i], 2e-3) << i;
        }
        const double h_split = split.liq.frac * split.liq.val.h + split.vap.frac * split.vap.val.h;
        EXPECT_NEAR(h_split, h_t, 2e-3 * std::fabs(dh));
        // A component absent from the feed stays absent.
        if (c.z[1] == 0.0) {
            EXPECT_EQ(split.liq.val.x[1], 0.0);
            EXPECT_EQ(split.vap.val.x[1], 0.0);
        }
    }
}

TEST(Thvn, TargetOutOfRangeLeavesTheRecordUntouched) {
    const double h_lo = field(htvn(kAir, 101325.0, 63.15).rec, 25);
    const double h_hi = field(htvn(kAir, 101325.0, 373.15).rec, 25);
    for (double h : {h_hi + 100.0, 1.0e6, h_lo - 100.0}) {
        SCOPED_TRACE(h);
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields], before[kRecordFields];
        for (int n = 0; n < kRecordFields; ++n) rec[n] = before[n] = 1000.0 + n;
        int status = -1;
        THVN(*ws, kAir, 101325.0, h, rec, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0);
        // Three evaluations: lo, the midpoint, and hi last.
        EXPECT_EQ(ws->thvn.search.xeval, 373.15);
        EXPECT_NEAR(ws->thvn.h_last, h_hi, 1e-9 * std::fabs(h_hi));
    }
}

TEST(Thvn, TargetAtTheLowerBracketEndStopsAtOnce) {
    const Result ref = htvn(kAir, 101325.0, 63.15);
    const double h = field(ref.rec, 25);
    const Result r = thvn(kAir, 101325.0, h);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(field(r.rec, 2), 63.15);
    EXPECT_EQ(field(r.rec, 3), 1.0);
    for (int n : {5, 7, 9, 13, 17, 19, 21, 23, 25, 26, 35, 37})
        EXPECT_NEAR(field(r.rec, n), field(ref.rec, n), 1e-12 * std::fabs(field(ref.rec, n)))
            << n;
}

TEST(Thvn, CallerPressureAndRepeatedCalls) {
    // The same call twice on one workspace gives the same record.
    auto ws = std::make_unique<Workspace>();
    const double P = 2e6;
    double first[kRecordFields], second[kRecordFields];
    int s1 = -1, s2 = -1;
    THVN(*ws, kAir, P, 4000.0, first, s1);
    THVN(*ws, kAir, P, 4000.0, second, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(P, 2e6);
    for (int n = 1; n <= kRecordFields; ++n)
        EXPECT_NEAR(first[n - 1], second[n - 1], 1e-12 * std::fabs(first[n - 1])) << n;
}

// ---- the sample records of an independent implementation ----

using nlohmann::json;
using vorn_test::agree;
using vorn_test::as_number;

TEST(Thvn, ReproducesTheSampleRecords) {
    const std::vector<vorn_test::SampleRecord> cases = vorn_test::sample_records("thvn");
    ASSERT_FALSE(cases.empty());
    int checked = 0;
    for (const vorn_test::SampleRecord& sample : cases) {
        const json& c = sample.data;
        const std::vector<double> z = c["z"].get<std::vector<double>>();
        SCOPED_TRACE(sample.line.substr(0, 80));
        // A failing call returns the record it was given: here 80 zeros.
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields] = {};
        int status = -1;
        THVN(*ws, z.data(), c["P"], c["h"], rec, status);
        EXPECT_EQ(status, c["status"].get<int>());
        const json& expected = c["record"];
        ASSERT_EQ(expected.size(), static_cast<size_t>(kRecordFields));
        for (int n = 0; n < kRecordFields; ++n)
            EXPECT_TRUE(agree(rec[n], as_number(expected[n])))
                << "field " << n + 1 << ": " << rec[n] << " vs " << as_number(expected[n]);
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace vorn
