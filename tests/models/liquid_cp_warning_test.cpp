// The cold-liquid heat-capacity warning against the reference equations, on a
// composition grid that falls between the limit table's nodes as well as on
// them: the bit is set wherever the model's liquid cp is more than 12 % from
// the reference model's, and clear where it is within 8 % except below a
// colder-than-limit state of the same liquid that is more than 10 % off (the
// bit marks the whole liquid below its limit; where the deviation changes sign
// it passes through small values there). Between 8 and 12 % the limit is an
// interpolation over the composition. One band is let off: below 75 K, where
// the deviation changes sign across the composition (pure nitrogen's and the
// oxygen- and argon-rich liquids' positive one against the nitrogen-rich
// mixtures' negative one) faster than the table's grid follows, the bit may
// disagree at a few per cent of the states (docs/routines.md).
#include <gtest/gtest.h>

#include <cmath>

#include "core/warnings.h"
#include "models/reference/reference.h"
#include "solvers/solver_fixtures.h"

namespace {

TEST(LiquidCpWarning, FollowsTheDeviationFromTheReferenceEquations) {
    int checked = 0, flagged = 0, valley = 0, valley_misses = 0;
    for (int i = 0; i <= 40; ++i) {          // x_O2 = i / 40
        for (int j = 0; i + j <= 40; ++j) {  // x_Ar = j / 40
            const double z[3] = {(40 - i - j) / 40.0, j / 40.0, i / 40.0};
            bool off_above = false;  // a warmer state of this liquid is more than 10 % off
            for (double T = 100.0; T >= 64.0; T -= 1.0) {
                const vorn_test::Result r = vorn_test::run_htvn(z, 1e6, T);
                if (r.status != 0 || r.rec[VORN_FIELD_LIQUID_FRACTION] != 1.0) continue;
                vorn::reference::TpState ref;
                vorn::reference::Workset fresh{};
                if (vorn::reference::tp_state(z, T, 1e6, ref, fresh) != vorn::reference::kOk || ref.phases != 1)
                    continue;
                const double dev = std::fabs(r.rec[VORN_FIELD_LIQUID_CP] / ref.liquid.cp - 1.0);
                const bool bit = (vorn::record_warnings(r.rec) & VORN_WARNING_LIQUID_CP_INACCURATE) != 0;
                ++checked;
                flagged += bit;
                const bool miss = (dev > 0.12 && !bit) || (dev < 0.08 && !off_above && bit);
                if (T < 75.0) {
                    ++valley;
                    valley_misses += miss;
                } else {
                    EXPECT_FALSE(miss) << z[0] << "," << z[1] << "," << z[2] << " " << T << " K: " << dev
                                       << (bit ? " flagged" : " not flagged");
                }
                off_above = off_above || dev > 0.10;
            }
        }
    }
    EXPECT_LT(valley_misses, valley / 20) << "of " << valley;
    EXPECT_GT(checked, 25000);
    EXPECT_GT(flagged, 8000);
}

// The limit is the table's at its nodes, and NaN where there is no liquid
// composition to read.
TEST(LiquidCpWarning, LimitAtTheNodes) {
    const double o2[3] = {0, 0, 1}, ar[3] = {0, 1, 0}, n2[3] = {1, 0, 0}, air[3] = {0.8, 0, 0.2};
    EXPECT_EQ(vorn::liquid_cp_limit(o2), 88.7);
    EXPECT_EQ(vorn::liquid_cp_limit(ar), 91.0);
    EXPECT_EQ(vorn::liquid_cp_limit(n2), 68.0);
    EXPECT_NEAR(vorn::liquid_cp_limit(air), 79.6, 1e-12);
    const double twice[3] = {0, 0, 2}, none[3] = {0, 0, 0}, nan[3] = {NAN, 0, 1};
    EXPECT_EQ(vorn::liquid_cp_limit(twice), 88.7);  // normalised
    EXPECT_TRUE(std::isnan(vorn::liquid_cp_limit(none)));
    EXPECT_TRUE(std::isnan(vorn::liquid_cp_limit(nan)));
}

}  // namespace
