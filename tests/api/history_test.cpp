// Call histories on one workspace: whatever an earlier call left in the
// working storage (values of a phase that was absent, NaN from a state at the
// edge of the model), a later ordinary call succeeds with the result it has on
// a fresh workspace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vorn32.h"

namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kOxygen[3] = {0.0, 0.0, 1.0};

struct State {
    const char* name;
    const double* z;
    double P, T;
};

// States whose absent phase is left holding values that are not finite.
const State kExtreme[] = {
    {"oxygen at 1e9 Pa, 43 K", kOxygen, 1e9, 43.0},
    {"air at 1.5e-236 Pa, 80 K", kAir, 1.5195677966797481e-236, 80.0},
};

// Ordinary states of each phase kind, evaluated after an extreme one.
const State kOrdinary[] = {
    {"vapour", kAir, 101325.0, 300.0},
    {"liquid", kAir, 101325.0, 70.0},
    {"two-phase", kAir, 101325.0, 80.0},
    {"vapour at 20 bar", kAir, 2.0e6, 200.0},
};

void expect_fresh_result(vorn_workspace* ws, bool legacy) {
    for (const State& x : kExtreme) {
        for (const State& o : kOrdinary) {
            SCOPED_TRACE(::testing::Message() << x.name << ", then " << o.name);
            double rec[VORN_RECORD_FIELDS];
            int32_t status = 0;
            if (legacy)
                HTVN(x.z, &x.P, &x.T, rec, &status);
            else
                vorn_htvn(ws, x.z, &x.P, &x.T, rec, &status);
            // three ordinary calls in a row: the failure was sticky
            for (int repeat = 0; repeat < 3; ++repeat) {
                status = 0;
                if (legacy)
                    HTVN(o.z, &o.P, &o.T, rec, &status);
                else
                    vorn_htvn(ws, o.z, &o.P, &o.T, rec, &status);
                ASSERT_EQ(status, VORN_OK) << "call " << repeat + 1;
                for (int i = 0; i < VORN_RECORD_FIELDS; ++i)
                    ASSERT_TRUE(std::isfinite(rec[i])) << "field " << i + 1;
            }
            // the same state on a fresh workspace gives the same record
            vorn_workspace* fresh = vorn_workspace_create();
            double expected[VORN_RECORD_FIELDS];
            int32_t fresh_status = 0;
            vorn_htvn(fresh, o.z, &o.P, &o.T, expected, &fresh_status);
            vorn_workspace_destroy(fresh);
            ASSERT_EQ(fresh_status, VORN_OK);
            for (int i = 0; i < VORN_RECORD_FIELDS; ++i)
                EXPECT_NEAR(rec[i], expected[i], 1e-9 * std::fabs(expected[i])) << "field " << i + 1;
        }
    }
}

TEST(History, ExtremeStateThenOrdinaryOnesOnOneWorkspace) {
    vorn_workspace* ws = vorn_workspace_create();
    expect_fresh_result(ws, false);
    vorn_workspace_destroy(ws);
}

TEST(History, ExtremeStateThenOrdinaryOnesOnTheLegacyWorkspace) { expect_fresh_result(nullptr, true); }

}  // namespace
