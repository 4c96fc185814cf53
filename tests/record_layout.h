// The record layout as the tests expect it, stated independently of the
// library's own field table so that a change there shows: the fields of each
// phase block and the fields no routine writes (one-based numbers).
#pragma once

namespace vorn_test {

// The liquid block (odd fields 5-23, 31, 35, 37 and the liquid composition
// 40-42) and the vapour block (even fields 6-24, 32, 36, 38 and the vapour
// composition 60-62).
constexpr int kLiquidBlock[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 31, 35, 37, 40, 41, 42};
constexpr int kVapourBlock[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 32, 36, 38, 60, 61, 62};

// Fields no routine writes: 34, 43-59 and 63-80.
constexpr bool is_unused(int n) { return n == 34 || (n >= 43 && n <= 59) || n >= 63; }

}  // namespace vorn_test
