// Call histories on one workspace: whatever an earlier call left in the
// working storage (values of a phase that was absent, NaN from a state at the
// edge of the model), a later ordinary call succeeds with the result it has on
// a fresh workspace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "invariant.h"

namespace {

using vorn_test::Input;
using vorn_test::Outcome;
using vorn_test::Routine;

constexpr double kHuge = 8.4694469245765283e+165;

// A call that leaves NaN in the values an absent phase keeps, then ordinary
// calls of the same routine.
struct History {
    const char* name;
    Input extreme;
    Input ordinary[4];
};

const History kHistories[] = {
    {"HTVN after oxygen at 1e9 Pa, 43 K",
     {Routine::htvn, {0.0, 0.0, 1.0}, 1e9, 43.0},
     {{Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 300.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 70.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 80.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 2.0e6, 200.0}}},
    {"HTVN after air at 1.5e-236 Pa",
     {Routine::htvn, {0.7812, 0.0093, 0.2095}, 1.5195677966797481e-236, 80.0},
     {{Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 300.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 70.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 101325.0, 80.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 2.0e6, 200.0}}},
    // found by the history fuzzer: the entropy of the state evaluated last
    // weighted a NaN of the absent phase by zero
    {"TSVN after a feed and pressure of 8e165",
     {Routine::tsvn, {kHuge, kHuge, 8.5706389637177259e+165}, kHuge, 8.1551210771050296e-315},
     {{Routine::tsvn, {0.0, 1.5048135537659582e-07, 1.7800590868057817e-306}, 101325.00000000032, 80.0},
      {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 101325.0, -29.6},
      {Routine::tsvn, {0.0, 1.0, 0.0}, 101325.0, -50.0},
      {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 3.0e6, -40.0}}},
    {"THVN after a feed and pressure of 8e165",
     {Routine::thvn, {kHuge, kHuge, 8.5706389637177259e+165}, kHuge, 8.1551210771050296e-315},
     {{Routine::thvn, {0.0, 1.5048135537659582e-07, 1.7800590868057817e-306}, 101325.0, -1.0e6},
      {Routine::thvn, {0.7812, 0.0093, 0.2095}, 101325.0, 3000.0},
      {Routine::thvn, {0.0, 1.0, 0.0}, 101325.0, -3000.0},
      {Routine::thvn, {0.7812, 0.0093, 0.2095}, 2.0e6, 4000.0}}},
    // found by the history fuzzer: at exactly 2500 kPa the flash's blend read
    // the model K-values (about 6e17) of a call at 3e-5 Pa
    {"HTVN at 2500 kPa after TSVN at 3e-5 Pa",
     {Routine::tsvn, {0.7812, 0.0097062499857582217, 2.1872820576731053e-54}, 3.0517578125e-05, 3.0e6},
     {{Routine::htvn, {0.7812, 0.0093, 0.2095}, 2.5e6, 132.0},
      {Routine::htvn, {0.7812, 0.0093, 0.2095}, 2.5e6, 100.0},
      {Routine::thvn, {0.7812, 0.0093, 0.2095}, 2.5e6, 4000.0},
      {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 2.5e6, -40.0}}},
};

// On a workspace that is reset before each history: right after the extreme
// call the result is the fresh workspace's; later calls keep succeeding.
TEST(History, ExtremeStateThenOrdinaryOnesOnOneWorkspace) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const History& h : kHistories) {
        for (const Input& o : h.ordinary) {
            SCOPED_TRACE(::testing::Message() << h.name << ": " << vorn_test::routine_name(o.routine)
                                              << " at " << o.a << ", " << o.b);
            vorn_workspace_reset(ws);
            const Outcome expected = vorn_test::call(ws, o, {});
            ASSERT_EQ(expected.status, VORN_OK);
            vorn_workspace_reset(ws);
            vorn_test::call(ws, h.extreme, {});
            const Outcome got = vorn_test::call(ws, o, {});
            ASSERT_EQ(got.status, VORN_OK);
            for (int i = 0; i < VORN_RECORD_FIELDS; ++i)
                EXPECT_NEAR(got.rec[i], expected.rec[i], 1e-9 * std::fabs(expected.rec[i]))
                    << "field " << i + 1;
            // and again: the failure was sticky
            for (int repeat = 0; repeat < 2; ++repeat) {
                const Outcome again = vorn_test::call(ws, o, {});
                ASSERT_EQ(again.status, VORN_OK) << "repeat " << repeat + 1;
                EXPECT_EQ(vorn_test::check_outcome(o, again), "");
            }
        }
    }
    vorn_workspace_destroy(ws);
}

// At exactly 2500 kPa the flash does not evaluate the K-value model; what an
// ordinary earlier call below that pressure evaluated must not reach the
// result, which is a fresh workspace's bit for bit.
TEST(History, AtTheBlendsUpperLimitTheResultIsAFreshWorkspaces) {
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const Input before[] = {{Routine::htvn, {air[0], air[1], air[2]}, 1.0e6, 100.0},
                            {Routine::htvn, {air[0], air[1], air[2]}, 2.0e6, 115.0},
                            {Routine::htvn, {0.0, 0.0, 1.0}, 101325.0, 90.0}};
    const Input at_limit[] = {{Routine::htvn, {air[0], air[1], air[2]}, 2.5e6, 122.0},
                              {Routine::htvn, {air[0], air[1], air[2]}, 2.5e6, 132.0},
                              {Routine::thvn, {air[0], air[1], air[2]}, 2.5e6, 4000.0}};
    vorn_workspace* ws = vorn_workspace_create();
    for (const Input& b : before) {
        for (const Input& o : at_limit) {
            SCOPED_TRACE(::testing::Message() << vorn_test::routine_name(o.routine) << " at " << o.b
                                              << " after HTVN at " << b.a << " Pa, " << b.b << " K");
            vorn_workspace_reset(ws);
            const Outcome expected = vorn_test::call(ws, o, {});
            ASSERT_EQ(expected.status, VORN_OK);
            vorn_workspace_reset(ws);
            ASSERT_EQ(vorn_test::call(ws, b, {}).status, VORN_OK);
            const Outcome got = vorn_test::call(ws, o, {});
            ASSERT_EQ(got.status, VORN_OK);
            EXPECT_EQ(std::memcmp(got.rec, expected.rec, sizeof got.rec), 0);
        }
    }
    vorn_workspace_destroy(ws);
}

// The legacy routines' workspace cannot be reset: every call of the histories
// succeeds and equals, bit for bit, the workspace API's on a workspace that
// saw the same calls.
TEST(History, ExtremeStateThenOrdinaryOnesOnTheLegacyWorkspace) {
    vorn_workspace* shadow = vorn_workspace_create();
    for (const History& h : kHistories) {
        for (const Input& o : h.ordinary) {
            SCOPED_TRACE(::testing::Message() << h.name << ": " << vorn_test::routine_name(o.routine)
                                              << " at " << o.a << ", " << o.b);
            vorn_test::call(nullptr, h.extreme, {});
            vorn_test::call(shadow, h.extreme, {});
            for (int repeat = 0; repeat < 3; ++repeat) {
                const Outcome legacy = vorn_test::call(nullptr, o, {});
                const Outcome api = vorn_test::call(shadow, o, {});
                ASSERT_EQ(legacy.status, VORN_OK) << "call " << repeat + 1;
                EXPECT_EQ(vorn_test::check_outcome(o, legacy), "");
                EXPECT_EQ(std::memcmp(legacy.rec, api.rec, sizeof legacy.rec), 0);
            }
        }
    }
    vorn_workspace_destroy(shadow);
}

}  // namespace
