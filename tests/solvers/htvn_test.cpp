// The state at given temperature and pressure as a record: phase rules, the
// material balance, repeatability, an untouched record on failure, and the
// sample records of an independent implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "models/bender/constants.h"
#include "core/record.h"
#include "record_layout.h"
#include "sample_records.h"
#include "solver_fixtures.h"
#include "legacy/htvn.h"
#include "legacy/workspace.h"

namespace vorn {
namespace {

using namespace vorn_test;

TEST(Htvn, AirPhaseRulesAndMaterialBalance) {
    enum Kind { kLiquid, kTwoPhase, kVapour };
    struct Case {
        const char* name;
        double P, T;
        Kind kind;
    };
    const Case cases[] = {
        {"subcooled liquid", 101325.0, 70.0, kLiquid},
        {"two-phase", 101325.0, 80.0, kTwoPhase},
        {"superheated vapour", 101325.0, 300.0, kVapour},
        {"two-phase at 20 bar", 2.0e6, 119.0, kTwoPhase},
        {"two-phase at 30 bar", 3.0e6, 127.3, kTwoPhase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run_htvn(kAir, c.P, c.T);
        ASSERT_EQ(r.status, 0);
        const double* rec = r.rec;
        const double aL = field(rec, 3), aV = field(rec, 4);
        EXPECT_NEAR(field(rec, 1), c.P, 1e-9 * c.P);
        EXPECT_EQ(field(rec, 2), c.T);
        EXPECT_EQ(aV, 1.0 - aL);
        for (int n = 1; n <= kRecordFields; ++n)
            if (is_unused(n)) { EXPECT_EQ(field(rec, n), 0.0) << "field " << n; }
        EXPECT_EQ(field(rec, 15), field(rec, 17));
        const bool has_liquid = c.kind != kVapour, has_vapour = c.kind != kLiquid;
        for (int n : kLiquidBlock)
            if (!has_liquid) { EXPECT_EQ(field(rec, n), 0.0) << "field " << n; }
        for (int n : kVapourBlock)
            if (!has_vapour) { EXPECT_EQ(field(rec, n), 0.0) << "field " << n; }
        switch (c.kind) {
            case kLiquid:
                EXPECT_EQ(aL, 1.0);
                EXPECT_EQ(field(rec, 33), 1.0);
                EXPECT_EQ(field(rec, 27), field(rec, 9));
                EXPECT_EQ(field(rec, 30), 0.0);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(field(rec, 40 + i), kAir[i]);
                break;
            case kVapour:
                EXPECT_EQ(aL, 0.0);
                EXPECT_EQ(field(rec, 33), 0.0);
                EXPECT_EQ(field(rec, 27), field(rec, 10));
                EXPECT_EQ(field(rec, 30), 0.0);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(field(rec, 60 + i), kAir[i]);
                // Nearly ideal gas at 300 K and 1 atm.
                EXPECT_NEAR(field(rec, 20), 1.0, 1e-3);
                break;
            case kTwoPhase: {
                EXPECT_GT(aL, 0.0);
                EXPECT_LT(aL, 1.0);
                // z = L x + V y, component by component.
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(aL * field(rec, 40 + i) + aV * field(rec, 60 + i), kAir[i], 1e-12);
                // Oxygen, the heavy component, gathers in the liquid.
                EXPECT_GT(field(rec, 42), kAir[2]);
                EXPECT_LT(field(rec, 62), kAir[2]);
                EXPECT_GT(field(rec, 9), field(rec, 10));
                EXPECT_GT(field(rec, 30), 0.0);
                // Liquid volume fraction from the molar densities.
                const double vl = aL / field(rec, 13), vv = aV / field(rec, 14);
                EXPECT_NEAR(field(rec, 33), vl / (vl + vv), 1e-14);
                // Mixture enthalpy weighted by the molar fractions.
                EXPECT_NEAR(field(rec, 25), aL * field(rec, 5) + aV * field(rec, 6),
                            1e-9 * std::fabs(field(rec, 6)));
                break;
            }
        }
        // Each present phase obeys Z = P v / (R T) and rho_mass = M rho.
        const double PkPa = field(rec, 1) / 1000.0;
        if (has_liquid) {
            EXPECT_NEAR(field(rec, 19), PkPa * field(rec, 11) / (kGasConstant * c.T), 1e-14);
            EXPECT_NEAR(field(rec, 9), 1000.0 * field(rec, 31) * field(rec, 13),
                        1e-12 * field(rec, 9));
        }
        if (has_vapour) {
            EXPECT_NEAR(field(rec, 20), PkPa * field(rec, 12) / (kGasConstant * c.T), 1e-14);
            EXPECT_NEAR(field(rec, 10), 1000.0 * field(rec, 32) * field(rec, 14),
                        1e-12 * field(rec, 10));
        }
    }
}

TEST(Htvn, SameCallTwiceGivesTheSameRecord) {
    // One workspace, two calls with the same variables: the flash's saved
    // residuals and the kept phase values do not change the state found.
    const double P = 101325.0, T = 80.0;
    auto ws = std::make_unique<Workspace>();
    double first[kRecordFields], second[kRecordFields];
    int status = 0;
    HTVN(*ws, kAir, P, T, first, status);
    ASSERT_EQ(status, 0);
    HTVN(*ws, kAir, P, T, second, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
    EXPECT_EQ(P, 101325.0);
}

TEST(Htvn, AbsentPhaseValuesOfAnEarlierCallDoNotReachTheRecord) {
    // A two-phase call leaves vapour values in the workspace; a following
    // liquid state must report the same record as from a fresh workspace.
    auto ws = std::make_unique<Workspace>();
    double rec[kRecordFields];
    int status = 0;
    HTVN(*ws, kAir, 101325.0, 80.0, rec, status);
    ASSERT_EQ(status, 0);
    HTVN(*ws, kAir, 101325.0, 70.0, rec, status);
    ASSERT_EQ(status, 0);
    const Result fresh = run_htvn(kAir, 101325.0, 70.0);
    for (int n = 1; n <= kRecordFields; ++n)
        EXPECT_NEAR(rec[n - 1], fresh.rec[n - 1], 1e-12 * std::fabs(fresh.rec[n - 1]))
            << "field " << n;
}

TEST(Htvn, FailingCallLeavesTheRecordAsPassed) {
    // Near the critical region of an oxygen-rich mixture the liquid density
    // search of the first K update does not converge: the flash fails with
    // 56 and the record keeps every byte it had.
    const double z[3] = {0.07, 0.28, 0.65};
    auto ws = std::make_unique<Workspace>();
    double rec[kRecordFields], before[kRecordFields];
    for (int n = 0; n < kRecordFields; ++n) rec[n] = before[n] = 0.5 * n - 11.25;
    int status = 0;
    HTVN(*ws, z, 4.85e6, 151.6, rec, status);
    EXPECT_EQ(status, 56);
    EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0);
    // The same workspace then serves a good state as a fresh one would.
    HTVN(*ws, kAir, 101325.0, 80.0, rec, status);
    EXPECT_EQ(status, 0);
    const Result fresh = run_htvn(kAir, 101325.0, 80.0);
    for (int n = 0; n < kRecordFields; ++n)
        EXPECT_NEAR(rec[n], fresh.rec[n], 1e-12 * std::fabs(fresh.rec[n])) << "field " << n + 1;
}

// ---- the sample records of an independent implementation ----

TEST(Htvn, ReproducesTheSampleRecords) {
    const int checked = for_each_sample("htvn", [](const nlohmann::json& c) {
        const double P = as_number(c["P"]), T = as_number(c["T"]);
        // Inputs the export layer rejects are not this routine's business.
        if (!(std::isfinite(P) && P > 0.0 && std::isfinite(T) && T > 0.0)) return false;
        const std::vector<double> z = as_numbers(c["z"]);
        const Result r = run_htvn(z.data(), P, T);
        EXPECT_EQ(r.status, c["status"].get<int>());
        EXPECT_TRUE(agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 7);
}

}  // namespace
}  // namespace vorn
