// Saturation pressure at given temperature: round trips with the saturation
// temperature, the liquid-fraction argument, equal fugacities at a bubble
// pressure, the dew search's one-sided start for a pure fluid, failures that
// leave the record as it was, and the sample records of an independent
// implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "models/bender/constants.h"
#include "core/record.h"
#include "sample_records.h"
#include "saturation_checks.h"
#include "solver_fixtures.h"
#include "legacy/plvn.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"

namespace vorn {
namespace {

using namespace vorn_test;

TEST(Plvn, GivesBackThePressureOfTheSaturationTemperature) {
    // TLVN's bubble point stops at |1 - sum x K| <= 8e-6, which is a relative
    // pressure error of the same size (sum x K goes as 1/P); PBUB's own
    // tolerance (5e-8) is far tighter. The dew points carry the flash's
    // resolution twice: PDEW stops at the first liquid fraction in
    // (0, 2e-4], and TLVN's dew temperature (at and below 2500 kPa) is where
    // its flash first reaches the band. Observed: bubble up to 7e-6, dew up
    // to 4e-5 (3 MPa). At 2500 kPa the wide tolerance set would miss by
    // 2e-3 (dew) and 7e-3 (bubble).
    struct Case {
        double P_pa, L, tol;
    };
    const Case cases[] = {
        {101325.0, 1.0, 1e-5}, {101325.0, 0.0, 1e-4}, {5.0e5, 1.0, 1e-5},
        {5.0e5, 0.0, 1e-4},    {2.0e6, 1.0, 1e-5},    {2.0e6, 0.0, 1e-4},
        {2.5e6, 1.0, 1e-5},    {2.5e6, 0.0, 1e-4},    {3.0e6, 1.0, 1e-5},
        {3.0e6, 0.0, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.P_pa) + (c.L == 0.0 ? " dew" : " bubble"));
        const Result t = run_tlvn(kAir, c.P_pa, c.L);
        ASSERT_EQ(t.status, 0);
        const double T = field(t.rec, 2);
        const Result p = run_plvn(kAir, T, c.L);
        ASSERT_EQ(p.status, 0);
        EXPECT_EQ(field(p.rec, 2), T);
        EXPECT_NEAR(field(p.rec, 1), c.P_pa, c.tol * c.P_pa);
        // The same saturated phase. (At and below 2500 kPa TLVN's dew vapour
        // is the K-value model's K times the drop, not the feed, so its
        // density is compared only above.)
        if (c.L != 0.0)
            EXPECT_NEAR(field(p.rec, 13), field(t.rec, 13), 1e-4 * field(t.rec, 13));
        else if (c.P_pa > 2.5e6) {
            EXPECT_NEAR(field(p.rec, 14), field(t.rec, 14), 1e-3 * field(t.rec, 14));
        }
    }
}

TEST(Plvn, LiquidFractionArgument) {
    const double T = 100.0;
    const Result bubble = run_plvn(kAir, T, 1.0);
    const Result dew = run_plvn(kAir, T, 0.0);
    ASSERT_EQ(bubble.status, 0);
    ASSERT_EQ(dew.status, 0);
    EXPECT_EQ(bubble.L, 1.0);
    EXPECT_EQ(dew.L, 0.0);
    EXPECT_EQ(field(bubble.rec, 3), 1.0);
    EXPECT_EQ(field(bubble.rec, 4), 0.0);
    EXPECT_EQ(field(dew.rec, 3), 0.0);
    EXPECT_EQ(field(dew.rec, 4), 1.0);
    EXPECT_GT(field(bubble.rec, 1), field(dew.rec, 1) + 50e3);
    // Any non-zero value gives the bubble pressure and stays as passed; the
    // record then mixes the saturated liquid and its incipient vapour with
    // that liquid fraction.
    const Result half = run_plvn(kAir, T, 0.5);
    ASSERT_EQ(half.status, 0);
    EXPECT_EQ(half.L, 0.5);
    EXPECT_EQ(field(half.rec, 3), 0.5);
    EXPECT_EQ(field(half.rec, 4), 0.5);
    const int same[] = {1, 2, 5, 6, 7, 8, 9, 10, 13, 14, 21, 22, 30, 40, 41, 42, 60, 61, 62};
    for (int n : same) EXPECT_EQ(field(half.rec, n), field(bubble.rec, n)) << "field " << n;
    EXPECT_EQ(field(half.rec, 25), 0.5 * field(bubble.rec, 5) + 0.5 * field(bubble.rec, 6));
}

TEST(Plvn, EqualFugacitiesAtAHighBubblePressure) {
    // Above 2500 kPa the K-values come from the equation of state alone.
    const Result r = run_plvn(kAir, 127.0, 1.0);
    ASSERT_EQ(r.status, 0);
    const double P = field(r.rec, 1) / 1000.0, T = 127.0;
    ASSERT_GT(P, 2500.0);
    double y[3], sy = 0.0;
    for (int i = 0; i < 3; ++i) sy += (y[i] = field(r.rec, 60 + i));
    EXPECT_NEAR(sy, 1.0, 5e-8);  // the bubble condition sum x K = 1
    for (double& v : y) v /= sy;
    const Coexistence c = coexistence(T, P, kAir, y);
    EXPECT_GT(c.rhoL, 2.0 * c.rhoV);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.ratio[k], 1.0, 1e-6) << k;
}

TEST(Plvn, DewSearchOfAPureFluidStartsAtTheIdealPressure) {
    // The first flash of the dew search, at the ideal dew pressure P0, exits
    // all vapour by construction (its first residual is zero), so the search
    // only looks above P0. For pure argon at 90 K, P0 is the correlation's
    // vapour pressure, 134.16 kPa, while the equation of state and the
    // K-value model put the saturation pressure at 133.79 kPa (the bubble
    // search): the dew pressure comes out at P0, 0.28 % above the bubble
    // pressure.
    const double T = 90.0;
    auto ws = std::make_unique<Workspace>();
    AUXSET(ws->aux, kCodes, kComponents);
    const double P0 = PSATR(ws->aux, T, 1.0, 1) * 1000.0;  // Pa
    const Result dew = run_plvn(kArgon, T, 0.0);
    const Result bubble = run_plvn(kArgon, T, 1.0);
    ASSERT_EQ(dew.status, 0);
    ASSERT_EQ(bubble.status, 0);
    EXPECT_NEAR(P0, 134160.0, 1.0);
    EXPECT_GE(field(dew.rec, 1), P0);
    EXPECT_LE(field(dew.rec, 1), P0 + 10.0);  // the bracket closes within 0.01 kPa of P0
    EXPECT_NEAR(field(bubble.rec, 1), 133790.0, 10.0);
}

TEST(Plvn, FailuresLeaveRecordAndLiquidFractionUntouched) {
    struct Case {
        const char* name;
        double x[3];
        double T, L;
        int status;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // Near the critical region the bubble search ends on two identical
        // phases at the ideal pressure.
        {"trivial bubble pressure", {0.7812, 0.0093, 0.2095}, 129.0, 1.0, 66},
        // A NaN keeps the dew bracket from closing; the pass limit ends it.
        {"dew bracket that cannot close", {nan, 0.0, 0.0}, 90.0, 0.0, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failed_untouched(run_plvn(c.x, c.T, c.L), c.status, c.L);
    }
}

TEST(Plvn, ClampedVapourDensityInTheBubbleSearchIsReportedAsNoRoot) {
    // x = (-1, 0, 0) makes the ideal bubble pressure negative; the vapour
    // search (at the normalised composition, pure nitrogen) then converges on
    // a negative root, clamps it to 0 and leaves its status at 0. PBUB stops
    // and reports no vapour root.
    const double x[3] = {-1.0, 0.0, 0.0};
    const double T = 80.0;
    auto ws = std::make_unique<Workspace>();
    AUXSET(ws->aux, kCodes, kComponents);
    EOSSET(ws->eos, kCodes, kComponents, T);
    const double P_ideal = -PSATR(ws->aux, T, 1.0, 0);
    expect_clamped_vapour_root(*ws, T, P_ideal, kNitrogen);

    PlvnMemory& m = ws->plvn;
    double P = 0.0;
    int status = -1;
    m.liq.frac = 1.0;
    EXPECT_EQ(PBUB(ws->eos, ws->aux, m, x, P, T, m.liq, m.vap, status), 1);
    EXPECT_EQ(status, 57);
    EXPECT_EQ(P, P_ideal);
}

// ---- the sample records of an independent implementation ----

TEST(Plvn, ReproducesTheSampleRecords) {
    const int checked = for_each_sample("plvn", [](const nlohmann::json& c) {
        const double T = as_number(c["T"]), L = as_number(c["L"]);
        const std::vector<double> x = as_numbers(c["x"]);
        // A failing call returns the record it was given, there 80 zeros.
        const Result r = run_plvn(x.data(), T, L, 0.0);
        EXPECT_EQ(r.status, c["status"].get<int>());
        EXPECT_EQ(r.L, L);
        EXPECT_TRUE(agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace vorn
