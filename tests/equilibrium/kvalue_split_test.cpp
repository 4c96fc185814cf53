// The K-value model in two steps (temperature terms, then composition) gives
// exactly what the one-step model gives.
#include <gtest/gtest.h>

#include <cstring>

#include "models/bender/kvalue.h"

namespace vorn {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(KvalueSplit, BitForBitAsKvalue) {
    struct Case {
        double P, T;  // Pa, K
        double x[3];
    };
    const Case cases[] = {
        {101325.0, 78.9, {0.7812, 0.0093, 0.2095}},
        {101325.0, 81.9, {0.5, 0.02, 0.48}},
        {1.0e6, 106.3, {0.3, 0.1, 0.6}},
        {3.0e6, 127.0, {1.0, 0.0, 0.0}},
        {5.0e5, 64.2, {0.0, 0.0, 1.0}},
        {2.0e5, 373.1, {0.2, 0.5, 0.3}},
    };
    for (const Case& c : cases) {
        double y1[3], K1[3], S1, y2[3], K2[3], S2;
        KVALUE(c.P, c.T, c.x, y1, K1, S1);
        KvalueAtT t;
        KVALUE_T(c.P, c.T, t);
        KVALUE_X(t, c.x, y2, K2, S2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(same_bits(K1[i], K2[i])) << c.T << " K" << i;
            EXPECT_TRUE(same_bits(y1[i], y2[i])) << c.T << " y" << i;
        }
        EXPECT_TRUE(same_bits(S1, S2)) << c.T;
    }
}

}  // namespace
}  // namespace vorn
