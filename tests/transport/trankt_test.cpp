// Transport properties by kinetic theory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/constants.h"
#include "sample_records.h"
#include "transport/transport.h"

namespace {

using namespace vorn;
using json = nlohmann::json;

// Auxiliary component data as the equation-of-state set-up loads it:
// critical constants of the correlations (Pc in kPa from the bar values)
// and the ideal-gas heat capacity cp = a + bT + cT^2 + d/T^2 with the
// calorie coefficients converted to J.
const double kTcAux[3] = {126.3, 150.7, 154.78};
const double kPcAux[3] = {34.17 * 100.0, 48.65 * 100.0, 50.83 * 100.0};
const double kCpA[3] = {6.999 * 4.1868, 4.967 * 4.1868, 7.0584 * 4.1868};
const double kCpB[3] = {-0.0005 * 4.1868, 0.0, -0.0015 * 4.1868};
const double kCpC[3] = {1.4e-06 * 4.1868, 0.0, 4.6e-06 * 4.1868};
const double kCpD[3] = {-108.8 * 4.1868, 0.0, -204.5 * 4.1868};

struct Cp {
    double v[3];
};
Cp cpig(double T) {
    Cp c;
    for (int i = 0; i < 3; ++i) c.v[i] = kCpA[i] + kCpB[i] * T + kCpC[i] * T * T + kCpD[i] / (T * T);
    return c;
}

struct Out {
    double lamL, lamV, muL, muV;
};

// Both phases (flag 0) unless a flag and beta are given.
Out kt(double T, const double* xL, const double* xV, double vL, double vV, int flag = 0,
       double beta = 0.5, Out start = {-1.0, -2.0, -3.0, -4.0}) {
    const Cp c = cpig(T);
    Out o = start;
    TRANKT(T, 101.325, kGasConstant, kMolarMass, kPcAux, kTcAux, c.v, kComponents, xL, xV, o.lamL,
           o.lamV, o.muL, o.muV, kRiedelAlpha, vL, vV, flag, beta);
    return o;
}

const double kN2[3] = {1.0, 0.0, 0.0};
const double kAr[3] = {0.0, 1.0, 0.0};
const double kO2[3] = {0.0, 0.0, 1.0};
const double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kDilute = 1e12;  // dm3/mol: reduced density ~1e-13, the dilute-gas limit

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

// Guards against a wrong unit factor (micropoise, cal/(cm s K), Pa or atm):
// nitrogen gas at 300 K and 1 atm has a viscosity of about 17.9 uPa s and a
// thermal conductivity of about 26 mW/(m K); kinetic theory gets within
// 10 %. Air is checked the same way (18.5 uPa s, 26.3 mW/(m K)).
TEST(Trankt, GasAt300KAnd1AtmHasItsMeasuredTransportProperties) {
    struct Case {
        const double* x;
        double mu, lam;
    } cases[] = {{kN2, 17.9e-06, 0.0260}, {kAir, 18.5e-06, 0.0263}};
    for (const Case& c : cases) {
        const double v = kGasConstant * 300.0 / 101.325;  // ideal gas, dm3/mol
        const Out o = kt(300.0, c.x, c.x, v, v);
        EXPECT_NEAR(o.muV / c.mu, 1.0, 0.10);
        EXPECT_NEAR(o.lamV / c.lam, 1.0, 0.10);
    }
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

// Reduced-density scale 1000 Vc (dm3/mol) of pure nitrogen, formed as the
// routine forms it so that multiples of it give exact reduced densities.
double nitrogen_critical_volume() {
    const double Zc = 1.0 / ((kRiedelAlpha[0] - 7.0) * 0.26 + 3.72);
    return 1000.0 * (kGasConstant * Zc * kTcAux[0] / (kPcAux[0] * 1000.0));
}

// The dense conductivity term changes formula at reduced densities 0.5 and
// 2.0; each boundary belongs to the lower branch (see the same check of the
// corresponding-states method).
TEST(Trankt, DenseConductivityBoundariesBelongToTheLowerBranch) {
    const double vc = nitrogen_critical_volume();
    const double dilute = kt(150.0, kN2, kN2, kDilute, kDilute).lamV;
    for (double rr : {0.5, 2.0}) {
        SCOPED_TRACE(rr);
        const double v = rr == 0.5 ? vc * 2.0 : vc * 0.5;  // vc / v == rr exactly
        const double at = kt(150.0, kN2, kN2, v, v).lamV - dilute;
        const double below = kt(150.0, kN2, kN2, v * (1.0 + 1e-12), v).lamL - dilute;
        const double above = kt(150.0, kN2, kN2, v * (1.0 - 1e-12), v).lamL - dilute;
        EXPECT_NEAR(at / below, 1.0, 1e-9);
        EXPECT_GT(std::fabs(at / above - 1.0), 1e-3);
    }
}

// Phase selection by flag and beta.
TEST(Trankt, PhaseSelection) {
    const double xL[3] = {0.5, 0.02, 0.48};
    const double xV[3] = {0.8, 0.01, 0.19};
    const double vL = 0.035, vV = 6.0;
    const Out both = kt(80.0, xL, xV, vL, vV);

    // beta = 0: the liquid only; the vapour outputs keep what they held.
    const Out liq = kt(80.0, xL, xV, vL, vV, 1, 0.0);
    EXPECT_EQ(liq.lamL, both.lamL);
    EXPECT_EQ(liq.muL, both.muL);
    EXPECT_EQ(liq.lamV, -2.0);
    EXPECT_EQ(liq.muV, -4.0);

    // beta = 1: the vapour formulas (not the liquid's Andrade viscosity),
    // copied into the liquid outputs.
    const Out vap = kt(80.0, xL, xV, vL, vV, 1, 1.0);
    EXPECT_EQ(vap.lamV, both.lamV);
    EXPECT_EQ(vap.muV, both.muV);
    EXPECT_EQ(vap.lamL, vap.lamV);
    EXPECT_EQ(vap.muL, vap.muV);
    const Out liquid_as_vapour = kt(80.0, xV, xV, vV, vV);
    EXPECT_NE(liquid_as_vapour.muL, liquid_as_vapour.muV);
    EXPECT_EQ(vap.muL, liquid_as_vapour.muV);

    // Any other flag, or a beta strictly between 0 and 1, evaluates both.
    for (const Out& o : {kt(80.0, xL, xV, vL, vV, 0, 0.0), kt(80.0, xL, xV, vL, vV, 1, 0.3)}) {
        EXPECT_EQ(o.lamL, both.lamL);
        EXPECT_EQ(o.lamV, both.lamV);
        EXPECT_EQ(o.muL, both.muL);
        EXPECT_EQ(o.muV, both.muV);
    }
    EXPECT_GT(both.muL, 10.0 * both.muV);
    EXPECT_GT(both.lamL, 10.0 * both.lamV);
}

// A recorded field; any string (also "inf") reads as NaN, so that such a
// record is passed over rather than recomputed.
double as_number(const json& v) {
    if (v.is_string()) return std::nan("");
    return v.get<double>();
}

// Recomputing the kinetic-theory fields (35-38) of the reference records
// from their temperature, phase compositions and molar volumes reproduces
// them to rounding. The tolerance is tight enough to tell the single-precision
// exponents 2/3 and 1/6 of the vapour's dense-gas viscosity term from double
// ones (those move the vapour viscosities by about 1e-8).
TEST(Trankt, ReproducesTheSampleRecords) {
    const std::vector<vorn_test::SampleRecord> cases = vorn_test::sample_records();
    ASSERT_FALSE(cases.empty());
    int checked = 0;
    for (const vorn_test::SampleRecord& sample : cases) {
        const json& c = sample.data;
        const json& r = c["record"];
        double rec[80];
        for (int i = 0; i < 80; ++i) rec[i] = as_number(r[i]);
        const double T = rec[1];
        const double vL = rec[10], vV = rec[11];
        if (!(T > 0.0) || !(vL > 0.0 || vV > 0.0)) continue;
        SCOPED_TRACE(sample.line.substr(0, 90));
        const double xL[3] = {rec[39], rec[40], rec[41]};
        const double xV[3] = {rec[59], rec[60], rec[61]};
        const int flag = (vL > 0.0 && vV > 0.0) ? 0 : 1;
        const Out o = kt(T, xL, xV, vL, vV, flag, vL > 0.0 ? 0.0 : 1.0);
        if (vL > 0.0) {
            EXPECT_NEAR(o.muL / rec[34], 1.0, 1e-12);
            EXPECT_NEAR(o.lamL / rec[36], 1.0, 1e-12);
        }
        if (vV > 0.0) {
            EXPECT_NEAR(o.muV / rec[35], 1.0, 1e-12);
            EXPECT_NEAR(o.lamV / rec[37], 1.0, 1e-12);
        }
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

}  // namespace
