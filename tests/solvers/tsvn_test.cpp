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

#include "models/bender/constants.h"
#include "core/record.h"
#include "sample_records.h"
#include "solver_fixtures.h"
#include "legacy/thvn.h"
#include "legacy/workspace.h"
#include "temperature_search_checks.h"

namespace vorn {
namespace {

using namespace vorn_test;

// The search bracket, held in single precision.
constexpr double kLow = 63.150001525878906;  // 63.15f
constexpr double kHigh = 373.1499938964844;  // 373.15f

// TSVN against the checks it shares with THVN: the entropy (field 26) is
// searched for; the enthalpies, computed at the end for the temperature
// found, and the other fields are reproduced closely.
const TemperatureSearch kTsvn = {
    TSVN, run_tsvn, 26, kLow, kHigh,
    [](const Workspace& ws) { return ws.tsvn.search.xeval; },
    [](const Workspace& ws) { return ws.tsvn.s_last; },
    {5, 6, 9, 10, 13, 14, 17, 18, 19, 20, 25, 27, 40, 42, 60, 62}, 0.05,
};

TEST(Tsvn, RoundTripThroughTheStateAtGivenTemperature) { check_round_trip(kTsvn); }

TEST(Tsvn, SingleComponentSplitsByOneLeverStepAtItsBoilingPoint) {
    const double P = 101325.0;
    const double Tb = boiling_temperature(kNitrogen, P, 70.0, 85.0);
    const double sL = field(run_htvn(kNitrogen, P, Tb - 1e-6).rec, 7);
    const double sV = field(run_htvn(kNitrogen, P, Tb + 1e-6).rec, 8);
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
    check_out_of_range(kTsvn, [](double at_low, double at_high) {
        return std::vector<double>{at_high + 10.0, at_low - 10.0};
    });
}

TEST(Tsvn, TargetAtTheLowerBracketEndStopsAtOnce) { check_lower_bracket_end(kTsvn); }

// ---- the sample records of an independent implementation ----

TEST(Tsvn, ReproducesTheSampleRecords) {
    const int checked = for_each_sample("tsvn", [](const nlohmann::json& c) {
        const std::vector<double> z = as_numbers(c["z"]);
        const Result r = run_tsvn(z.data(), as_number(c["P"]), as_number(c["s"]), 0.0);
        EXPECT_EQ(r.status, c["status"].get<int>());
        EXPECT_TRUE(agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace vorn
