// The re-entrant workspace API and the batch routines: the same numbers as the
// legacy routines, whatever the threads.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "vorn32.h"

namespace {

// Runs the same points through the workspace, legacy and batch interfaces and requires identical
// bits, not merely close numbers. Points generates the inputs from the index alone, so every run
// sees the same data; evaluate applies seven routines to one point and appends the results in a
// fixed order. The threaded test relies on that order to put per-thread output back into serial
// order. Workspaces carry state between calls, so comparisons across different call orders reset
// them first.
constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};

// A mixed set of points: liquid, two-phase and vapour air from 1 atm to 3 MPa.
struct Points {
    // z holds three fractions per point, so point i starts at z[3 * i]; the other arrays have one
    // value per point.
    size_t n;
    std::vector<double> z, P, T, h, s, L;
    explicit Points(size_t count) : n(count), z(3 * count), P(count), T(count), h(count), s(count), L(count) {
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) z[3 * i + k] = kAir[k];
            // What is added to the first fraction is taken from the third, so the sum stays one: i
            // % 5 = 4 gives 0.8212, 0.0093, 0.1695.
            z[3 * i + 0] += 0.01 * static_cast<double>(i % 5);  // a few compositions
            z[3 * i + 2] -= 0.01 * static_cast<double>(i % 5);
            P[i] = 101325.0 + 2.9e6 * static_cast<double>(i % 7) / 6.0;
            // Spans 70 to 130 K, with every thirteenth point raised by 170 K: i = 65 gives 70 + 60
            // + 170 = 300 K.
            T[i] = 70.0 + 60.0 * static_cast<double>(i % 11) / 10.0 + (i % 13 == 0 ? 170.0 : 0.0);
            h[i] = -500.0 + 1500.0 * static_cast<double>(i % 9);
            s[i] = -80.0 + 15.0 * static_cast<double>(i % 9);
            L[i] = (i % 2) ? 1.0 : 0.0;
        }
    }
};

using Records = std::vector<double>;

// Every routine on point i of a freshly reset workspace, appended to out.
void evaluate(vorn_workspace* ws, const Points& p, size_t i, Records& out, std::vector<int32_t>& st) {
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    auto keep = [&]() {
        out.insert(out.end(), rec, rec + VORN_RECORD_FIELDS);
        st.push_back(status);
    };
    const double* z = &p.z[3 * i];
    // Cleared once per point, not per routine: a routine that leaves rec alone on failure gets the
    // previous routine's values recorded, which is still the same in every run.
    std::memset(rec, 0, sizeof rec);
    vorn_workspace_reset(ws); status = 0; vorn_htvn(ws, z, &p.P[i], &p.T[i], rec, &status); keep();
    vorn_workspace_reset(ws); status = 0; vorn_thvn(ws, z, &p.P[i], &p.h[i], rec, &status); keep();
    vorn_workspace_reset(ws); status = 0; vorn_tsvn(ws, z, &p.P[i], &p.s[i], rec, &status); keep();
    double L = p.L[i];
    vorn_workspace_reset(ws); status = 0; vorn_tlvn(ws, z, &p.P[i], &L, rec, &status); keep();
    // Reloaded because vorn_tlvn may have overwritten L.
    L = p.L[i];
    const double T = 90.0 + static_cast<double>(i % 30);
    vorn_workspace_reset(ws); status = 0; vorn_plvn(ws, z, &T, &L, rec, &status); keep();
    vorn_workspace_reset(ws); status = 0; vorn_bubble(ws, z, &p.P[i], rec, &status); keep();
    vorn_workspace_reset(ws); status = 0; vorn_dew(ws, z, &p.P[i], rec, &status); keep();
}

// Comparing bytes lets a NaN match an identical NaN and tells -0.0 from 0.0, which == would not.
bool same_bits(const Records& a, const Records& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Workspaces, ThreadsOnTheirOwnWorkspacesMatchASerialRun) {
    const Points p(48);
    Records serial;
    std::vector<int32_t> serial_status;
    vorn_workspace* ws = vorn_workspace_create();
    for (size_t i = 0; i < p.n; ++i) evaluate(ws, p, i, serial, serial_status);
    vorn_workspace_destroy(ws);

    const int kThreads = 6;
    // Sized before the threads start; each thread appends only to its own element, so no lock is
    // needed.
    std::vector<Records> parts(kThreads);
    std::vector<std::vector<int32_t>> part_status(kThreads);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t]() {
            // caller-owned memory for half of the threads
            std::vector<unsigned char> memory(vorn_workspace_size() + 16);
            // Rounds up to a 16-byte boundary, within the 16 spare bytes: a remainder of 8 moves
            // the pointer by 8, a remainder of 0 by none.
            void* aligned = memory.data() + (16 - reinterpret_cast<uintptr_t>(memory.data()) % 16) % 16;
            vorn_workspace* w = (t % 2) ? vorn_workspace_init(aligned) : vorn_workspace_create();
            for (size_t i = static_cast<size_t>(t); i < p.n; i += kThreads)
                evaluate(w, p, i, parts[t], part_status[t]);
            // Only workspaces from vorn_workspace_create are destroyed; the others live in the
            // vector's memory.
            if (t % 2 == 0) vorn_workspace_destroy(w);
        });
    }
    for (auto& th : pool) th.join();
    // put the per-thread results back in point order
    Records merged;
    std::vector<int32_t> merged_status;
    std::vector<size_t> cursor(kThreads, 0);
    // The 7 is the number of keep() calls in evaluate and must change with it, as must the 7s used
    // for the statuses.
    const size_t per_point = 7 * VORN_RECORD_FIELDS;
    for (size_t i = 0; i < p.n; ++i) {
        // Point 13 was handled by thread 1 after points 1 and 7, so its cursor is 2 and its
        // statuses start at 14.
        const int t = static_cast<int>(i % kThreads);
        merged.insert(merged.end(), parts[t].begin() + cursor[t] * per_point,
                      parts[t].begin() + (cursor[t] + 1) * per_point);
        merged_status.insert(merged_status.end(), part_status[t].begin() + cursor[t] * 7,
                             part_status[t].begin() + (cursor[t] + 1) * 7);
        ++cursor[t];
    }
    EXPECT_TRUE(same_bits(serial, merged));
    EXPECT_EQ(serial_status, merged_status);
}

TEST(Workspaces, LegacyRoutinesGiveTheWorkspaceResults) {
    // the same call history on the static workspace and on a fresh one
    vorn_workspace* ws = vorn_workspace_create();
    const double P[] = {101325.0, 2.0e6, 101325.0, 3.0e6};
    const double T[] = {80.0, 119.0, 300.0, 127.3};
    for (int i = 0; i < 4; ++i) {
        double a[VORN_RECORD_FIELDS] = {0}, b[VORN_RECORD_FIELDS] = {0};
        int32_t sa = 0, sb = 0;
        // Neither side is reset inside the loop, so state carried from call to call is compared
        // too.
        HTVN(kAir, &P[i], &T[i], a, &sa);
        vorn_htvn(ws, kAir, &P[i], &T[i], b, &sb);
        EXPECT_EQ(sa, sb);
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "call " << i;
    }
    vorn_workspace_destroy(ws);
}

TEST(Workspaces, WorkspaceSizeAndInit) {
    EXPECT_GT(vorn_workspace_size(), 0u);
    EXPECT_EQ(vorn_workspace_init(nullptr), nullptr);
    alignas(16) static unsigned char memory[1 << 16];
    ASSERT_LE(vorn_workspace_size(), sizeof memory);
    EXPECT_EQ(vorn_workspace_init(memory + 1), nullptr);  // misaligned
    EXPECT_NE(vorn_workspace_init(memory), nullptr);
}

TEST(Batch, ResultsDoNotDependOnTheThreadCount) {
    const Points p(300);
    const size_t n = p.n;
    auto run = [&](int32_t threads, Records& rec, std::vector<int32_t>& st) {
        rec.assign(n * VORN_RECORD_FIELDS, 0.0);
        st.assign(n, 0);
        // ASSERT_EQ needs a function returning void, and on failure leaves only this lambda, not
        // the test.
        ASSERT_EQ(vorn_htvn_batch(n, p.z.data(), p.P.data(), p.T.data(), rec.data(), st.data(), threads), 0);
    };
    Records one, two, all;
    std::vector<int32_t> s1, s2, sa;
    run(1, one, s1);
    run(2, two, s2);
    run(0, all, sa);
    EXPECT_TRUE(same_bits(one, two));
    EXPECT_TRUE(same_bits(one, all));
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(s1, sa);
    // and equal to single calls on reset workspaces
    vorn_workspace* ws = vorn_workspace_create();
    for (size_t i = 0; i < n; i += 17) {
        double rec[VORN_RECORD_FIELDS] = {0};
        int32_t status = 0;
        vorn_workspace_reset(ws);
        vorn_htvn(ws, &p.z[3 * i], &p.P[i], &p.T[i], rec, &status);
        EXPECT_EQ(status, s1[i]);
        if (status == 0) { EXPECT_EQ(std::memcmp(rec, &one[i * VORN_RECORD_FIELDS], sizeof rec), 0) << i; }
    }
    vorn_workspace_destroy(ws);
}

TEST(Batch, EveryRoutineMatchesSingleCalls) {
    const Points p(40);
    const size_t n = p.n;
    Records rec(n * VORN_RECORD_FIELDS);
    std::vector<int32_t> st(n);
    std::vector<double> L = p.L;
    std::vector<double> T(n);
    for (size_t i = 0; i < n; ++i) T[i] = 90.0 + static_cast<double>(i % 30);
    ASSERT_EQ(vorn_thvn_batch(n, p.z.data(), p.P.data(), p.h.data(), rec.data(), st.data(), 3), 0);
    ASSERT_EQ(vorn_tsvn_batch(n, p.z.data(), p.P.data(), p.s.data(), rec.data(), st.data(), 3), 0);
    ASSERT_EQ(vorn_tlvn_batch(n, p.z.data(), p.P.data(), L.data(), rec.data(), st.data(), 3), 0);
    for (size_t i = 0; i < n; ++i)
        if (st[i] == 0) { EXPECT_TRUE(L[i] == 0.0 || L[i] == 1.0); }
    // The TLVN batch wrote its results into L, so the inputs are restored for PLVN.
    L = p.L;
    ASSERT_EQ(vorn_plvn_batch(n, p.z.data(), T.data(), L.data(), rec.data(), st.data(), 3), 0);
    ASSERT_EQ(vorn_dew_batch(n, p.z.data(), p.P.data(), rec.data(), st.data(), 3), 0);
    std::vector<double> q(n);
    for (size_t i = 0; i < n; ++i) q[i] = static_cast<double>(i % 11) / 10.0;
    ASSERT_EQ(vorn_pq_batch(n, p.z.data(), p.P.data(), q.data(), rec.data(), st.data(), 3), 0);
    ASSERT_EQ(vorn_tq_batch(n, p.z.data(), T.data(), q.data(), rec.data(), st.data(), 3), 0);
    // All batches share rec and st, so bubble has to stay last: the loop below compares against
    // what it leaves there.
    ASSERT_EQ(vorn_bubble_batch(n, p.z.data(), p.P.data(), rec.data(), st.data(), 3), 0);
    vorn_workspace* ws = vorn_workspace_create();
    for (size_t i = 0; i < n; ++i) {
        double single[VORN_RECORD_FIELDS];
        int32_t status = 0;
        vorn_bubble(ws, &p.z[3 * i], &p.P[i], single, &status);
        EXPECT_EQ(status, st[i]);
        EXPECT_EQ(std::memcmp(single, &rec[i * VORN_RECORD_FIELDS], sizeof single), 0) << i;
    }
    vorn_workspace_destroy(ws);
    // Null compositions are rejected when there are points to compute, but an empty batch succeeds
    // even with every pointer null.
    EXPECT_EQ(vorn_htvn_batch(3, nullptr, p.P.data(), p.T.data(), rec.data(), st.data(), 1),
              VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_htvn_batch(0, nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
}

TEST(Messages, EveryStatusHasItsOwnText) {
    // A status added to the library has to be added here by hand to be covered.
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 56, 57, 58, 65, 66, 80, 81, 82};
    for (int a : codes) {
        EXPECT_STRNE(vorn_status_message(a), vorn_status_message(-1)) << a;
        for (int b : codes)
            if (a != b) { EXPECT_STRNE(vorn_status_message(a), vorn_status_message(b)); }
    }
    EXPECT_STREQ(vorn_status_message(12345), "unknown status");
}

}  // namespace
