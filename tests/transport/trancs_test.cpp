// Transport properties by corresponding states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "transport_fixtures.h"

namespace {

using namespace vorn_test;

const Method cs{vorn::TRANCS};

// (What both methods must do alike is checked in methods_test.cpp.)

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

}  // namespace
