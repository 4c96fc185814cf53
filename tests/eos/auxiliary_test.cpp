// Auxiliary data: loaded values, ideal-gas functions and the vapour-pressure
// correlation.
#include <gtest/gtest.h>

#include <cmath>

#include "models/bender/eos.h"

namespace vorn {
namespace {

const int kList[3] = {3, 5, 6};

AUXWRK loaded() {
    AUXWRK aux;
    AUXSET(aux, kList, 3);
    return aux;
}

TEST(Auxset, UnitConversions) {
    const AUXWRK aux = loaded();
    EXPECT_EQ(aux.Pc[0], 34.17 * 100.0);
    EXPECT_EQ(aux.Pc[2], 50.83 * 100.0);
    EXPECT_EQ(aux.a[1], 4.967 * 4.1868);
    EXPECT_EQ(aux.d[2], -204.5 * 4.1868);
    EXPECT_EQ(aux.dHv[0], 1348.93 * 4.1868);
    EXPECT_EQ(aux.Tc[1], 150.7);
    // another order of codes gives the same rows
    const int codes[3] = {5, 6, 3};
    AUXWRK other;
    AUXSET(other, codes, 3);
    EXPECT_EQ(other.Tb[0], aux.Tb[1]);
    EXPECT_EQ(other.VD[2], aux.VD[0]);
}

TEST(Idgas, ReferenceStateAtNormalBoilingPoint) {
    AUXWRK aux = loaded();
    const double dHv_cal[3] = {1348.93, 1562.57, 1644.57};
    for (int k = 0; k < 3; ++k) {
        IDGAS(aux, 3, aux.Tb[k]);
        EXPECT_EQ(aux.HIG[k], 4.1868 * dHv_cal[k]);
        EXPECT_EQ(aux.SIG[k], 0.0);
    }
    for (double T : {65.0, 150.0, 300.0}) {
        IDGAS(aux, 3, T);
        EXPECT_EQ(aux.CPIG[1], 4.1868 * 4.967);  // argon: constant cp
    }
}

// dHIG/dT = CPIG and dSIG/dT = CPIG/T by central differences.
TEST(Idgas, FunctionsAreConsistent) {
    AUXWRK aux = loaded();
    for (double T : {70.0, 120.0, 300.0}) {
        const double h = 1e-3;
        AUXWRK p = aux, m = aux, c = aux;
        IDGAS(p, 3, T + h);
        IDGAS(m, 3, T - h);
        IDGAS(c, 3, T);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((p.HIG[k] - m.HIG[k]) / (2 * h), c.CPIG[k], 1e-7 * c.CPIG[k]);
            EXPECT_NEAR((p.SIG[k] - m.SIG[k]) / (2 * h), c.CPIG[k] / T, 1e-7 * c.CPIG[k] / T);
        }
        // near 7/2 R for the diatomic gases, 5/2 R for argon
        EXPECT_NEAR(c.CPIG[0], 29.1, 0.3);
        EXPECT_NEAR(c.CPIG[2], 29.2, 0.4);
    }
}

TEST(Psatr, CriticalPointAndNormalBoilingPoint) {
    const AUXWRK aux = loaded();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(PSATR(aux, aux.Tc[k], aux.Pc[k], k), 1.0);
        const double below = aux.Tc[k] * (1 - 1e-12);
        // VA + VB + VD is -1e-8 for nitrogen and argon, so the subcritical
        // branch ends 1e-8 below 1 (plus the slope times the 1e-12 step)
        EXPECT_NEAR(PSATR(aux, below, aux.Pc[k], k), 1.0, 1.01e-8);
        // one atmosphere at the normal boiling point, within 1 %
        EXPECT_NEAR(PSATR(aux, aux.Tb[k], 101.325, k), 1.0, 0.01) << k;
        // ratio scales as 1/P
        EXPECT_NEAR(PSATR(aux, 100.0, 50.0, k), 2.0 * PSATR(aux, 100.0, 100.0, k), 1e-15);
    }
}

// DLNPS with f = 1 is the slope of ln Psat; with f = Psat/P it is the slope
// of the ratio. Both branches against central differences; the jump at Tc'.
TEST(Dlnps, SlopeMatchesFiniteDifferences) {
    const AUXWRK aux = loaded();
    for (int k = 0; k < 3; ++k) {
        for (double Tr : {0.55, 0.8, 0.99, 1.2}) {
            const double T = Tr * aux.Tc[k], h = 1e-4, P = 500.0;
            const double fd = (std::log(PSATR(aux, T + h, P, k)) - std::log(PSATR(aux, T - h, P, k))) /
                              (2 * h);
            EXPECT_NEAR(DLNPS(aux, T, P, 1.0, k), fd, 1e-7 * std::fabs(fd));
            const double f = PSATR(aux, T, P, k);
            const double fd_ratio = (PSATR(aux, T + h, P, k) - PSATR(aux, T - h, P, k)) / (2 * h);
            EXPECT_NEAR(DLNPS(aux, T, P, f, k), fd_ratio, 1e-7 * std::fabs(fd_ratio));
        }
        const double Tc = aux.Tc[k];
        const double sub = -aux.VB[k] + aux.VC[k] + 3 * aux.VD[k];
        EXPECT_NEAR(DLNPS(aux, Tc * (1 - 1e-14), 1.0, 1.0, k) * Tc, sub, 1e-9);
        EXPECT_EQ(DLNPS(aux, Tc, 1.0, 1.0, k), aux.VE[k] / Tc);
        EXPECT_GT(std::fabs(sub - aux.VE[k]), 0.01);
    }
}

}  // namespace
}  // namespace vorn
