// Saturation temperature at given pressure: the choice of point by the liquid
// fraction, agreement with the K-value bubble and dew searches, equal
// fugacities at a point found with the equation of state, the tolerance sets,
// the refinement's fixed temperature between the blend limits, the moved
// window of a pure fluid's bubble point, failures that leave the record as it
// was, and the sample records of an independent implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "legacy/bubble.h"
#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "core/record.h"
#include "sample_records.h"
#include "saturation_checks.h"
#include "solver_fixtures.h"
#include "legacy/tlvn.h"
#include "legacy/workspace.h"

namespace vorn {
namespace {

using namespace vorn_test;

// A flash at T and P (kPa) from vapour-pressure K-values, as the bracketing
// search runs it; returns the vapour fraction.
double flash_vapour_fraction(const double* z, double P, double T) {
    auto ws = std::make_unique<Workspace>();
    AUXSET(ws->aux, kCodes, kComponents);
    EOSSET(ws->eos, kCodes, kComponents, T);
    double K[3];
    for (int i = 0; i < kComponents; ++i) K[i] = PSATR(ws->aux, T, P, i);
    PhaseState liq, vap;
    vap.frac = -1.0;
    int status = 0;
    EXPECT_EQ(FLASH(ws->eos, ws->flash, T, P, z, K, liq, vap, status), 0);
    return vap.frac;
}

TEST(Tlvn, LiquidFractionSelectsThePoint) {
    // Only the test against 0 is made: every other value asks for the bubble
    // point and comes back as 1.
    const Result bubble = run_tlvn(kAir, 101325.0, 1.0);
    ASSERT_EQ(bubble.status, 0);
    struct Case {
        double L_in;
        double L_out;
    };
    const Case cases[] = {{0.3, 1.0}, {0.5, 1.0}, {-3.0, 1.0}, {1.0, 1.0}, {0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.L_in);
        const Result r = run_tlvn(kAir, 101325.0, c.L_in);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.L, c.L_out);
        EXPECT_EQ(field(r.rec, 3), c.L_out);
        EXPECT_EQ(field(r.rec, 4), 1.0 - c.L_out);
        EXPECT_EQ(field(r.rec, 1), 101325.0);
        // Both phase blocks and the surface tension are written whatever L is.
        for (int n : {5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 30, 35, 36})
            EXPECT_GT(std::fabs(field(r.rec, n)), 0.0) << "field " << n;
        if (c.L_out == 1.0) {
            for (int n = 1; n <= kRecordFields; ++n)
                EXPECT_EQ(field(r.rec, n), field(bubble.rec, n)) << "field " << n;
            // The liquid is the feed; the bubble is richer in nitrogen.
            EXPECT_EQ(field(r.rec, 40), kAir[0]);
            EXPECT_GT(field(r.rec, 60), kAir[0]);
        } else {
            // The vapour is the feed as the K-value model gives it back (its
            // K times the drop); the drop is richer in oxygen, and the dew
            // point lies above the bubble point.
            EXPECT_NEAR(field(r.rec, 60), kAir[0], 1e-3);
            EXPECT_GT(field(r.rec, 42), kAir[2]);
            EXPECT_GT(field(r.rec, 2), field(bubble.rec, 2) + 2.0);
        }
    }
}

TEST(Tlvn, AgreesWithTheKValueSearchesAtOneAtmosphere) {
    // Below 1500 kPa both methods take their K-values from the same model, so
    // they differ only by their stopping rules.
    const double P_pa = 101325.0;
    const Result bubble = run_tlvn(kAir, P_pa, 1.0);
    const Result dew = run_tlvn(kAir, P_pa, 0.0);
    ASSERT_EQ(bubble.status, 0);
    ASSERT_EQ(dew.status, 0);
    auto ws = std::make_unique<Workspace>();
    double rec_b[kRecordFields], rec_d[kRecordFields];
    BUBBLE(ws->eos, ws->aux, kAir, P_pa, rec_b);
    DEW(ws->eos, ws->aux, kAir, P_pa, rec_d);
    const double Tb = field(bubble.rec, 2), Td = field(dew.rec, 2);

    // Bubble: the refinement stops once |1 - sum x K| <= 8e-6, BUBBLE once it
    // is below 1e-10. With the model's slope d(sum x K)/dT, the two
    // temperatures can differ by 8e-6 / slope (about 4e-5 K here, observed
    // 4.4e-5 K).
    auto model_sum = [&](double T) {
        double K[3], y[3], S;
        KVALUE(P_pa, T, kAir, y, K, S);
        return S + 1.0;
    };
    const double slope = (model_sum(Tb + 1e-3) - model_sum(Tb - 1e-3)) / 2e-3;
    EXPECT_LE(std::fabs(1.0 - model_sum(Tb)), 8e-6);
    EXPECT_LE(std::fabs(Tb - field(rec_b, 2)), 8e-6 / slope * 1.01);

    // Dew: below 1500 kPa the dew residual of the refinement vanishes by
    // construction, so the temperature is the one the bracketing with the
    // flash delivered: within 1e-4 K of where the flash's vapour fraction
    // reaches 1. The flash resolves the dew point only to its own
    // tolerances; observed 5.9e-4 K below DEW.
    EXPECT_LT(Td, field(rec_d, 2));
    EXPECT_LE(field(rec_d, 2) - Td, 1e-3);
    EXPECT_EQ(flash_vapour_fraction(kAir, P_pa / 1000.0, Td + 1e-4), 1.0);
}

TEST(Tlvn, EqualFugacitiesAtAnEquationOfStatePoint) {
    // Above 2500 kPa the K-values come from the equation of state alone: the
    // drop (normalised) and the feed vapour must have equal fugacities.
    struct Case {
        double P_pa, L;
    };
    const Case cases[] = {{3.0e6, 0.0}, {3.0e6, 1.0}, {3.3e6, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P_pa + c.L);
        const Result r = run_tlvn(kAir, c.P_pa, c.L);
        ASSERT_EQ(r.status, 0);
        const double T = field(r.rec, 2), P = c.P_pa / 1000.0;
        double x[3], y[3], sx = 0.0, sy = 0.0;
        for (int i = 0; i < 3; ++i) {
            x[i] = field(r.rec, 40 + i);
            y[i] = field(r.rec, 60 + i);
            sx += x[i];
            sy += y[i];
        }
        // The incipient composition is not normalised; its sum misses 1 by
        // the remaining residual.
        EXPECT_NEAR(sx, 1.0, 1e-4);
        EXPECT_NEAR(sy, 1.0, 1e-4);
        for (int i = 0; i < 3; ++i) {
            x[i] /= sx;
            y[i] /= sy;
        }
        const Coexistence co = coexistence(T, P, x, y);
        EXPECT_NEAR(co.rhoL, field(r.rec, 13), 1e-5 * co.rhoL);
        EXPECT_NEAR(co.rhoV, field(r.rec, 14), 1e-5 * co.rhoV);
        EXPECT_GT(co.rhoL, 2.0 * co.rhoV);
        // x phiL = y phiV.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(co.ratio[k], 1.0, 1e-5) << "component " << k;
    }
}

TEST(Tlvn, TightToleranceSetAppliesAtTwentyFiveHundredKilopascals) {
    // Between the blend limits the refinement keeps the bracketing
    // temperature, so at 2500 kPa the bubble point is the temperature at which
    // the flash first put its vapour fraction into the band 0 < V < 1e-4. With
    // the wide set (0 < V < 0.2) this temperature gives V = 0.15.
    const Result r = run_tlvn(kAir, 2.5e6, 1.0);
    ASSERT_EQ(r.status, 0);
    const double V = flash_vapour_fraction(kAir, 2500.0, field(r.rec, 2));
    EXPECT_GT(V, 0.0);
    EXPECT_LT(V, 9.999999747378752e-05);
    // Just above, the refinement moves the temperature onto the bubble
    // condition of the equation of state, and the flash there finds no vapour.
    const Result above = run_tlvn(kAir, 2.50001e6, 1.0);
    ASSERT_EQ(above.status, 0);
    EXPECT_EQ(flash_vapour_fraction(kAir, 2500.01, field(above.rec, 2)), 0.0);
}

TEST(Tlvn, RefinementKeepsTheTemperatureBetweenTheBlendLimits) {
    // Started 0.05 K off the bubble point, TSATRF only iterates the K-values
    // from 1500 to 2500 kPa (both included) and returns the temperature it was
    // given; outside that range it moves it onto the bubble condition.
    struct Case {
        double P;  // kPa
        bool kept;
    };
    const Case cases[] = {{1400.0, false}, {1500.0, true}, {2000.0, true},
                          {2500.0, true},  {2600.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P);
        const Result ref = run_tlvn(kAir, c.P * 1000.0, 1.0);
        ASSERT_EQ(ref.status, 0);
        const double T0 = field(ref.rec, 2) + 0.05;
        auto ws = std::make_unique<Workspace>();
        AUXSET(ws->aux, kCodes, kComponents);
        TlvnMemory& m = ws->tlvn;
        double K[3];
        for (int i = 0; i < 3; ++i) K[i] = PSATR(ws->aux, T0, c.P, i);
        double T = T0;
        const double& L = m.liq.frac;
        const double& V = m.vap.frac;
        m.liq.frac = 1.0;
        m.vap.frac = 0.0;
        int status = -1;
        ASSERT_EQ(TSATRF(ws->eos, m, kAir, K, c.P, T, SatPoint::bubble, RefineStart::band_reached,
                         0.01, m.liq, m.vap, status),
                  0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(L, 1.0);
        EXPECT_EQ(V, 0.0);
        if (c.kept) {
            EXPECT_EQ(T, T0);
        } else {
            EXPECT_LT(T, T0 - 0.04);
            // The bubble condition: sum x K within the refinement's 8e-6.
            double s = 0.0;
            for (int i = 0; i < 3; ++i) s += m.vap.val.x[i];
            EXPECT_NEAR(s, 1.0, 8e-6);
        }
    }
}

TEST(Tlvn, PureArgonBubblePointConvergesThroughTheMovedWindow) {
    // The bracketing ends 0.03 K from the model's bubble point with a step of
    // about 4e-5 K; the false position cannot cover that in 100 passes, and the
    // window that follows must move with the sign of the residual.
    const Result r = run_tlvn(kArgon, 101325.0, 1.0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.L, 1.0);
    // For a pure fluid the bubble condition is K_Ar = 1, and the incipient
    // vapour (not normalised) is K_Ar itself.
    EXPECT_NEAR(field(r.rec, 61), 1.0, 8e-6);
    EXPECT_EQ(field(r.rec, 60), 0.0);
    EXPECT_EQ(field(r.rec, 62), 0.0);
    // Argon boils at 87.3 K at one atmosphere.
    EXPECT_NEAR(field(r.rec, 2), 87.29, 0.05);
    double K[3], y[3], S;
    KVALUE(101325.0, field(r.rec, 2), kArgon, y, K, S);
    EXPECT_NEAR(K[1], 1.0, 8e-6);
}

TEST(Tlvn, DewLiquidFractionSkipsUndefinedComponents) {
    // x = (0.79, 0, 0.21), K = (1.2, 0.8, 0.7), xL = (0.7, 0, 0.3):
    //   nitrogen (0.79 - 0.84)/(0.7 * -0.2) = 0.357142857...
    //   argon    0/0, skipped
    //   oxygen   (0.21 - 0.21)/(0.3 * 0.3) = 0
    // mean over the two defined terms: 0.178571428...
    const double x[3] = {0.79, 0.0, 0.21}, K[3] = {1.2, 0.8, 0.7}, xL[3] = {0.7, 0.0, 0.3};
    EXPECT_NEAR(dew_liquid_fraction(x, K, xL, 3, -5.0), 0.05 / 0.14 / 2.0, 1e-15);
    // All three defined: the plain mean of the three balances.
    const double x3[3] = {0.5, 0.2, 0.3}, xL3[3] = {0.4, 0.25, 0.35};
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (x3[k] - K[k] * xL3[k]) / (xL3[k] * (1.0 - K[k]));
    EXPECT_NEAR(dew_liquid_fraction(x3, K, xL3, 3, -5.0), sum / 3.0, 1e-15);
    // None defined (every K equal to 1): the previous value is kept.
    const double K1[3] = {1.0, 1.0, 1.0};
    EXPECT_EQ(dew_liquid_fraction(x, K1, xL, 3, -5.0), -5.0);
    // An infinite denominator does not count either.
    const double Kinf[3] = {std::numeric_limits<double>::infinity(), 1.0, 0.7};
    EXPECT_EQ(dew_liquid_fraction(x, Kinf, xL, 3, -5.0), 0.0);
}

TEST(Tlvn, ClampedVapourDensityIsReportedAsNoRoot) {
    // At a negative pressure the vapour search converges on a negative root,
    // which it clamps to 0 with its status still 0; the refinement stops and
    // reports no vapour root.
    auto ws = std::make_unique<Workspace>();
    AUXSET(ws->aux, kCodes, kComponents);
    EOSSET(ws->eos, kCodes, kComponents, 80.0);
    expect_clamped_vapour_root(*ws, 80.0, -1.0, kAir);

    TlvnMemory& m = ws->tlvn;
    double K[3] = {1.0, 1.0, 1.0};
    double T = 80.0;
    m.liq.frac = 0.0;
    m.vap.frac = 1.0;
    int status = -1;
    EXPECT_EQ(TSATRF(ws->eos, m, kAir, K, -1.0, T, SatPoint::dew, RefineStart::band_reached, 1.0,
                     m.liq, m.vap, status),
              1);
    EXPECT_EQ(status, 57);
}

TEST(Tlvn, FailuresLeaveRecordAndLiquidFractionUntouched) {
    struct Case {
        const char* name;
        const double* x;
        double P_pa, L;
        int status;
    };
    static constexpr double kNone[3] = {0.0, 0.0, 0.0};
    const Case cases[] = {
        // Near the critical region the search converges on two identical
        // phases; that is no saturation point.
        {"trivial bubble point", kAir, 3.723e6, 1.0, 65},
        {"trivial dew point", kAir, 3.723e6, 0.0, 65},
        // No component at all: the ideal-K estimate has no slope to follow.
        {"empty feed", kNone, 101325.0, 0.0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_failed_untouched(run_tlvn(c.x, c.P_pa, c.L), c.status, c.L);
    }
}

// ---- the sample records of an independent implementation ----

TEST(Tlvn, ReproducesTheSampleRecords) {
    const int checked = for_each_sample("tlvn", [](const nlohmann::json& c) {
        const std::vector<double> x = as_numbers(c["x"]);
        // A failing call returns the record it was given, there 80 zeros.
        const Result r = run_tlvn(x.data(), as_number(c["P"]), as_number(c["L"]), 0.0);
        EXPECT_EQ(r.status, c["status"].get<int>());
        EXPECT_EQ(r.L, as_number(c["L_out"]));
        EXPECT_TRUE(agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace vorn
