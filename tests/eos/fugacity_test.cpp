// Residual chemical potentials: against a numerical composition derivative of
// the residual Helmholtz energy, and at the coexistence of a pure fluid.
#include <gtest/gtest.h>

#include <cmath>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {
namespace {

const int kList[3] = {3, 5, 6};
constexpr double R = kGasConstant;

// Residual Helmholtz energy per mole divided by RT:
// [B rho + C rho^2/2 + D rho^3/3 + E rho^4/4 + F rho^5/5 + (G I1 + H I2)/2]/R.
double helmholtz(const EOSWRK& w, double T, double rho, const double* x) {
    MIXCOF m;
    EOSMIX(w, x, 3, m);
    const double B = m.b0 - m.b1 / T - m.BT;
    const double e = std::exp(-m.gamma * rho * rho);
    const double I1 = (1 - e) / m.gamma, I2 = (I1 - rho * rho * e) / m.gamma;
    const double r2 = rho * rho;
    return (B * rho + m.C * r2 / 2 + m.D * r2 * rho / 3 + m.E * r2 * r2 / 4 +
            m.F * r2 * r2 * rho / 5 + (m.G * I1 + m.H * I2) / 2) /
           R;
}

// d(n a_r)/dn_k at constant T and V by a central difference (n = 1, V = 1/rho).
double numerical_mu(const EOSWRK& w, double T, double rho, const double* x, int k) {
    const double d = 1e-5;
    double F[2];
    for (int s = 0; s < 2; ++s) {
        double nv[3] = {x[0], x[1], x[2]};
        nv[k] += s ? -d : d;
        const double n = nv[0] + nv[1] + nv[2];
        const double xs[3] = {nv[0] / n, nv[1] / n, nv[2] / n};
        F[s] = n * helmholtz(w, T, rho * n, xs);
    }
    return (F[0] - F[1]) / (2 * d);
}

double polish(double rho, double P, double T, const MIXCOF& m) {
    for (int i = 0; i < 4; ++i) rho -= (PRESS(rho, R, T, m) - P) / DPDRHO(rho, R, T, m);
    return rho;
}

struct Case {
    const char* name;
    double T, P;
    double x[3];
};

// At most two components present: the result is the exact composition
// derivative for each present component, in both phases.
TEST(Fugln, MatchesNumericalDerivativeForTwoComponents) {
    const Case cases[] = {{"N2-O2 liquid-side", 90.0, 300.0, {0.4, 0.0, 0.6}},
                          {"N2-Ar", 110.0, 1500.0, {0.7, 0.3, 0.0}},
                          {"Ar-O2", 95.0, 200.0, {0.0, 0.45, 0.55}},
                          {"pure N2", 100.0, 500.0, {1.0, 0.0, 0.0}},
                          {"N2-O2 dense supercritical", 200.0, 30000.0, {0.8, 0.0, 0.2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EOSWRK w;
        EOSSET(w, kList, 3, c.T);
        MIXCOF ml, mv;
        int s;
        const double rhos[2] = {RHOLIQ(w, R, c.T, c.P, c.x, 3, ml, s),
                                RHOVAP(w, R, c.T, c.P, c.x, 3, mv, s)};
        for (double rho : rhos) {
            for (int k = 0; k < 3; ++k) {
                if (c.x[k] == 0.0) continue;
                const double mu = FUGLN(w, rho, R, c.T, c.x, 3, ml, k);
                EXPECT_NEAR(mu, numerical_mu(w, c.T, rho, c.x, k), 1e-8 * (1 + std::fabs(mu)))
                    << "rho " << rho << " k " << k;
            }
        }
    }
}

// Three components: the interaction term differs from the exact derivative;
// with the interaction values removed the two agree again.
TEST(Fugln, ThreeComponentsDifferOnlyThroughInteraction) {
    const double T = 95.0, x[3] = {0.5, 0.2, 0.3};
    EOSWRK w;
    EOSSET(w, kList, 3, T);
    EOSWRK bare = w;
    for (auto& row : bare.KX)
        for (double& v : row) v = 0.0;
    MIXCOF m, mb;
    int s;
    const double rho = RHOLIQ(w, R, T, 300.0, x, 3, m, s);
    EOSMIX(bare, x, 3, mb);
    for (int k = 0; k < 3; ++k) {
        const double with = FUGLN(w, rho, R, T, x, 3, m, k) - numerical_mu(w, T, rho, x, k);
        const double without =
            FUGLN(bare, rho, R, T, x, 3, mb, k) - numerical_mu(bare, T, rho, x, k);
        EXPECT_GT(std::fabs(with), 1e-6) << k;
        EXPECT_LT(std::fabs(without), 1e-8) << k;
    }
}

// A pure fluid at coexistence: solving K = 1 by P <- P K gives a pressure at
// which the equal-area rule, integral of (P(v) - Psat) dv from v_liquid to
// v_vapour = 0, holds. That rule uses the pressure equation only.
TEST(Fugln, PureFluidCoexistenceSatisfiesEqualArea) {
    const Case cases[] = {{"nitrogen", 90.0, 300.0, {1, 0, 0}},
                          {"nitrogen near Tc", 120.0, 2000.0, {1, 0, 0}},
                          {"argon", 120.0, 1000.0, {0, 1, 0}},
                          {"oxygen", 100.0, 200.0, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EOSWRK w;
        EOSSET(w, kList, 3, c.T);
        const int k = c.x[0] == 1 ? 0 : (c.x[1] == 1 ? 1 : 2);
        double P = c.P, rl = 0, rv = 0, K = 0;
        MIXCOF ml, mv;
        for (int it = 0; it < 200; ++it) {
            int sl, sv;
            rl = polish(RHOLIQ(w, R, c.T, P, c.x, 3, ml, sl), P, c.T, ml);
            rv = polish(RHOVAP(w, R, c.T, P, c.x, 3, mv, sv), P, c.T, mv);
            ASSERT_EQ(sl + sv, 0);
            ASSERT_GT(rl, 2 * rv);
            K = std::exp(FUGLN(w, rl, R, c.T, c.x, 3, ml, k) - FUGLN(w, rv, R, c.T, c.x, 3, mv, k)) *
                rl / rv;
            if (std::fabs(K - 1) < 1e-13) break;
            P *= K;
        }
        EXPECT_NEAR(K, 1.0, 1e-12);
        const int N = 20000;
        const double h = (rl - rv) / N;
        double area = 0;
        for (int i = 0; i <= N; ++i) {
            const double r = rv + i * h, wgt = (i == 0 || i == N) ? 1 : (i % 2 ? 4 : 2);
            area += wgt * (PRESS(r, R, c.T, ml) - P) / (r * r);
        }
        area *= h / 3;
        EXPECT_NEAR(area / (P * (1 / rv - 1 / rl)), 0.0, 1e-8);
    }
}

// Pure-fluid coexistence at the normal boiling points: the equation of state
// gives one atmosphere within 1 %.
TEST(Fugln, NormalBoilingPointsFromTheEquation) {
    const double Tb[3] = {77.3565, 87.3011, 90.1792};
    for (int k = 0; k < 3; ++k) {
        double x[3] = {0, 0, 0};
        x[k] = 1;
        EOSWRK w;
        EOSSET(w, kList, 3, Tb[k]);
        double P = 101.325, K = 0;
        for (int it = 0; it < 100; ++it) {
            MIXCOF ml, mv;
            int s;
            const double rl = polish(RHOLIQ(w, R, Tb[k], P, x, 3, ml, s), P, Tb[k], ml);
            const double rv = polish(RHOVAP(w, R, Tb[k], P, x, 3, mv, s), P, Tb[k], mv);
            K = std::exp(FUGLN(w, rl, R, Tb[k], x, 3, ml, k) - FUGLN(w, rv, R, Tb[k], x, 3, mv, k)) *
                rl / rv;
            P *= K;
        }
        EXPECT_NEAR(K, 1.0, 1e-12);
        EXPECT_NEAR(P, 101.325, 1.0) << k;
    }
}

}  // namespace
}  // namespace vorn
