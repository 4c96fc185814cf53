// Temperature from entropy: round trips through the state at given
// temperature, the lever step of a single component at its boiling point,
// the failures that leave the record untouched, and the sample records of an
// independent implementation.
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
#include "solvers/workspace.h"

namespace vorn {
namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kNitrogen[3] = {1.0, 0.0, 0.0};
// The search bracket, held in single precision.
constexpr double kLow = 63.150001525878906;  // 63.15f
constexpr double kHigh = 373.1499938964844;  // 373.15f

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

Result tsvn(const double* z, double P, double s) {
    auto ws = std::make_unique<Workspace>();
    Result r;
    r.status = -1;
    TSVN(*ws, z, P, s, r.rec, r.status);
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

TEST(Tsvn, RoundTripThroughTheStateAtGivenTemperature) {
    struct Case {
        const char* name;
        double P, T;
        double L;  // liquid fraction: 1, 0, or -1 for two phases
    };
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
        const double s = field(ref.rec, 26);
        const Result r = tsvn(kAir, c.P, s);
        ASSERT_EQ(r.status, 0);
        // Relative residual 1e-6 or relative bracket width 1e-6.
        EXPECT_NEAR(field(r.rec, 2), c.T, 1e-3);
        EXPECT_NEAR(field(r.rec, 26), s, 2e-6 * std::fabs(s));
        const double L = field(ref.rec, 3);
        if (L == 0.0 || L == 1.0) {
            EXPECT_EQ(field(r.rec, 3), L);
        } else {
            EXPECT_NEAR(field(r.rec, 3), L, 1e-3);
        }
        EXPECT_EQ(field(r.rec, 4), 1.0 - field(r.rec, 3));
        // The enthalpy is computed at the end for the temperature found.
        for (int n : {5, 6, 9, 10, 13, 14, 17, 18, 19, 20, 25, 27, 40, 42, 60, 62}) {
            const double a = field(r.rec, n), b = field(ref.rec, n);
            EXPECT_NEAR(a, b, 2e-3 * std::fabs(b) + 0.05) << "field " << n;
        }
        EXPECT_EQ(field(r.rec, 15), field(r.rec, 17));
        for (int n = 1; n <= kRecordFields; ++n)
            EXPECT_TRUE(std::isfinite(r.rec[n - 1])) << "field " << n;
    }
}

TEST(Tsvn, SingleComponentSplitsByOneLeverStepAtItsBoilingPoint) {
    const double P = 101325.0;
    const double Tb = boiling_temperature(kNitrogen, P, 70.0, 85.0);
    const double sL = field(htvn(kNitrogen, P, Tb - 1e-6).rec, 7);
    const double sV = field(htvn(kNitrogen, P, Tb + 1e-6).rec, 8);
    ASSERT_GT(sV - sL, 60.0);  // heat of vaporisation over T, about 72 J/(mol K)

    for (double V : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(V);
        const double s = (1.0 - V) * sL + V * sV;
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields];
        int status = -1;
        TSVN(*ws, kNitrogen, P, s, rec, status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(field(rec, 2), Tb, 2e-4);
        // The lever step on the search's residuals at the bracket ends: with
        // V_a = 0 and V_b = 1 the split is V = -fa / (fb - fa).
        const RootSearch& rs = ws->tsvn.search;
        const double V_lever = -rs.fa / (rs.fb - rs.fa);
        EXPECT_EQ(ws->tsvn.V_a, 0.0);
        EXPECT_EQ(ws->tsvn.V_b, 1.0);
        EXPECT_EQ(field(rec, 4), V_lever);
        EXPECT_NEAR(V_lever, V, 1e-4);
        EXPECT_NEAR(field(rec, 26), s, 1e-3 * std::fabs(s) + 1e-3);
        EXPECT_NEAR(field(rec, 7), sL, 1e-3);
        EXPECT_NEAR(field(rec, 8), sV, 1e-3);
        // Compositions from the K-values of the last state, not renormalised:
        // x = 1 / (V K + L), y = K x.
        const double K = ws->tsvn.st.K[0];
        const double x = 1.0 / (V_lever * K + (1.0 - V_lever));
        EXPECT_EQ(field(rec, 40), x);
        EXPECT_EQ(field(rec, 60), K * x);
        EXPECT_EQ(field(rec, 41), 0.0);
        EXPECT_EQ(field(rec, 62), 0.0);
    }
}

TEST(Tsvn, TargetOutOfRangeLeavesTheRecordUntouched) {
    const double s_lo = field(htvn(kAir, 101325.0, kLow).rec, 26);
    const double s_hi = field(htvn(kAir, 101325.0, kHigh).rec, 26);
    for (double s : {s_hi + 10.0, s_lo - 10.0}) {
        SCOPED_TRACE(s);
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields], before[kRecordFields];
        for (int n = 0; n < kRecordFields; ++n) rec[n] = before[n] = 1000.0 + n;
        int status = -1;
        TSVN(*ws, kAir, 101325.0, s, rec, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0);
        // Three evaluations: lo, the midpoint, and hi last.
        EXPECT_EQ(ws->tsvn.search.xeval, kHigh);
        EXPECT_NEAR(ws->tsvn.s_last, s_hi, 1e-9 * std::fabs(s_hi));
    }
}

TEST(Tsvn, TargetAtTheLowerBracketEndStopsAtOnce) {
    const Result ref = htvn(kAir, 101325.0, kLow);
    const Result r = tsvn(kAir, 101325.0, field(ref.rec, 26));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(field(r.rec, 2), kLow);
    EXPECT_EQ(field(r.rec, 3), 1.0);
    for (int n : {5, 7, 9, 13, 17, 19, 21, 23, 25, 26, 35, 37})
        EXPECT_NEAR(field(r.rec, n), field(ref.rec, n), 1e-12 * std::fabs(field(ref.rec, n)))
            << n;
}

// ---- the sample records of an independent implementation ----

using nlohmann::json;
using vorn_test::agree;
using vorn_test::as_number;

TEST(Tsvn, ReproducesTheSampleRecords) {
    const std::vector<vorn_test::SampleRecord> cases = vorn_test::sample_records("tsvn");
    ASSERT_FALSE(cases.empty());
    int checked = 0;
    for (const vorn_test::SampleRecord& sample : cases) {
        const json& c = sample.data;
        const std::vector<double> z = c["z"].get<std::vector<double>>();
        SCOPED_TRACE(sample.line.substr(0, 80));
        auto ws = std::make_unique<Workspace>();
        double rec[kRecordFields] = {};
        int status = -1;
        TSVN(*ws, z.data(), c["P"], c["s"], rec, status);
        EXPECT_EQ(status, c["status"].get<int>());
        const json& expected = c["record"];
        ASSERT_EQ(expected.size(), static_cast<size_t>(kRecordFields));
        for (int n = 0; n < kRecordFields; ++n)
            EXPECT_TRUE(agree(rec[n], as_number(expected[n])))
                << "field " << n + 1 << ": " << rec[n] << " vs " << as_number(expected[n]);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace vorn
