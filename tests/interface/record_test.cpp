// The record builder's write rules and the surface tension.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/bender/constants.h"
#include "models/bender/surface.h"
#include "core/record.h"
#include "record_layout.h"

namespace vorn {
namespace {

// Two distinguishable phases: every value non-zero, liquid and vapour apart.
PhaseValues make_phase(double base) {
    PhaseValues p;
    p.h = base + 1;
    p.s = base + 2;
    p.rho = base + 3;
    p.mass_density = base + 4;
    p.v = 1.0 / (base + 3);
    p.cv = base + 6;
    p.cp = base + 6;
    p.Z = base + 8;
    p.visc_cs = base + 9;
    p.cond_cs = base + 10;
    p.visc_kt = base + 11;
    p.cond_kt = base + 12;
    p.M = 1000.0 * (base + 13);
    p.x[0] = base + 14;
    p.x[1] = base + 15;
    p.x[2] = base + 16;
    return p;
}

using vorn_test::is_unused;
using vorn_test::kLiquidBlock;
using vorn_test::kVapourBlock;

struct Fixture : ::testing::Test {
    PhaseValues liq = make_phase(100.0);
    PhaseValues vap = make_phase(200.0);
    double rec[kRecordFields];
    void fill(double aL, int flag, double sigma = 0.0123) {
        for (double& f : rec) f = -777.0;  // nothing of this may survive
        FILLREC(liq, vap, aL, 1.0 - aL, 101.325, 80.0, sigma, flag, rec);
    }
    double field(int n) const { return rec[n - 1]; }
};

TEST_F(Fixture, SingleLiquidFillsOnlyTheLiquidBlock) {
    fill(1.0, 0);
    for (int f : kVapourBlock) EXPECT_EQ(field(f), 0.0) << "field " << f;
    for (int f : kLiquidBlock) EXPECT_NE(field(f), 0.0) << "field " << f;
    EXPECT_EQ(field(33), 1.0);
    EXPECT_EQ(field(27), field(9));
    EXPECT_EQ(field(28), field(21));
    EXPECT_EQ(field(39), field(35));
    EXPECT_EQ(field(30), 0.0);
    EXPECT_EQ(field(25), liq.h);
    EXPECT_EQ(field(29), liq.M / 1000.0);
}

TEST_F(Fixture, SingleVapourFillsOnlyTheVapourBlock) {
    fill(0.0, 0);
    for (int f : kLiquidBlock) EXPECT_EQ(field(f), 0.0) << "field " << f;
    for (int f : kVapourBlock) EXPECT_NE(field(f), 0.0) << "field " << f;
    EXPECT_EQ(field(33), 0.0);
    EXPECT_EQ(field(27), field(10));
    EXPECT_EQ(field(28), field(22));
    EXPECT_EQ(field(39), field(36));
    EXPECT_EQ(field(30), 0.0);
    EXPECT_EQ(field(26), vap.s);
}

TEST_F(Fixture, AllPhasesFlagWritesBothBlocksAndSurfaceTension) {
    fill(1.0, 1);
    for (int f : kLiquidBlock) EXPECT_NE(field(f), 0.0) << "field " << f;
    for (int f : kVapourBlock) EXPECT_NE(field(f), 0.0) << "field " << f;
    EXPECT_EQ(field(30), 0.0123);
    EXPECT_EQ(field(60), vap.x[0]);
    EXPECT_EQ(field(40), liq.x[0]);
    // the mixture values still follow aL = 1
    EXPECT_EQ(field(25), liq.h);
    EXPECT_EQ(field(33), 1.0);
}

TEST_F(Fixture, TwoPhaseMixtureValues) {
    liq.rho = vap.rho = 5.0;  // equal molar densities: phi equals aL
    fill(0.5, 0);
    EXPECT_DOUBLE_EQ(field(33), 0.5);
    EXPECT_DOUBLE_EQ(field(27), 0.5 * (liq.mass_density + vap.mass_density));
    EXPECT_DOUBLE_EQ(field(28), 0.5 * (liq.visc_cs + vap.visc_cs));
    EXPECT_DOUBLE_EQ(field(39), 0.5 * (liq.visc_kt + vap.visc_kt));
    EXPECT_DOUBLE_EQ(field(25), 0.5 * (liq.h + vap.h));
    EXPECT_DOUBLE_EQ(field(26), 0.5 * (liq.s + vap.s));
    EXPECT_DOUBLE_EQ(field(29), 0.5 * (liq.M + vap.M) / 1000.0);
    EXPECT_EQ(field(30), 0.0123);
    EXPECT_EQ(field(1), 101.325 * 1000.0);
    EXPECT_EQ(field(3), 0.5);
    EXPECT_EQ(field(4), 0.5);
}

TEST_F(Fixture, VolumeFractionWeightsByMolarVolume) {
    liq.rho = 30.0;
    vap.rho = 0.15;
    fill(0.4, 0);
    const double phi = (0.4 / 30.0) / (0.6 / 0.15 + 0.4 / 30.0);
    EXPECT_DOUBLE_EQ(field(33), phi);
    EXPECT_DOUBLE_EQ(field(27), (1 - phi) * vap.mass_density + phi * liq.mass_density);
}

TEST_F(Fixture, UnusedFieldsAndCpCopy) {
    for (double aL : {0.0, 0.3, 1.0}) {
        for (int flag : {0, 1}) {
            fill(aL, flag);
            for (int f = 1; f <= kRecordFields; ++f)
                if (is_unused(f)) { EXPECT_EQ(field(f), 0.0) << "field " << f; }
            EXPECT_EQ(field(15), field(17));
        }
    }
}

TEST_F(Fixture, OutOfRangeFractionCountsAsLiquid) {
    fill(1.5, 0);  // aL > 1: phi = 1, liquid values, both blocks (aL is neither 0 nor 1)
    EXPECT_EQ(field(33), 1.0);
    EXPECT_EQ(field(27), field(9));
    EXPECT_NE(field(6), 0.0);
    EXPECT_EQ(field(30), 0.0123);
}

TEST_F(Fixture, AnAbsentPhaseContributesNothingWhateverItHolds) {
    // The solvers keep an absent phase's values from an earlier call; when
    // those are not finite the mixture values are the present phase's own.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    for (double bad : {kNaN, kInf, -kInf}) {
        for (double aL : {0.0, 1.0}) {
            PhaseValues& absent = aL == 1.0 ? vap : liq;
            const PhaseValues& present = aL == 1.0 ? liq : vap;
            const PhaseValues kept = absent;
            absent.h = absent.s = absent.M = bad;
            fill(aL, 0);
            SCOPED_TRACE(::testing::Message() << "aL " << aL << ", absent phase holds " << bad);
            EXPECT_EQ(field(25), present.h);
            EXPECT_EQ(field(26), present.s);
            EXPECT_EQ(field(29), present.M / 1000.0);
            for (int f = 1; f <= kRecordFields; ++f) EXPECT_TRUE(std::isfinite(field(f))) << f;
            absent = kept;
        }
    }
    // a present phase that is not finite still shows (the caller reports it)
    liq.h = kNaN;
    fill(1.0, 0);
    EXPECT_TRUE(std::isnan(field(25)));
    fill(0.5, 0);
    EXPECT_TRUE(std::isnan(field(25)));
    // with both blocks written both phases are this call's: weighted as they are
    liq.h = 1.0;
    vap.h = kNaN;
    fill(1.0, 1);
    EXPECT_TRUE(std::isnan(field(25)));
}

TEST_F(Fixture, FiniteAbsentPhaseKeepsTheSignedZeroOfTheWeightedSum) {
    // With finite kept values the mixture value is the weighted sum as
    // always, down to the sign of a zero: a present phase's -0.0 plus a zero
    // share of a positive value is +0.0, of a negative one -0.0.
    struct Case {
        double present, absent;
    };
    const Case cases[] = {{-0.0, 5.0}, {-0.0, -5.0}, {0.0, -5.0}, {-0.0, 0.0}, {-0.0, -0.0},
                          {3.0, -1e300}, {-2.5, 1e-310}};
    for (const Case& c : cases) {
        for (double aL : {0.0, 1.0}) {
            PhaseValues& absent = aL == 1.0 ? vap : liq;
            PhaseValues& present = aL == 1.0 ? liq : vap;
            absent.h = absent.s = c.absent;
            present.h = present.s = c.present;
            fill(aL, 0);
            const double wV = 1.0 - aL;
            const double expected = wV * vap.h + aL * liq.h;
            SCOPED_TRACE(::testing::Message() << "aL " << aL << ", present " << c.present
                                              << ", absent " << c.absent);
            EXPECT_EQ(std::signbit(field(25)), std::signbit(expected));
            EXPECT_EQ(field(25), expected);
            EXPECT_EQ(std::signbit(field(26)), std::signbit(expected));
        }
    }
}

TEST(Surftn, MatchesHandComputation) {
    // Liquid air-like: 900 kg/m3 at 30 g/mol (30 mol/dm3); vapour 4 kg/m3 at 29 g/mol.
    const double x[3] = {0.65, 0.013, 0.337};
    const double y[3] = {0.886, 0.006, 0.108};
    double S = 0.0;
    const double P[3] = {60.2, 52.41, 53.55};
    for (int i = 0; i < 3; ++i) S += 0.001 * P[i] * (900.0 / 30.0 * x[i] - 4.0 / 29.0 * y[i]);
    const double expected = 0.001 * std::pow(S, 4);
    EXPECT_NEAR(SURFTN(900.0, 4.0, 30.0, 29.0, x, y, 3), expected, 1e-15);
    // about 9.6 mN/m: the order of magnitude of liquid air's surface tension
    EXPECT_NEAR(SURFTN(900.0, 4.0, 30.0, 29.0, x, y, 3), 0.0096, 0.002);
    EXPECT_EQ(SURFTN(900.0, 4.0, 30.0, 29.0, x, y, 0), 0.0);
}

TEST(Constants, GasConstantIsTheSinglePrecisionValue) {
    EXPECT_EQ(kGasConstant, static_cast<double>(8.3143f));
    const double p = kGasConstant * 100.0 * 1.0;
    EXPECT_EQ(p, 100.0 * static_cast<double>(8.3143f));
    EXPECT_NE(p, 8.3143 * 100.0);
    EXPECT_NEAR(p, 831.43, 1e-4);
}

}  // namespace
}  // namespace vorn
