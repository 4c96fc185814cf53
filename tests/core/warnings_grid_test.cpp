// The liquid-cp accuracy limit is interpolated on a triangle of composition
// nodes. Compositions on the triangle's outer edge (no nitrogen) put the
// point on the last row of cells, where rounding of the two scaled
// fractions can place it just past the cell's diagonal: the value must still
// come from the grid's own nodes, never from beyond the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/warnings.h"

namespace {

TEST(LiquidCpLimit, OuterEdgeStaysOnTheGrid) {
    const double* first = vorn::kCpLimitNodes;
    const double* last = first + sizeof vorn::kCpLimitNodes / sizeof vorn::kCpLimitNodes[0];
    const double lowest = *std::min_element(first, last), highest = *std::max_element(first, last);
    int checked = 0;
    for (int k = 1; k < 20000; ++k) {
        const double ar = k / 20000.0;
        const double x[3] = {0.0, ar, 1.0 - ar};   // argon-oxygen: x_Ar + x_O2 = 1
        const double limit = vorn::liquid_cp_limit(x);
        ASSERT_TRUE(std::isfinite(limit)) << ar;
        EXPECT_GE(limit, lowest - 1e-9) << ar;
        EXPECT_LE(limit, highest + 1e-9) << ar;
        ++checked;
    }
    EXPECT_EQ(checked, 19999);
}

}  // namespace
