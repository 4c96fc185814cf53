// Transport properties by kinetic theory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/bender/constants.h"
#include "transport_fixtures.h"

namespace {

using namespace vorn_test;

const Method kt{vorn::TRANKT};

// (What both methods must do alike is checked in methods_test.cpp.)

// Chapman-Enskog limit of dilute nitrogen at 300 K. By hand: T* = 300/71.4
// = 4.20168; Omega = 1.16145/T*^0.14874 + 0.52487/exp(0.7732 T*)
// + 2.16178/exp(2.43787 T*) = 0.958605; mu = 26.69 sqrt(300 * 28.0134)
// / (3.798^2 Omega) = 176.947 uP = 1.76947e-5 Pa s. cp = 29.1979 J/(mol K);
// lambda = (1.32 (cp - R)/4.1855 + 3.52) mu 1e-6 / M = 6.38355e-5 cal/(cm s K)
// = 0.0267184 W/(m K). The dense-fluid terms vanish as the density goes to 0
// and the Wilke sum of a pure gas is its own value.
TEST(Trankt, DiluteNitrogenTendsToTheChapmanEnskogValue) {
    const Out o = kt(300.0, kN2, kN2, kDilute, kDilute);
    EXPECT_NEAR(o.muV / 1.76947e-05, 1.0, 1e-5);
    EXPECT_NEAR(o.lamV / 0.0267184, 1.0, 1e-5);
}

// A pure liquid has the viscosity 10^(A + B/T) of its Andrade-type constants
// whatever its molar volume. Hand values: nitrogen 10^(-5.0773 + 98.994/77.35)
// = 1.594113e-4 Pa s (measured at the normal boiling point: 1.61e-4), argon
// 10^(-4.8888 + 113.6/87.3) = 2.584997e-4, oxygen 10^(-4.8315 + 100.95/90.2)
// = 1.939455e-4, nitrogen at 110 K 6.647303e-5.
TEST(Trankt, PureLiquidFollowsItsAndradeCorrelation) {
    struct Case {
        const double* x;
        double T, mu;
    } cases[] = {{kN2, 77.35, 1.594113e-04},
                 {kAr, 87.3, 2.584997e-04},
                 {kO2, 90.2, 1.939455e-04},
                 {kN2, 110.0, 6.647303e-05}};
    for (const Case& c : cases) {
        for (double vL : {0.03, 0.05, 1.0}) {
            SCOPED_TRACE(c.T);
            const Out o = kt(c.T, c.x, c.x, vL, kDilute, 1, 0.0);
            EXPECT_NEAR(o.muL / c.mu, 1.0, 1e-6);
        }
    }
}

// Liquid viscosities mix harmonically: 1/mu = sum x_i / mu_i. Argon and
// oxygen have equal Andrade viscosities where (113.6 - 100.95)/T = 4.8888
// - 4.8315, T = 12.65/0.0573 = 220.77 K; any mixture of the two has that
// viscosity there. At 85 K the mixing rule is checked against the pure
// liquids' outputs.
TEST(Trankt, LiquidViscosityMixesHarmonically) {
    const double Teq = (113.6 - 100.95) / (4.8888 - 4.8315);
    const double mu_ar = kt(Teq, kAr, kAr, 0.04, kDilute, 1, 0.0).muL;
    const double mu_o2 = kt(Teq, kO2, kO2, 0.04, kDilute, 1, 0.0).muL;
    EXPECT_NEAR(mu_ar / mu_o2, 1.0, 1e-12);
    const double mix[3] = {0.0, 0.37, 0.63};
    EXPECT_NEAR(kt(Teq, mix, mix, 0.04, kDilute, 1, 0.0).muL / mu_ar, 1.0, 1e-12);

    const double T = 85.0;
    const double mu[3] = {kt(T, kN2, kN2, 0.03, kDilute, 1, 0.0).muL,
                          kt(T, kAr, kAr, 0.03, kDilute, 1, 0.0).muL,
                          kt(T, kO2, kO2, 0.03, kDilute, 1, 0.0).muL};
    const double fluidity = kAir[0] / mu[0] + kAir[1] / mu[1] + kAir[2] / mu[2];
    EXPECT_NEAR(kt(T, kAir, kAir, 0.03, kDilute, 1, 0.0).muL * fluidity, 1.0, 1e-12);
}

// With flag 1 and beta = 1 the liquid outputs are the vapour's, by the
// vapour formulas: not the liquid's Andrade viscosity, which the same
// composition and volume give as the liquid of a two-phase call.
TEST(Trankt, VapourSelectionGivesTheVapourFormulasToTheLiquidOutputs) {
    const double xL[3] = {0.5, 0.02, 0.48};
    const double xV[3] = {0.8, 0.01, 0.19};
    const double vL = 0.035, vV = 6.0;
    const Out vap = kt(80.0, xL, xV, vL, vV, 1, 1.0);
    const Out liquid_as_vapour = kt(80.0, xV, xV, vV, vV);
    EXPECT_NE(liquid_as_vapour.muL, liquid_as_vapour.muV);
    EXPECT_EQ(vap.muL, liquid_as_vapour.muV);
}

}  // namespace
