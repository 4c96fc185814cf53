// The isothermal flash: phase decisions, the material balance, equal
// fugacities at a computed equilibrium, and the source of the K-values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "models/bender/eos.h"
#include "models/bender/constants.h"
#include "legacy/flash.h"

namespace vorn {
namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kSentinel = -3.0;  // what an output not written by the flash keeps

struct Bench {
    EOSWRK eos;
    AUXWRK aux;
    FlashMemory mem;
};

struct Outcome {
    int rc = 0, status = 0;
    double L = kSentinel, V = kSentinel, rhoL = kSentinel, rhoV = kSentinel;
    double x[3] = {kSentinel, kSentinel, kSentinel}, y[3] = {kSentinel, kSentinel, kSentinel};
    double K[3] = {};
    MIXCOF mixL, mixV;
};

// The set-up a state evaluation makes before its flash: auxiliary data, the
// equation of state at T, K-values from the vapour-pressure ratios. With
// K0 given, those are the initial K-values instead.
Outcome flash(Bench& s, const double* z, double P, double T, const double* K0 = nullptr) {
    AUXSET(s.aux, kCodes, kComponents);
    EOSSET(s.eos, kCodes, kComponents, T);
    Outcome o;
    for (int i = 0; i < 3; ++i) o.K[i] = K0 ? K0[i] : PSATR(s.aux, T, P, i);
    // The phases start as the sentinels, so that what the flash leaves is seen.
    PhaseState liq, vap;
    liq.frac = o.L;
    vap.frac = o.V;
    liq.val.rho = o.rhoL;
    vap.val.rho = o.rhoV;
    for (int i = 0; i < 3; ++i) {
        liq.val.x[i] = o.x[i];
        vap.val.x[i] = o.y[i];
    }
    o.rc = FLASH(s.eos, s.mem, T, P, z, o.K, liq, vap, o.status);
    o.L = liq.frac;
    o.V = vap.frac;
    o.rhoL = liq.val.rho;
    o.rhoV = vap.val.rho;
    o.mixL = liq.mix;
    o.mixV = vap.mix;
    for (int i = 0; i < 3; ++i) {
        o.x[i] = liq.val.x[i];
        o.y[i] = vap.val.x[i];
    }
    return o;
}

enum Kind { kLiquid, kTwoPhase, kVapour };

struct StateCase {
    const char* name;
    double z[3];
    double P;  // kPa
    double T;
    Kind kind;
};

const StateCase kStates[] = {
    {"air, 1 atm, 70 K", {0.7812, 0.0093, 0.2095}, 101.325, 70.0, kLiquid},
    {"air, 1 atm, 80 K", {0.7812, 0.0093, 0.2095}, 101.325, 80.0, kTwoPhase},
    {"air, 1 atm, 300 K", {0.7812, 0.0093, 0.2095}, 101.325, 300.0, kVapour},
    {"air, 20 bar, 119 K", {0.7812, 0.0093, 0.2095}, 2000.0, 119.0, kTwoPhase},
    {"air, 30 bar, 127.3 K", {0.7812, 0.0093, 0.2095}, 3000.0, 127.3, kTwoPhase},
    {"nitrogen, 1 atm, 77.3 K", {1.0, 0.0, 0.0}, 101.325, 77.3, kLiquid},
    {"oxygen, 5 bar, 150 K", {0.0, 0.0, 1.0}, 500.0, 150.0, kVapour},
    {"argon-oxygen, 1 atm, 88.2 K", {0.0, 0.5, 0.5}, 101.325, 88.2, kTwoPhase},
    {"nitrogen-oxygen, 1 atm, 84 K", {0.5, 0.0, 0.5}, 101.325, 84.0, kTwoPhase},
};

TEST(Flash, PhaseSplitAndMaterialBalance) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<Bench>();
        const Outcome o = flash(*s, c.z, c.P, c.T);
        ASSERT_EQ(o.rc, 0);
        switch (c.kind) {
            case kVapour: {
                EXPECT_EQ(o.L, 0.0);
                EXPECT_EQ(o.V, 1.0);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(o.y[i], c.z[i]);
                // The vapour density is the vapour root at the feed.
                MIXCOF mix;
                int st = 0;
                EXPECT_EQ(o.rhoV, RHOVAP(s->eos, kGasConstant, c.T, c.P, c.z, 3, mix, st));
                break;
            }
            case kLiquid: {
                EXPECT_EQ(o.L, 1.0);
                EXPECT_EQ(o.V, 0.0);
                for (int i = 0; i < 3; ++i) EXPECT_EQ(o.x[i], c.z[i]);
                MIXCOF mix;
                int st = 0;
                EXPECT_EQ(o.rhoL, RHOLIQ(s->eos, kGasConstant, c.T, c.P, c.z, 3, mix, st));
                break;
            }
            case kTwoPhase: {
                EXPECT_GT(o.L, 0.0);
                EXPECT_LT(o.L, 1.0);
                EXPECT_EQ(o.V, 1.0 - o.L);
                double sx = 0, sy = 0;
                for (int i = 0; i < 3; ++i) {
                    // z = L x + V y, and y = K x, component by component.
                    EXPECT_NEAR(o.L * o.x[i] + o.V * o.y[i], c.z[i], 1e-14);
                    EXPECT_EQ(o.y[i], o.K[i] * o.x[i]);
                    sx += o.x[i];
                    sy += o.y[i];
                }
                // The balance closes: both phase compositions sum to one.
                EXPECT_NEAR(sx, 1.0, 1e-5);
                EXPECT_NEAR(sy, 1.0, 1e-5);
                // Oxygen is the heaviest component present in every case here.
                EXPECT_GT(o.x[2], c.z[2]);
                EXPECT_LT(o.y[2], c.z[2]);
                EXPECT_GT(o.rhoL, o.rhoV);
                break;
            }
        }
    }
}

TEST(Flash, SingleExitLeavesTheOtherPhaseAlone) {
    // At 300 K the vapour-pressure K-values put F(0) and F(1) far above zero:
    // the all-vapour exit comes in the first pass, without a K update, and the
    // liquid outputs keep what they held.
    auto s = std::make_unique<Bench>();
    const Outcome o = flash(*s, kAir, 101.325, 300.0);
    ASSERT_EQ(o.rc, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.K[i], PSATR(s->aux, 300.0, 101.325, i));
        EXPECT_EQ(o.x[i], kSentinel);
    }
    EXPECT_EQ(o.rhoL, kSentinel);
    // F(0) = 1 - sum z/K was stored and is at least 0.9.
    double f0 = 0;
    for (int i = 0; i < 3; ++i) f0 += kAir[i] * (o.K[i] - 1.0) / o.K[i];
    EXPECT_DOUBLE_EQ(s->mem.f0, f0);
    EXPECT_GE(s->mem.f0, 0.9);
}

TEST(Flash, ZeroFirstResidualIsAllVapour) {
    // With K = 1 every residual is 0: the root L = 0 is taken at the first
    // evaluation and phase 1 reports all vapour with y = z.
    auto s = std::make_unique<Bench>();
    const double ones[3] = {1.0, 1.0, 1.0};
    const Outcome o = flash(*s, kAir, 101.325, 80.0, ones);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.L, 0.0);
    EXPECT_EQ(o.V, 1.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.y[i], kAir[i]);
        EXPECT_EQ(o.K[i], 1.0);
        EXPECT_EQ(o.x[i], kSentinel);
    }
    // The residual met the tolerance, so f0 was not stored.
    EXPECT_EQ(s->mem.f0, 0.0);
}

// ln(phi_i) of component i in a phase at its own density root: the residual
// chemical potential less ln Z.
double ln_phi(const EOSWRK& eos, double P, double T, const double* x, bool liquid, int i) {
    MIXCOF mix;
    int st = 0;
    const double rho = liquid ? RHOLIQ(eos, kGasConstant, T, P, x, 3, mix, st)
                              : RHOVAP(eos, kGasConstant, T, P, x, 3, mix, st);
    const double Z = P / (rho * kGasConstant * T);
    return FUGLN(eos, rho, kGasConstant, T, x, 3, mix, i) - std::log(Z);
}

TEST(Flash, EqualFugacitiesAboveTheBlendRange) {
    // Above 2500 kPa the K-values are the equation of state's own, so at the
    // split the flash claims x_i phiL_i = y_i phiV_i for every component.
    struct Case {
        double P, T;
    };
    const Case cases[] = {{3000.0, 127.3}, {2600.0, 124.5}, {3200.0, 129.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << " kPa, " << c.T << " K");
        auto s = std::make_unique<Bench>();
        const Outcome o = flash(*s, kAir, c.P, c.T);
        ASSERT_EQ(o.rc, 0);
        ASSERT_GT(o.L, 0.0);
        ASSERT_LT(o.L, 1.0);
        // Normalise the compositions (the flash does not) and compare the
        // fugacities x_i phi_i P of the two phases.
        double x[3], y[3], sx = 0, sy = 0;
        for (int i = 0; i < 3; ++i) {
            sx += o.x[i];
            sy += o.y[i];
        }
        for (int i = 0; i < 3; ++i) {
            x[i] = o.x[i] / sx;
            y[i] = o.y[i] / sy;
        }
        for (int i = 0; i < 3; ++i) {
            const double lnfL = std::log(x[i]) + ln_phi(s->eos, c.P, c.T, x, true, i);
            const double lnfV = std::log(y[i]) + ln_phi(s->eos, c.P, c.T, y, false, i);
            EXPECT_NEAR(lnfL, lnfV, 1e-4) << "component " << i;
        }
    }
}

TEST(Flash, KValueSourceFollowsThePressure) {
    // Below 1500 kPa the model alone, at 1500 the model (the blend weight of
    // the equation of state is zero), at 2000 the mean of both, at 2500 the
    // equation of state alone without evaluating the model, above it the
    // equation of state. The flash's K-values are those of its last update.
    struct Case {
        double P, T;
        double w;          // weight of the equation-of-state K-values
        bool model_runs;   // KVALUE evaluated
        bool eos_runs;     // K_E formed
    };
    const Case cases[] = {
        {1000.0, 108.0, 0.0, true, false}, {1500.0, 114.0, 0.0, true, true},
        {2000.0, 119.0, 0.5, true, true},  {2500.0, 124.0, 1.0, false, true},
        {3000.0, 127.3, 1.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << " kPa");
        auto s = std::make_unique<Bench>();
        for (int i = 0; i < 3; ++i) {
            s->mem.KE[i] = 50.0 + i;
            s->mem.KM[i] = 60.0 + i;
        }
        const Outcome o = flash(*s, kAir, c.P, c.T);
        ASSERT_EQ(o.rc, 0);
        ASSERT_GT(o.L, 0.0);
        ASSERT_LT(o.L, 1.0);
        for (int i = 0; i < 3; ++i) {
            const double KM = s->mem.KM[i], KE = s->mem.KE[i];
            EXPECT_EQ(KM != 60.0 + i, c.model_runs) << "component " << i;
            EXPECT_EQ(KE != 50.0 + i, c.eos_runs) << "component " << i;
            const double expected = KM + c.w * (KE - KM);
            if (c.w == 0.0) {
                EXPECT_EQ(o.K[i], KM);
            } else if (c.P > kBlendHigh) {
                EXPECT_EQ(o.K[i], KE);
            } else {
                EXPECT_NEAR(o.K[i], expected, 1e-13 * std::fabs(expected));
            }
        }
    }
}

TEST(Flash, DensityOfZeroThatStopsTheFlashCarriesItsCode) {
    // A density search whose root came out negative returns 0 with its status
    // still 0. When that stops the flash (a K update in phase 1), the flash
    // reports the search's code: 57 for the vapour, 56 for the liquid. At
    // 42.4 K the argon-oxygen isotherms give such roots; K = (1, 1.2, 0.8)
    // puts the first root at L = 1, so x = z and y = (0, 0.6, 0.4).
    struct Case {
        const char* name;
        double P;
        int expected;
    };
    const Case cases[] = {{"vapour root clamped", 4800.0, 57}, {"liquid root clamped", 4600.0, 56}};
    const double z[3] = {0.0, 0.5, 0.5};
    const double K0[3] = {1.0, 1.2, 0.8};
    const double T = 42.4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<Bench>();
        const Outcome o = flash(*s, z, c.P, T, K0);
        EXPECT_EQ(o.L, 1.0);
        // The search that stopped the flash, on its own: density 0, status 0.
        MIXCOF mix;
        int st = -1;
        const double y[3] = {0.0, 0.6, 0.4};
        const double rho = c.expected == 57 ? RHOVAP(s->eos, kGasConstant, T, c.P, y, 3, mix, st)
                                            : RHOLIQ(s->eos, kGasConstant, T, c.P, z, 3, mix, st);
        ASSERT_EQ(rho, 0.0);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(o.rc, 1);
        EXPECT_EQ(o.status, c.expected);
        EXPECT_EQ(o.V, kSentinel);  // not written on failure
    }
}

TEST(Flash, RepeatedCallFromKeptMemoryGivesTheSameSplit) {
    // f0, f1 and f_trial carry over from call to call; for a two-phase state
    // that reaches its root in every pass they do not move the result.
    auto s = std::make_unique<Bench>();
    const Outcome a = flash(*s, kAir, 101.325, 80.0);
    const Outcome b = flash(*s, kAir, 101.325, 80.0);
    ASSERT_EQ(a.rc, 0);
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(a.L, b.L);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.x[i], b.x[i]);
        EXPECT_EQ(a.y[i], b.y[i]);
        EXPECT_EQ(a.K[i], b.K[i]);
    }
    EXPECT_EQ(a.rhoL, b.rhoL);
    EXPECT_EQ(a.rhoV, b.rhoV);
}

}  // namespace
}  // namespace vorn
