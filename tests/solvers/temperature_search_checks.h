// The checks that THVN (temperature from enthalpy) and TSVN (temperature from
// entropy) share: both search the temperature between the ends of one bracket
// for a target value of one record field, with HTVN as the state at given
// temperature. Each check is written once and run by each routine's tests
// with what tells the two apart.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "models/bender/constants.h"
#include "solver_fixtures.h"

namespace vorn_test {

struct TemperatureSearch {
    // The routine on a caller's workspace, and once on a fresh one.
    bool (*call)(vorn::Workspace& ws, const double* z, double P_pa, double target, double* rec,
                 int& status);
    Result (*run)(const double* z, double P_pa, double target, double fill);
    int target;        // the record field searched for: 25 enthalpy, 26 entropy
    double low, high;  // the bracket ends, K, as the routine holds them
    // Where the search memory holds the last temperature evaluated and the
    // target field's value there.
    double (*last_temperature)(const vorn::Workspace& ws);
    double (*last_value)(const vorn::Workspace& ws);
    // The fields the round trip reproduces within 2e-3 relative plus
    // `slack` (those the search does not need are computed at the end for
    // the temperature found).
    std::vector<int> compared;
    double slack;
};

// HTVN's state at six temperatures of air (liquid, two-phase and vapour at
// 1 atm and 3 MPa: air boils between about 79 and 82 K at 101325 Pa, between
// about 127 and 128 K at 3 MPa) comes back from its target value.
inline void check_round_trip(const TemperatureSearch& s) {
    struct Case {
        const char* name;
        double P, T;
        double L;  // liquid fraction: 1, 0, or -1 for two phases
    };
    const Case cases[] = {
        {"liquid, 1 atm", 101325.0, 74.0, 1.0},  {"two-phase, 1 atm", 101325.0, 80.0, -1.0},
        {"vapour, 1 atm", 101325.0, 110.0, 0.0}, {"liquid, 3 MPa", 3e6, 100.0, 1.0},
        {"two-phase, 3 MPa", 3e6, 127.5, -1.0},  {"vapour, 3 MPa", 3e6, 160.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result ref = run_htvn(kAir, c.P, c.T);
        ASSERT_EQ(ref.status, 0);
        if (c.L < 0.0) {
            ASSERT_GT(field(ref.rec, 3), 0.0);
            ASSERT_LT(field(ref.rec, 3), 1.0);
        } else {
            ASSERT_EQ(field(ref.rec, 3), c.L);
        }
        const double target = field(ref.rec, s.target);
        const Result r = s.run(kAir, c.P, target, kSentinel);
        ASSERT_EQ(r.status, 0);
        // The search stops at a relative residual of 1e-6 or a relative
        // bracket width of 1e-6: a few 1e-4 K at most.
        EXPECT_NEAR(field(r.rec, 2), c.T, 1e-3);
        EXPECT_NEAR(field(r.rec, s.target), target, 2e-6 * std::fabs(target));
        // The same phase split: exactly for a single phase, closely in the
        // two-phase range (where dL/dT is of order 0.3 per kelvin).
        const double L = field(ref.rec, 3);
        if (L == 0.0 || L == 1.0) {
            EXPECT_EQ(field(r.rec, 3), L);
        } else {
            EXPECT_NEAR(field(r.rec, 3), L, 1e-3);
        }
        EXPECT_EQ(field(r.rec, 4), 1.0 - field(r.rec, 3));
        for (int n : s.compared) {
            const double a = field(r.rec, n), b = field(ref.rec, n);
            EXPECT_NEAR(a, b, 2e-3 * std::fabs(b) + s.slack) << "field " << n;
        }
        EXPECT_EQ(field(r.rec, 15), field(r.rec, 17));
        for (int n = 1; n <= vorn::kRecordFields; ++n)
            EXPECT_TRUE(std::isfinite(r.rec[n - 1])) << "field " << n;
        // Z of the present phases from P v / (R T), P in kPa.
        const double P = c.P / 1000.0, T = field(r.rec, 2);
        if (field(r.rec, 3) > 0.0) {
            EXPECT_NEAR(field(r.rec, 19), P * field(r.rec, 11) / (vorn::kGasConstant * T), 1e-14);
        }
        if (field(r.rec, 4) > 0.0) {
            EXPECT_NEAR(field(r.rec, 20), P * field(r.rec, 12) / (vorn::kGasConstant * T), 1e-12);
        }
    }
}

// Targets beyond the values at the bracket ends (given those two values) fail
// with status 2 and leave the record untouched, after three evaluations: the
// low end, the midpoint, and the high end last.
inline void check_out_of_range(
    const TemperatureSearch& s,
    const std::function<std::vector<double>(double at_low, double at_high)>& targets) {
    const double at_low = field(run_htvn(kAir, 101325.0, s.low).rec, s.target);
    const double at_high = field(run_htvn(kAir, 101325.0, s.high).rec, s.target);
    for (double target : targets(at_low, at_high)) {
        SCOPED_TRACE(target);
        auto ws = std::make_unique<vorn::Workspace>();
        double rec[vorn::kRecordFields], before[vorn::kRecordFields];
        for (int n = 0; n < vorn::kRecordFields; ++n) rec[n] = before[n] = 1000.0 + n;
        int status = -1;
        s.call(*ws, kAir, 101325.0, target, rec, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(std::memcmp(rec, before, sizeof rec), 0);
        EXPECT_EQ(s.last_temperature(*ws), s.high);
        EXPECT_NEAR(s.last_value(*ws), at_high, 1e-9 * std::fabs(at_high));
    }
}

// The value at the low bracket end is found there at once: the liquid of
// HTVN at that temperature.
inline void check_lower_bracket_end(const TemperatureSearch& s) {
    const Result ref = run_htvn(kAir, 101325.0, s.low);
    const Result r = s.run(kAir, 101325.0, field(ref.rec, s.target), kSentinel);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(field(r.rec, 2), s.low);
    EXPECT_EQ(field(r.rec, 3), 1.0);
    for (int n : {5, 7, 9, 13, 17, 19, 21, 23, 25, 26, 35, 37})
        EXPECT_NEAR(field(r.rec, n), field(ref.rec, n), 1e-12 * std::fabs(field(ref.rec, n)))
            << n;
}

}  // namespace vorn_test
