// K-value model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/bender/kvalue.h"
#include "sample_records.h"

namespace {

using vorn::KVALUE;
using json = nlohmann::json;

struct Result {
    double y[3], K[3], S;
};
Result kvalue(double P, double T, const double* x) {
    Result r;
    KVALUE(P, T, x, r.y, r.K, r.S);
    return r;
}

// Pure liquid at each component's own critical point of the model: the
// reduced exponent is A + B + D, -1e-8 for nitrogen and argon and 0 for
// oxygen, and for the component itself g = G = 1 (the diagonal terms and
// x (1 - x) vanish).
TEST(Kvalue, PureLiquidAtItsCriticalPointHasKOne) {
    struct Case {
        int i;
        double T, P, one_minus_K;
    } cases[] = {{0, 126.2, 3399960.0, 1e-08}, {1, 150.86, 4897900.0, 1e-08}, {2, 154.576, 5042660.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        double x[3] = {0.0, 0.0, 0.0};
        x[c.i] = 1.0;
        const Result r = kvalue(c.P, c.T, x);
        EXPECT_NEAR(1.0 - r.K[c.i], c.one_minus_K, 1e-13);
        EXPECT_EQ(r.y[c.i], r.K[c.i]);
    }
    // The absent components of pure nitrogen there, by hand:
    // argon 4897900/3399960 exp(-6.7866474/0.836538 + 6.18664681
    // - 2.82964125 ln 0.836538 + 0.60000058 * 0.836538^3) = 0.576302, times
    // g = 1 + 0.00019751775 * 126.2^2 - 0.03261197 * 126.2 + 1.537546341 = 1.344350.
    const double n2[3] = {1.0, 0.0, 0.0};
    const Result r = kvalue(3399960.0, 126.2, n2);
    EXPECT_NEAR(r.K[1], 0.774749, 2e-6);
    EXPECT_EQ(r.y[1], 0.0);
    EXPECT_EQ(r.y[2], 0.0);
    EXPECT_TRUE(std::isfinite(r.K[2]));
}

// Components absent from a pure liquid carry the infinite-dilution
// correction g_i = 1 + a_ij T^2 + b_ij T + c_ij of the present component j,
// and G_i = 1 (x_j (1 - x_j) = 0 and no ternary product). Against the
// composition-free value K(x = 0) = Psat/P the ratio is that g. Hand values
// at 90 K (row: absent component, column: the pure liquid).
TEST(Kvalue, AbsentComponentsCarryTheInfiniteDilutionCorrection) {
    const double T = 90.0, P = 101325.0;
    const double zero[3] = {0.0, 0.0, 0.0};
    const Result r0 = kvalue(P, T, zero);
    struct Case {
        int absent, present;
        double g;
    } cases[] = {
        {1, 0, 1.2023628160},  // 1 + 0.00019751775*8100 - 0.03261197*90 + 1.537546341
        {2, 0, 1.2730544790},  // 1 + 0.00015025465*8100 - 0.02102257*90 + 0.948023114
        {0, 1, 1.0921016348},  // 1 - 6.994287e-06*8100 - 0.00534461935*90 + 0.629771101
        {2, 1, 1.1848803732},  // 1 + 6.92195e-05*8100 - 0.0166818367*90 + 1.1255677262
        {0, 2, 1.1029133008},  // 1 - 4.71346e-05*8100 + 0.00283213172*90 + 0.229811706
        {1, 2, 1.1703250998},  // 1 + 1.1349634e-05*8100 - 0.00553394978*90 + 0.5764485446
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.absent * 10 + c.present);
        double x[3] = {0.0, 0.0, 0.0};
        x[c.present] = 1.0;
        const Result r = kvalue(P, T, x);
        EXPECT_NEAR(r.K[c.absent] / r0.K[c.absent], c.g, 1e-12);
        EXPECT_EQ(r.y[c.absent], 0.0);
        // The present component has no correction.
        EXPECT_NEAR(r.K[c.present] / r0.K[c.present], 1.0, 1e-15);
    }
}

// Liquid air at 80 K: the composition corrections g_i G_i, computed by hand
// (an independent evaluation of the pairwise, quadratic and ternary terms).
// The quadratic term of nitrogen, for instance, is 1 - 0.1928 * 0.0093 *
// 0.9907 - 0.2084 * 0.2095 * 0.7905 = 0.963711 and its ternary factor
// 1 + 0.2245 * 0.0093 * 0.2095 = 1.000437. A transposed F or pair table would
// change every ratio at the second digit.
TEST(Kvalue, CompositionCorrectionsOfLiquidAir) {
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double zero[3] = {0.0, 0.0, 0.0};
    const Result r = kvalue(101325.0, 80.0, air);
    const Result r0 = kvalue(101325.0, 80.0, zero);
    const double expected[3] = {0.9967951381653554, 1.1461568990596782, 1.1332471141676033};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.K[i] / r0.K[i], expected[i], 1e-12) << i;
}

// At 101325 Pa each pure liquid boils near its normal boiling point:
// K within a few parts in a thousand of 1.
TEST(Kvalue, PureComponentsBoilAtTheirNormalBoilingPoints) {
    const double Tb[3] = {77.3565, 87.3011, 90.1792};
    for (int i = 0; i < 3; ++i) {
        double x[3] = {0.0, 0.0, 0.0};
        x[i] = 1.0;
        const Result r = kvalue(101325.0, Tb[i], x);
        EXPECT_NEAR(r.K[i], 1.0, 3e-3) << i;
        EXPECT_NEAR(r.S, r.K[i] - 1.0, 1e-15) << i;
    }
}

// S is -1 + sum y exactly, the composition is used as given (not
// normalised) and y = K x.
TEST(Kvalue, SumIsMinusOnePlusTheUnnormalisedVapour) {
    const double zero[3] = {0.0, 0.0, 0.0};
    const Result r0 = kvalue(200000.0, 95.0, zero);
    EXPECT_EQ(r0.S, -1.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r0.y[i], 0.0);
        EXPECT_TRUE(std::isfinite(r0.K[i]) && r0.K[i] > 0.0);
    }
    const double x[3] = {0.3, 0.25, 0.2};  // sums to 0.75
    const Result r = kvalue(200000.0, 95.0, x);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.y[i], r.K[i] * x[i]);
    EXPECT_EQ(r.S, -1.0 + r.y[0] + r.y[1] + r.y[2]);
    // K falls with pressure as 1/P at fixed T and x.
    const Result r2 = kvalue(400000.0, 95.0, x);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r2.K[i] / r.K[i], 0.5, 1e-15);
}

// The bubble and dew records of the reference implementation were found
// with this model alone: at the recorded bubble temperature the model
// reproduces the recorded vapour (its unnormalised y) and S is within the
// bubble tolerance of 0; at the recorded dew temperature and liquid, K x
// gives back the dew vapour within the substitution tolerance.
TEST(Kvalue, ReproducesTheBubbleAndDewRecords) {
    const int checked = vorn_test::for_each_sample("", [](const json& c) {
        const std::string fn = c["fn"];
        if (fn != "bubble" && fn != "dew") return false;
        const std::vector<double> rec = vorn_test::as_numbers(c["record"]);
        const double P = vorn_test::as_number(c["P"]), T = rec[1];
        const double x[3] = {rec[39], rec[40], rec[41]};
        const double y[3] = {rec[59], rec[60], rec[61]};
        const Result r = kvalue(P, T, x);
        if (fn == "bubble") {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.y[i], y[i], 1e-14) << i;
            EXPECT_LE(std::fabs(r.S), 1.000000013351432e-10);
        } else {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.y[i], y[i], 1e-5) << i;
        }
        return true;
    });
    EXPECT_EQ(checked, 4);
}

}  // namespace
