// Transport properties by corresponding states.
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
Out cs(double T, const double* xL, const double* xV, double vL, double vV, int flag = 0,
       double beta = 0.5, Out start = {-1.0, -2.0, -3.0, -4.0}) {
    const Cp c = cpig(T);
    Out o = start;
    TRANCS(T, 101.325, kGasConstant, kMolarMass, kPcAux, kTcAux, c.v, kComponents, xL, xV, o.lamL,
           o.lamV, o.muL, o.muV, kRiedelAlpha, vL, vV, flag, beta);
    return o;
}

const double kN2[3] = {1.0, 0.0, 0.0};
const double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kDilute = 1e12;  // dm3/mol: reduced density ~1e-13, the dilute-gas limit

// Reduced-density scale Zc R Tc / Pc (dm3/mol) of pure nitrogen, formed as
// the routine forms it so that multiples of it give exact reduced densities.
double nitrogen_critical_volume() {
    const double Zc = 1.0 / ((kRiedelAlpha[0] - 7.0) * 0.26 + 3.72);
    const double Pc = kPcAux[0] * 1000.0 / 101325.0;
    return Zc * (kGasConstant / 101.325) * kTcAux[0] / Pc;
}

// Dilute nitrogen at 300 K: Tr = 300/126.3 = 2.375 lies on the upper
// Stiel-Thodos branch. By hand: Pc = 33.7232 atm, 1/xi = sqrt(28.0134)
// 33.7232^(2/3) / 126.3^(1/6) = 24.6643; mu xi = 0.0001778 (4.58 Tr - 1.67)^0.625
// = 7.12132e-4 cP, so mu = 3.6 * 24.6643 * 7.12132e-4 kg/(m h) = 1.75642e-5 Pa s
// (the lower branch, 0.00034 Tr^0.94, would give 1.8911e-5). cp = 6.97379
// cal/(mol K); lambda = (1.32 cp + 0.894) mu/M = 0.0227961 kcal/(m h K)
// = 0.0265119 W/(m K).
TEST(Trancs, DiluteNitrogenAt300KUsesTheUpperStielThodosBranch) {
    const Out o = cs(300.0, kN2, kN2, kDilute, kDilute);
    EXPECT_NEAR(o.muV, 1.75642e-05, 1e-10);
    EXPECT_NEAR(o.lamV, 0.0265119, 1e-07);
}

// Guards against a wrong unit factor (cP, kg/(m h), kcal/(m h K), atm):
// nitrogen gas at 300 K and 1 atm has a viscosity of about 17.9 uPa s and a
// thermal conductivity of about 26 mW/(m K); a correlation of this kind
// gets within 10 %. Air is checked the same way (18.5 uPa s, 26.3 mW/(m K)).
TEST(Trancs, GasAt300KAnd1AtmHasItsMeasuredTransportProperties) {
    struct Case {
        const double* x;
        double mu, lam;
    } cases[] = {{kN2, 17.9e-06, 0.0260}, {kAir, 18.5e-06, 0.0263}};
    for (const Case& c : cases) {
        // Ideal-gas molar volume at 300 K and 101.325 kPa.
        const double v = kGasConstant * 300.0 / 101.325;
        const Out o = cs(300.0, c.x, c.x, v, v);
        EXPECT_NEAR(o.muV / c.mu, 1.0, 0.10);
        EXPECT_NEAR(o.lamV / c.lam, 1.0, 0.10);
    }
}

// Saturated liquid nitrogen at 77.35 K (28.8 mol/dm3) has a viscosity of
// about 161 uPa s and a conductivity of about 0.145 W/(m K). The
// corresponding-states liquid viscosity is crude (about 109 uPa s here), the
// conductivity better (about 0.125 W/(m K)); the bounds catch a dense-fluid
// term lost or scaled by a unit factor, not the method's own error.
TEST(Trancs, LiquidNitrogenAtItsBoilingPointIsDenseFluid) {
    const Out o = cs(77.35, kN2, kN2, 1.0 / 28.8, kDilute);
    EXPECT_NEAR(o.muL / 161e-06, 1.0, 0.40);
    EXPECT_NEAR(o.lamL / 0.145, 1.0, 0.20);
}

// The dense conductivity term changes formula at reduced densities 0.5 and
// 2.0; each boundary belongs to the lower branch. The excess over the dilute
// gas at the boundary agrees with the value just below it and differs from
// the value just above it by the small step between the two formulas
// (0.36 % at 0.5, 0.13 % at 2.0).
TEST(Trancs, DenseConductivityBoundariesBelongToTheLowerBranch) {
    const double vc = nitrogen_critical_volume();
    const double dilute = cs(150.0, kN2, kN2, kDilute, kDilute).lamV;
    for (double rr : {0.5, 2.0}) {
        SCOPED_TRACE(rr);
        const double v = rr == 0.5 ? vc * 2.0 : vc * 0.5;  // vc / v == rr exactly
        const double at = cs(150.0, kN2, kN2, v, v).lamV - dilute;
        const double below = cs(150.0, kN2, kN2, v * (1.0 + 1e-12), v).lamL - dilute;
        const double above = cs(150.0, kN2, kN2, v * (1.0 - 1e-12), v).lamL - dilute;
        EXPECT_NEAR(at / below, 1.0, 1e-9);
        EXPECT_GT(std::fabs(at / above - 1.0), 1e-3);
    }
}

// Phase selection by flag and beta.
TEST(Trancs, PhaseSelection) {
    const double xL[3] = {0.5, 0.02, 0.48};
    const double xV[3] = {0.8, 0.01, 0.19};
    const double vL = 0.035, vV = 6.0;
    const Out both = cs(80.0, xL, xV, vL, vV);

    // beta = 0: the liquid only; the vapour outputs keep what they held.
    const Out liq = cs(80.0, xL, xV, vL, vV, 1, 0.0);
    EXPECT_EQ(liq.lamL, both.lamL);
    EXPECT_EQ(liq.muL, both.muL);
    EXPECT_EQ(liq.lamV, -2.0);
    EXPECT_EQ(liq.muV, -4.0);

    // beta = 1: the vapour, copied into the liquid outputs.
    const Out vap = cs(80.0, xL, xV, vL, vV, 1, 1.0);
    EXPECT_EQ(vap.lamV, both.lamV);
    EXPECT_EQ(vap.muV, both.muV);
    EXPECT_EQ(vap.lamL, vap.lamV);
    EXPECT_EQ(vap.muL, vap.muV);

    // Any other flag, or a beta strictly between 0 and 1, evaluates both.
    for (const Out& o : {cs(80.0, xL, xV, vL, vV, 0, 0.0), cs(80.0, xL, xV, vL, vV, 1, 0.3)}) {
        EXPECT_EQ(o.lamL, both.lamL);
        EXPECT_EQ(o.lamV, both.lamV);
        EXPECT_EQ(o.muL, both.muL);
        EXPECT_EQ(o.muV, both.muV);
    }
    // The liquid is the denser and more viscous phase.
    EXPECT_GT(both.muL, 10.0 * both.muV);
    EXPECT_GT(both.lamL, 10.0 * both.lamV);
}

// A recorded field; any string (also "inf") reads as NaN, so that such a
// record is passed over rather than recomputed.
double as_number(const json& v) {
    if (v.is_string()) return std::nan("");
    return v.get<double>();
}

// The reference records carry, per present phase, the temperature, the
// composition, the molar volume and both transport results; recomputing
// the corresponding-states fields (21-24) from them reproduces the records
// to rounding.
TEST(Trancs, ReproducesTheSampleRecords) {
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
        const Out o = cs(T, xL, xV, vL, vV, flag, vL > 0.0 ? 0.0 : 1.0);
        if (vL > 0.0) {
            EXPECT_NEAR(o.muL / rec[20], 1.0, 1e-12);
            EXPECT_NEAR(o.lamL / rec[22], 1.0, 1e-12);
        }
        if (vV > 0.0) {
            EXPECT_NEAR(o.muV / rec[21], 1.0, 1e-12);
            EXPECT_NEAR(o.lamV / rec[23], 1.0, 1e-12);
        }
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

}  // namespace
