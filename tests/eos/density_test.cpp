// Pressure equation, its density slope and the liquid and vapour density
// searches.
#include <gtest/gtest.h>

#include <cmath>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {
namespace {

const int kList[3] = {3, 5, 6};
constexpr double R = kGasConstant;

struct Phase {
    EOSWRK w;
    MIXCOF m;
};

Phase phase(double T, const double* x) {
    Phase p;
    EOSSET(p.w, kList, 3, T);
    EOSMIX(p.w, x, 3, p.m);
    return p;
}

TEST(Press, ZeroDensityAndSlope) {
    const double x[3] = {0.78, 0.01, 0.21};
    const Phase p = phase(120.0, x);
    EXPECT_EQ(PRESS(0.0, R, 120.0, p.m), 0.0);
    EXPECT_EQ(DPDRHO(0.0, R, 120.0, p.m), R * 120.0);
}

TEST(Press, SlopeMatchesFiniteDifference) {
    struct Case {
        double T;
        double x[3];
        double rho;
    };
    const Case cases[] = {{80.0, {1, 0, 0}, 30.0},       {100.0, {0.5, 0.1, 0.4}, 8.0},
                          {150.0, {0.78, 0.01, 0.21}, 15.0}, {300.0, {0, 0, 1}, 0.5},
                          {90.0, {0, 1, 0}, 35.0},       {120.0, {0.2, 0.3, 0.5}, 60.0}};
    for (const Case& c : cases) {
        const Phase p = phase(c.T, c.x);
        const double h = 1e-5 * c.rho;
        const double fd = (PRESS(c.rho + h, R, c.T, p.m) - PRESS(c.rho - h, R, c.T, p.m)) / (2 * h);
        const double d = DPDRHO(c.rho, R, c.T, p.m);
        EXPECT_NEAR(d, fd, 1e-7 * (std::fabs(d) + R * c.T)) << c.T << " " << c.rho;
    }
}

TEST(Press, ExponentialCutOff) {
    // Just beyond gamma rho^2 = 180.218 the exponential term is exactly zero:
    // the pressure and slope equal those of the same mixture with G = H = 0.
    const double x[3] = {0.78, 0.01, 0.21};
    const Phase p = phase(120.0, x);
    MIXCOF no_exp = p.m;
    no_exp.G = no_exp.H = 0.0;
    const double rho_cut = std::sqrt(180.218 / p.m.gamma);
    const double beyond = rho_cut * (1 + 1e-12);
    ASSERT_GT(p.m.gamma * beyond * beyond, 180.218);
    EXPECT_EQ(PRESS(beyond, R, 120.0, p.m), PRESS(beyond, R, 120.0, no_exp));
    EXPECT_EQ(DPDRHO(beyond, R, 120.0, p.m), DPDRHO(beyond, R, 120.0, no_exp));
    // Well inside, the term counts.
    EXPECT_NE(PRESS(20.0, R, 120.0, p.m), PRESS(20.0, R, 120.0, no_exp));
}

// Each pure fluid at its critical temperature: at the density where dP/drho
// is smallest the slope nearly vanishes and the pressure is the critical
// pressure (the equation was fitted to it; a 0.1 % band).
TEST(Press, CriticalPressureOfEachFluid) {
    for (int f = 0; f < 3; ++f) {
        const double T = kKvalueTc[f], Pc = kKvaluePc[f] / 1000.0;
        double x[3] = {0, 0, 0};
        x[f] = 1.0;
        const Phase p = phase(T, x);
        // golden-section search for the minimum of dP/drho on [5, 20]
        double a = 5.0, b = 20.0;
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int i = 0; i < 100; ++i) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (DPDRHO(c, R, T, p.m) < DPDRHO(d, R, T, p.m)) b = d; else a = c;
        }
        const double rc = 0.5 * (a + b);
        EXPECT_LT(std::fabs(DPDRHO(rc, R, T, p.m)), 0.005 * R * T) << f;
        EXPECT_NEAR(PRESS(rc, R, T, p.m), Pc, 1e-3 * Pc) << f;
        EXPECT_GT(rc, 10.0);
        EXPECT_LT(rc, 15.0);
    }
}

// Where there is a single root both searches must find it.
TEST(DensityRoots, SingleRootFoundByBothSearches) {
    struct Case {
        const char* name;
        double T, P;
        double x[3];
    };
    const Case cases[] = {{"nitrogen 300 K 100 kPa", 300.0, 100.0, {1, 0, 0}},
                          {"air 150 K 5000 kPa", 150.0, 5000.0, {0.7812, 0.0093, 0.2095}},
                          {"air 300 K 20000 kPa", 300.0, 20000.0, {0.7812, 0.0093, 0.2095}},
                          {"oxygen 200 K 1000 kPa", 200.0, 1000.0, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EOSWRK w;
        EOSSET(w, kList, 3, c.T);
        MIXCOF ml, mv;
        int sl = -1, sv = -1;
        const double rl = RHOLIQ(w, R, c.T, c.P, c.x, 3, ml, sl);
        const double rv = RHOVAP(w, R, c.T, c.P, c.x, 3, mv, sv);
        EXPECT_EQ(sl, 0);
        EXPECT_EQ(sv, 0);
        EXPECT_NEAR(rl, rv, 1e-6 * rv);
        EXPECT_NEAR(PRESS(rv, R, c.T, mv), c.P, 1e-6 * c.P);
        EXPECT_EQ(ml.BT, mv.BT);  // both built the same coefficients
    }
    // Nitrogen at 300 K and 100 kPa is nearly ideal: Z = 0.99987 (the second
    // virial coefficient of nitrogen at 300 K is about -4 cm3/mol).
    EOSWRK w;
    EOSSET(w, kList, 3, 300.0);
    const double x[3] = {1, 0, 0};
    MIXCOF m;
    int s;
    const double rv = RHOVAP(w, R, 300.0, 100.0, x, 3, m, s);
    const double ideal = 100.0 / (R * 300.0);
    EXPECT_NEAR(rv / ideal, 1.0, 1e-3);
    EXPECT_GT(rv, ideal);
}

// Two distinct roots at each normal boiling point (101.325 kPa).
TEST(DensityRoots, LiquidAndVapourAtNormalBoilingPoint) {
    const double Tb[3] = {77.3565, 87.3011, 90.1792};
    for (int f = 0; f < 3; ++f) {
        double x[3] = {0, 0, 0};
        x[f] = 1.0;
        EOSWRK w;
        EOSSET(w, kList, 3, Tb[f]);
        MIXCOF ml, mv;
        int sl, sv;
        const double rl = RHOLIQ(w, R, Tb[f], 101.325, x, 3, ml, sl);
        const double rv = RHOVAP(w, R, Tb[f], 101.325, x, 3, mv, sv);
        EXPECT_EQ(sl, 0);
        EXPECT_EQ(sv, 0);
        EXPECT_GT(rl, 25.0) << f;  // liquid densities of 28.7 to 35.4 mol/dm3
        EXPECT_LT(rv, 0.2) << f;
        EXPECT_GT(rv, 101.325 / (R * Tb[f]));  // attractive gas: Z < 1
        EXPECT_NEAR(PRESS(rl, R, Tb[f], ml), 101.325, 1e-5 * 101.325 + 1e-9);
        EXPECT_GT(DPDRHO(rl, R, Tb[f], ml), 0.0);
        EXPECT_GT(DPDRHO(rv, R, Tb[f], mv), 0.0);
    }
}

TEST(DensityRoots, NitrogenBelowItsVapourPressureHasBothRoots) {
    // 100 K, 100 kPa: vapour pressure of nitrogen at 100 K is about 780 kPa.
    const double x[3] = {1, 0, 0};
    EOSWRK w;
    EOSSET(w, kList, 3, 100.0);
    MIXCOF ml, mv;
    int sl, sv;
    const double rl = RHOLIQ(w, R, 100.0, 100.0, x, 3, ml, sl);
    const double rv = RHOVAP(w, R, 100.0, 100.0, x, 3, mv, sv);
    EXPECT_EQ(sl, 0);
    EXPECT_EQ(sv, 0);
    EXPECT_GT(rl, 20.0);
    EXPECT_LT(rv, 0.2);
}

// Nitrogen at 100 K and 2000 kPa: the vapour Newton search runs into the
// spinodal (dP/drho <= 0), bisects on [rho, 40] and lands on the liquid root.
TEST(DensityRoots, VapourSearchFallsBackBeyondSpinodal) {
    const double T = 100.0, P = 2000.0, x[3] = {1, 0, 0};
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    MIXCOF ml, mv;
    int sl, sv;
    const double rl = RHOLIQ(w, R, T, P, x, 3, ml, sl);
    const double rv = RHOVAP(w, R, T, P, x, 3, mv, sv);
    EXPECT_EQ(sl, 0);
    EXPECT_EQ(sv, 0);
    EXPECT_GT(rv, 20.0);
    EXPECT_NEAR(rv, rl, 1e-6 * rl);
    EXPECT_LE(std::fabs(PRESS(rv, R, T, mv) - P), 1e-6);  // the bisection's stop
    // The Newton iterates, replayed: the first with a non-positive slope is
    // below the target pressure, so the bracket is [rho, 40].
    double rho = 0.0;
    int m = 1;
    for (; m <= 50; ++m) {
        if (m > 1 && DPDRHO(rho, R, T, mv) <= 0.0) break;
        rho -= (PRESS(rho, R, T, mv) - P) / DPDRHO(rho, R, T, mv);
    }
    ASSERT_LE(m, 50);
    EXPECT_LT(PRESS(rho, R, T, mv), P);
    EXPECT_EQ(rv, RHOBIS(rho, 40.0, R, T, P, mv));
}

TEST(DensityRoots, BisectionStopsOnPressureOrReturnsLastMidpoint) {
    const double x[3] = {1, 0, 0};
    const Phase p = phase(100.0, x);
    const double r = RHOBIS(20.0, 40.0, R, 100.0, 5000.0, p.m);
    EXPECT_LE(std::fabs(PRESS(r, R, 100.0, p.m) - 5000.0), 1e-6);
    // A target above the bracket: 100 halvings towards hi, no failure.
    const double top = RHOBIS(20.0, 21.0, R, 100.0, 1e9, p.m);
    EXPECT_LE(top, 21.0);
    EXPECT_NEAR(top, 21.0, 1e-12);
}

// Targets outside the domain are not checked: a negative target ends at a
// negative density, replaced by 0 with status 0; a zero target makes the
// relative tests divide by zero and both searches fail.
TEST(DensityRoots, NonPositiveTargets) {
    const double x[3] = {1, 0, 0};
    EOSWRK w;
    EOSSET(w, kList, 3, 300.0);
    MIXCOF m;
    int s = -1;
    EXPECT_EQ(RHOVAP(w, R, 300.0, -100.0, x, 3, m, s), 0.0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(RHOLIQ(w, R, 300.0, -100.0, x, 3, m, s), 0.0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(RHOVAP(w, R, 300.0, 0.0, x, 3, m, s), 0.0);
    EXPECT_EQ(s, 57);
    EXPECT_EQ(RHOLIQ(w, R, 300.0, 0.0, x, 3, m, s), 0.0);
    EXPECT_EQ(s, 56);
}

}  // namespace
}  // namespace vorn
