// The exported routines allocate nothing: heap allocations are counted
// (malloc, calloc, realloc and operator new of the whole process) while a
// sequence of calls of all seven routines runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "vorn32.h"

#include "allocation_counter.h"

namespace {

TEST(Allocation, TheExportedRoutinesAllocateNothing) {
    if (!VORN_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double n2[3] = {1.0, 0.0, 0.0};
    const double P1 = 101325.0, P2 = 3000000.0, T1 = 80.0, T2 = 300.0, T3 = 100.0;
    const double h = 3000.0, s = -29.6;
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    double L = 1.0;
    g_allocations = 0;
    g_counting = true;
    for (int repeat = 0; repeat < 3; ++repeat) {
        HTVN(air, &P1, &T1, rec, &status);
        HTVN(air, &P1, &T2, rec, &status);
        HTVN(n2, &P2, &T3, rec, &status);
        THVN(air, &P1, &h, rec, &status);
        TSVN(air, &P1, &s, rec, &status);
        L = 1.0;
        TLVN(air, &P1, &L, rec, &status);
        L = 0.0;
        TLVN(air, &P2, &L, rec, &status);
        L = 1.0;
        PLVN(air, &T3, &L, rec, &status);
        L = 0.0;
        PLVN(air, &T3, &L, rec, &status);
        BUBBLE(air, &P1, rec);
        DEW(air, &P1, rec);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// The routines of both models on a workspace: the T,P state (one and two
// phases), the T,rho state (one phase, a split, a pure fluid's lever split)
// and the derived properties.
TEST(Allocation, TheModelRoutinesAllocateNothing) {
    if (!VORN_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double n2[3] = {1.0, 0.0, 0.0};
    const double P1 = 101325.0, T1 = 80.0, T2 = 300.0, T3 = 90.0;
    const double rho1 = 40.0, rho2 = 5000.0;
    double rec[VORN_RECORD_FIELDS], derived[VORN_DERIVED_FIELDS];
    int32_t status = 0;
    vorn_workspace* ws = vorn_workspace_create();
    ASSERT_NE(ws, nullptr);
    g_allocations = 0;
    g_counting = true;
    for (int32_t model : {VORN_MODEL_LEGACY, VORN_MODEL_REFERENCE}) {
        vorn_workspace_set_model(ws, model);
        vorn_state(ws, air, &P1, &T1, rec, &status);
        vorn_state(ws, air, &P1, &T2, rec, &status);
        vorn_derived(ws, rec, derived, &status);
        vorn_trho(ws, air, &T2, &rho1, rec, &status);
        vorn_trho(ws, air, &T1, &rho2, rec, &status);
        vorn_trho(ws, n2, &T3, &rho2, rec, &status);
        vorn_workspace_reset(ws);
    }
    g_counting = false;
    vorn_workspace_destroy(ws);
    EXPECT_EQ(g_allocations.load(), 0);
}

TEST(Allocation, BatchesAllocateNothingPerPoint) {
    // the batch routines allocate the pool and the workers they start, once:
    // as many allocations for 640 points as for 10, none on one thread
    if (!VORN_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const double air[3] = {0.7812, 0.0093, 0.2095};
    auto allocations = [&](size_t n, int32_t threads) {
        std::vector<double> z(3 * n), P(n, 101325.0), T(n, 80.0), rec(VORN_RECORD_FIELDS * n);
        std::vector<int32_t> status(n);
        for (size_t i = 0; i < n; ++i) std::copy(air, air + 3, &z[3 * i]);
        g_allocations = 0;
        g_counting = true;
        vorn_htvn_batch(n, z.data(), P.data(), T.data(), rec.data(), status.data(), threads);
        g_counting = false;
        return g_allocations.load();
    };
    EXPECT_EQ(allocations(10, 1), 0);
    EXPECT_EQ(allocations(640, 1), 0);
    // the pool and its worker started (long enough to take one), and what
    // every later thread shares set up
    allocations(640, 2);
    const long few = allocations(10, 2), many = allocations(640, 2);
    EXPECT_EQ(many, few);
    EXPECT_LE(few, 4);  // the list of threads, and one thread's start-up
}

}  // namespace
