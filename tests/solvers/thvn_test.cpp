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

#include "models/bender/constants.h"
#include "core/record.h"
#include "sample_records.h"
#include "solver_fixtures.h"
#include "legacy/thvn.h"
#include "legacy/tpstat.h"
#include "legacy/workspace.h"
#include "temperature_search_checks.h"

namespace vorn {
namespace {

using namespace vorn_test;

// THVN against the checks it shares with TSVN: the bracket 63.15 to 373.15 K
// in double precision; the enthalpy (field 25) is searched for, and the
// round trip reproduces the entropies and the other fields closely.
const TemperatureSearch kThvn = {
    THVN, run_thvn, 25, 63.15, 373.15,
    [](const Workspace& ws) { return ws.thvn.search.xeval; },
    [](const Workspace& ws) { return ws.thvn.h_last; },
    {7, 8, 9, 10, 13, 14, 17, 18, 19, 20, 26, 27, 40, 42, 60, 62}, 1e-9,
};

TEST(Thvn, RoundTripThroughTheStateAtGivenTemperature) { check_round_trip(kThvn); }

TEST(Thvn, SingleComponentSplitsByTheLeverRuleAtItsBoilingPoint) {
    const double P = 101325.0;
    const double Tb = boiling_temperature(kNitrogen, P, 70.0, 85.0);
    EXPECT_NEAR(Tb, 77.355, 0.1);  // normal boiling point of nitrogen
    // Saturated liquid and vapour enthalpies just below and above it.
    const double hL = field(run_htvn(kNitrogen, P, Tb - 1e-6).rec, 5);
    const double hV = field(run_htvn(kNitrogen, P, Tb + 1e-6).rec, 6);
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
        ASSERT_EQ(TPSTAT(ws->eos, ws->aux, ws->flash, c.z, c.P, c.T, flash, status),
                  0);
        const double V_flash = flash.vap.frac;
        ASSERT_GT(V_flash, 0.3);
        ASSERT_LT(V_flash, 0.9);
        const double h_t = flash.liq.frac * flash.liq.val.h + V_flash * flash.vap.val.h;

        // Bracket-end states that put the lever rule at V = 0.1.
        const double dh = flash.vap.val.h - flash.liq.val.h;
        SplitBracket bracket = {0.0, h_t - 0.1 * dh, 1.0, h_t + 0.9 * dh};
        const double& V_a = bracket.V_a;
        const double& V_b = bracket.V_b;
        TpState split = flash;
        double KE[3] = {0.0, 0.0, 0.0}, KM[3] = {0.0, 0.0, 0.0};
        HSPLIT(ws->eos, ws->aux, c.z, h_t, c.P, c.T, bracket, split, KE, KM);

        // Sixty iterations leave room for a dozen or so halvings of [0, 1].
        EXPECT_NEAR(split.vap.frac, V_flash, 2e-3);
        EXPECT_GT(V_a, 0.0);  // the bisection moved both ends
        EXPECT_LT(V_b, 1.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(split.liq.val.x[i], flash.liq.val.x[i], 2e-3) << i;
            // Up to 2500 kPa the vapour composition is the model's K_M x as the
            // model left it; in the blend range that is not the blended K x.
            if (c.P <= 2500.0) { EXPECT_EQ(split.vap.val.x[i], KM[i] * split.liq.val.x[i]) << i; }
            if (c.P < 1500.0 || c.P > 2500.0) {
                EXPECT_NEAR(split.vap.val.x[i], flash.vap.val.x[i], 2e-3) << i;
            }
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
    check_out_of_range(kThvn, [](double at_low, double at_high) {
        return std::vector<double>{at_high + 100.0, 1.0e6, at_low - 100.0};
    });
}

TEST(Thvn, TargetAtTheLowerBracketEndStopsAtOnce) { check_lower_bracket_end(kThvn); }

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

TEST(Thvn, ReproducesTheSampleRecords) {
    const int checked = for_each_sample("thvn", [](const nlohmann::json& c) {
        const std::vector<double> z = as_numbers(c["z"]);
        // A failing call returns the record it was given: here 80 zeros.
        const Result r = run_thvn(z.data(), as_number(c["P"]), as_number(c["h"]), 0.0);
        EXPECT_EQ(r.status, c["status"].get<int>());
        EXPECT_TRUE(agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace vorn
