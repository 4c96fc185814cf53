// What both transport methods, corresponding states (TRANCS) and kinetic
// theory (TRANKT), must do alike: measured gas values at 300 K and 1 atm, the
// branch boundaries of the dense conductivity term, the phase selection by
// flag and beta, and the sample records of an independent implementation.
// Each check runs once per method of the table below.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "models/bender/constants.h"
#include "sample_records.h"
#include "transport_fixtures.h"

namespace {

using namespace vorn_test;
using vorn::kGasConstant;
using vorn::kRiedelAlpha;

// Reduced-density scale (dm3/mol) of pure nitrogen, formed as each routine
// forms it so that multiples of it give exact reduced densities: Zc R Tc / Pc
// with Pc in atm (TRANCS), 1000 Vc with Vc in m3/mol (TRANKT).
double cs_nitrogen_critical_volume() {
    const double Zc = 1.0 / ((kRiedelAlpha[0] - 7.0) * 0.26 + 3.72);
    const double Pc = kPcAux[0] * 1000.0 / 101325.0;
    return Zc * (kGasConstant / 101.325) * kTcAux[0] / Pc;
}

double kt_nitrogen_critical_volume() {
    const double Zc = 1.0 / ((kRiedelAlpha[0] - 7.0) * 0.26 + 3.72);
    return 1000.0 * (kGasConstant * Zc * kTcAux[0] / (kPcAux[0] * 1000.0));
}

struct MethodCase {
    const char* name;
    Method run;
    double (*nitrogen_critical_volume)();
    // The method's block of the record (one-based): liquid and vapour
    // viscosity, then liquid and vapour conductivity.
    int first_field;
};

// Names the method in a failed test's parameter.
void PrintTo(const MethodCase& m, std::ostream* os) { *os << m.name; }

const MethodCase kMethods[] = {
    {"trancs", {vorn::TRANCS}, cs_nitrogen_critical_volume, 21},
    {"trankt", {vorn::TRANKT}, kt_nitrogen_critical_volume, 35},
};

class TransportMethods : public ::testing::TestWithParam<MethodCase> {
protected:
    const Method& run = GetParam().run;
};

// Guards against a wrong unit factor (cP, micropoise, kg/(m h), kcal/(m h K),
// cal/(cm s K), Pa or atm): nitrogen gas at 300 K and 1 atm has a viscosity
// of about 17.9 uPa s and a thermal conductivity of about 26 mW/(m K); either
// method gets within 10 %. Air is checked the same way (18.5 uPa s,
// 26.3 mW/(m K)).
TEST_P(TransportMethods, GasAt300KAnd1AtmHasItsMeasuredTransportProperties) {
    struct Case {
        const double* x;
        double mu, lam;
    } cases[] = {{kN2, 17.9e-06, 0.0260}, {kAir, 18.5e-06, 0.0263}};
    for (const Case& c : cases) {
        // Ideal-gas molar volume at 300 K and 101.325 kPa, dm3/mol.
        const double v = kGasConstant * 300.0 / 101.325;
        const Out o = run(300.0, c.x, c.x, v, v);
        EXPECT_NEAR(o.muV / c.mu, 1.0, 0.10);
        EXPECT_NEAR(o.lamV / c.lam, 1.0, 0.10);
    }
}

// The dense conductivity term changes formula at reduced densities 0.5 and
// 2.0; each boundary belongs to the lower branch. The excess over the dilute
// gas at the boundary agrees with the value just below it and differs from
// the value just above it by the small step between the two formulas
// (corresponding states: 0.36 % at 0.5, 0.13 % at 2.0).
TEST_P(TransportMethods, DenseConductivityBoundariesBelongToTheLowerBranch) {
    const double vc = GetParam().nitrogen_critical_volume();
    const double dilute = run(150.0, kN2, kN2, kDilute, kDilute).lamV;
    for (double rr : {0.5, 2.0}) {
        SCOPED_TRACE(rr);
        const double v = rr == 0.5 ? vc * 2.0 : vc * 0.5;  // vc / v == rr exactly
        const double at = run(150.0, kN2, kN2, v, v).lamV - dilute;
        const double below = run(150.0, kN2, kN2, v * (1.0 + 1e-12), v).lamL - dilute;
        const double above = run(150.0, kN2, kN2, v * (1.0 - 1e-12), v).lamL - dilute;
        EXPECT_NEAR(at / below, 1.0, 1e-9);
        EXPECT_GT(std::fabs(at / above - 1.0), 1e-3);
    }
}

// Phase selection by flag and beta.
TEST_P(TransportMethods, PhaseSelection) {
    const double xL[3] = {0.5, 0.02, 0.48};
    const double xV[3] = {0.8, 0.01, 0.19};
    const double vL = 0.035, vV = 6.0;
    const Out both = run(80.0, xL, xV, vL, vV);

    // beta = 0: the liquid only; the vapour outputs keep what they held.
    const Out liq = run(80.0, xL, xV, vL, vV, 1, 0.0);
    EXPECT_EQ(liq.lamL, both.lamL);
    EXPECT_EQ(liq.muL, both.muL);
    EXPECT_EQ(liq.lamV, -2.0);
    EXPECT_EQ(liq.muV, -4.0);

    // beta = 1: the vapour, copied into the liquid outputs.
    const Out vap = run(80.0, xL, xV, vL, vV, 1, 1.0);
    EXPECT_EQ(vap.lamV, both.lamV);
    EXPECT_EQ(vap.muV, both.muV);
    EXPECT_EQ(vap.lamL, vap.lamV);
    EXPECT_EQ(vap.muL, vap.muV);

    // Any other flag, or a beta strictly between 0 and 1, evaluates both.
    for (const Out& o : {run(80.0, xL, xV, vL, vV, 0, 0.0), run(80.0, xL, xV, vL, vV, 1, 0.3)}) {
        EXPECT_EQ(o.lamL, both.lamL);
        EXPECT_EQ(o.lamV, both.lamV);
        EXPECT_EQ(o.muL, both.muL);
        EXPECT_EQ(o.muV, both.muV);
    }
    // The liquid is the denser and more viscous phase.
    EXPECT_GT(both.muL, 10.0 * both.muV);
    EXPECT_GT(both.lamL, 10.0 * both.lamV);
}

// The reference records carry, per present phase, the temperature, the
// composition, the molar volume and both methods' results; recomputing a
// method's four fields from them reproduces the records to rounding. (For
// kinetic theory the tolerance is tight enough to tell the single-precision
// exponents 2/3 and 1/6 of the vapour's dense-gas viscosity term from double
// ones: those move the vapour viscosities by about 1e-8.) A phase is present
// when its molar volume is a positive finite number; a record without a
// positive finite temperature or any present phase is passed over.
TEST_P(TransportMethods, ReproducesTheSampleRecords) {
    const int f = GetParam().first_field - 1;
    const int checked = for_each_sample("", [&](const nlohmann::json& c) {
        const std::vector<double> rec = as_numbers(c["record"]);
        const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
        const double T = rec[1];
        const double vL = rec[10], vV = rec[11];
        const bool liquid = positive(vL), vapour = positive(vV);
        if (!positive(T) || !(liquid || vapour)) return false;
        const double xL[3] = {rec[39], rec[40], rec[41]};
        const double xV[3] = {rec[59], rec[60], rec[61]};
        const int flag = (liquid && vapour) ? 0 : 1;
        const Out o = run(T, xL, xV, vL, vV, flag, liquid ? 0.0 : 1.0);
        if (liquid) {
            EXPECT_NEAR(o.muL / rec[f], 1.0, 1e-12);
            EXPECT_NEAR(o.lamL / rec[f + 2], 1.0, 1e-12);
        }
        if (vapour) {
            EXPECT_NEAR(o.muV / rec[f + 1], 1.0, 1e-12);
            EXPECT_NEAR(o.lamV / rec[f + 3], 1.0, 1e-12);
        }
        return true;
    });
    EXPECT_GE(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(BothMethods, TransportMethods, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<MethodCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
