// NULL pointers: every exported routine, each of its pointer arguments NULL
// in turn. A routine with a status reports VORN_INVALID_INPUT and leaves the
// rest alone; with a NULL status it touches nothing; BUBBLE and DEW ignore a
// NULL record. And the workspace functions on NULL and on caller-owned memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vorn32.h"

namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr size_t kPoints = 2;  // points of each batch call
constexpr double kSentinel = -4242.0;
constexpr int32_t kStatusSentinel = 12345;

// The caller's storage for one call of any routine: room for a batch of
// kPoints. The pointers of the call come from here.
struct Storage {
    vorn_workspace* ws = vorn_workspace_create();
    double comp[3 * kPoints];
    double a[kPoints], b[kPoints];
    double rec[VORN_RECORD_FIELDS * kPoints];
    int32_t status[kPoints];
    Storage() {
        for (size_t i = 0; i < kPoints; ++i) {
            std::memcpy(comp + 3 * i, kAir, sizeof kAir);
            a[i] = 101325.0;
            b[i] = 0.0;  // set per routine by call_with_null
        }
        for (double& f : rec) f = kSentinel;
        for (int32_t& s : status) s = kStatusSentinel;
    }
    ~Storage() { vorn_workspace_destroy(ws); }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
};

// The pointer arguments in the order the routine takes them.
enum Arg { kWs, kComp, kA, kB, kRec, kStatus };

struct Routine {
    const char* name;
    std::vector<Arg> args;  // the routine's pointer arguments
    double a, b;            // valid values of the scalar arguments
    bool batch;
    bool nan_record;        // a NULL argument gives NaN throughout (BUBBLE, DEW)
    // calls the routine with the given pointers (NULL where the test says)
    std::function<int32_t(vorn_workspace*, const double*, const double*, double*, double*,
                          int32_t*)>
        call;
};

using W = vorn_workspace*;
using C = const double*;
using D = double*;
using S = int32_t*;

const std::vector<Routine>& routines() {
    static const std::vector<Routine> table = {
        {"HTVN", {kComp, kA, kB, kRec, kStatus}, 101325.0, 300.0, false, false,
         [](W, C z, C a, D b, D r, S s) { return HTVN(z, a, b, r, s); }},
        {"THVN", {kComp, kA, kB, kRec, kStatus}, 101325.0, 3000.0, false, false,
         [](W, C z, C a, D b, D r, S s) { return THVN(z, a, b, r, s); }},
        {"TSVN", {kComp, kA, kB, kRec, kStatus}, 101325.0, -29.6, false, false,
         [](W, C z, C a, D b, D r, S s) { return TSVN(z, a, b, r, s); }},
        {"TLVN", {kComp, kA, kB, kRec, kStatus}, 101325.0, 1.0, false, false,
         [](W, C z, C a, D b, D r, S s) { return TLVN(z, a, b, r, s); }},
        {"PLVN", {kComp, kA, kB, kRec, kStatus}, 90.0, 1.0, false, false,
         [](W, C z, C a, D b, D r, S s) { return PLVN(z, a, b, r, s); }},
        {"BUBBLE", {kComp, kA, kRec}, 101325.0, 0.0, false, true,
         [](W, C z, C a, D, D r, S) { return BUBBLE(z, a, r); }},
        {"DEW", {kComp, kA, kRec}, 101325.0, 0.0, false, true,
         [](W, C z, C a, D, D r, S) { return DEW(z, a, r); }},
        {"vorn_htvn", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, 300.0, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_htvn(w, z, a, b, r, s); }},
        {"vorn_thvn", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, 3000.0, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_thvn(w, z, a, b, r, s); }},
        {"vorn_tsvn", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, -29.6, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_tsvn(w, z, a, b, r, s); }},
        {"vorn_tlvn", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, 1.0, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_tlvn(w, z, a, b, r, s); }},
        {"vorn_plvn", {kWs, kComp, kA, kB, kRec, kStatus}, 90.0, 1.0, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_plvn(w, z, a, b, r, s); }},
        {"vorn_bubble", {kWs, kComp, kA, kRec, kStatus}, 101325.0, 0.0, false, true,
         [](W w, C z, C a, D, D r, S s) { return vorn_bubble(w, z, a, r, s); }},
        {"vorn_dew", {kWs, kComp, kA, kRec, kStatus}, 101325.0, 0.0, false, true,
         [](W w, C z, C a, D, D r, S s) { return vorn_dew(w, z, a, r, s); }},
        {"vorn_pq", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, 0.5, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_pq(w, z, a, b, r, s); }},
        {"vorn_tq", {kWs, kComp, kA, kB, kRec, kStatus}, 85.0, 0.5, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_tq(w, z, a, b, r, s); }},
        {"vorn_tsat", {kWs, kComp, kA, kRec, kStatus}, 101325.0, 0.0, false, false,
         [](W w, C z, C a, D, D r, S s) { return vorn_tsat(w, z, a, VORN_KIND_BUBBLE, r, s); }},
        {"vorn_psat", {kWs, kComp, kA, kRec, kStatus}, 85.0, 0.0, false, false,
         [](W w, C z, C a, D, D r, S s) { return vorn_psat(w, z, a, VORN_KIND_DEW, r, s); }},
        {"vorn_ph", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, 3000.0, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_ph(w, z, a, b, r, s); }},
        {"vorn_ps", {kWs, kComp, kA, kB, kRec, kStatus}, 101325.0, -29.6, false, false,
         [](W w, C z, C a, D b, D r, S s) { return vorn_ps(w, z, a, b, r, s); }},
        {"vorn_ph_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, 3000.0, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_ph_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_ps_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, -29.6, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_ps_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_htvn_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, 300.0, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_htvn_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_thvn_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, 3000.0, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_thvn_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_tsvn_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, -29.6, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_tsvn_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_tlvn_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, 1.0, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_tlvn_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_plvn_batch", {kComp, kA, kB, kRec, kStatus}, 90.0, 1.0, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_plvn_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_bubble_batch", {kComp, kA, kRec, kStatus}, 101325.0, 0.0, true, false,
         [](W, C z, C a, D, D r, S s) { return vorn_bubble_batch(kPoints, z, a, r, s, 1); }},
        {"vorn_dew_batch", {kComp, kA, kRec, kStatus}, 101325.0, 0.0, true, false,
         [](W, C z, C a, D, D r, S s) { return vorn_dew_batch(kPoints, z, a, r, s, 1); }},
        {"vorn_pq_batch", {kComp, kA, kB, kRec, kStatus}, 101325.0, 0.5, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_pq_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_tq_batch", {kComp, kA, kB, kRec, kStatus}, 85.0, 0.5, true, false,
         [](W, C z, C a, D b, D r, S s) { return vorn_tq_batch(kPoints, z, a, b, r, s, 1); }},
        {"vorn_tsat_batch", {kComp, kA, kRec, kStatus}, 101325.0, 0.0, true, false,
         [](W, C z, C a, D, D r, S s) {
             return vorn_tsat_batch(kPoints, z, a, VORN_KIND_BUBBLE, r, s, 1);
         }},
        {"vorn_psat_batch", {kComp, kA, kRec, kStatus}, 85.0, 0.0, true, false,
         [](W, C z, C a, D, D r, S s) {
             return vorn_psat_batch(kPoints, z, a, VORN_KIND_DEW, r, s, 1);
         }},
    };
    return table;
}

bool has(const Routine& r, Arg a) {
    for (Arg x : r.args)
        if (x == a) return true;
    return false;
}

// The routine with argument `null` replaced by NULL (-1: none).
int32_t call_with_null(const Routine& r, Storage& st, int null) {
    for (size_t i = 0; i < kPoints; ++i) {
        st.a[i] = r.a;
        st.b[i] = r.b;
    }
    return r.call(null == kWs ? nullptr : st.ws, null == kComp ? nullptr : st.comp,
                  null == kA ? nullptr : st.a, null == kB ? nullptr : st.b,
                  null == kRec ? nullptr : st.rec, null == kStatus ? nullptr : st.status);
}

const char* arg_name(Arg a) {
    static const char* names[] = {"workspace", "composition", "P or T", "second argument",
                                  "record", "status"};
    return names[a];
}

bool record_untouched(const Storage& st) {
    for (double f : st.rec)
        if (f != kSentinel) return false;
    return true;
}

bool record_all_nan(const Storage& st, size_t points) {
    for (size_t i = 0; i < VORN_RECORD_FIELDS * points; ++i)
        if (!std::isnan(st.rec[i])) return false;
    return true;
}

TEST(NullPointers, EveryRoutineWorksWithAllArgumentsGiven) {
    // the table's valid arguments: every routine succeeds, so that a status
    // of 1 below is the NULL pointer's doing
    for (const Routine& r : routines()) {
        Storage st;
        const int32_t ret = call_with_null(r, st, -1);
        EXPECT_EQ(ret, 0) << r.name;
        const size_t points = r.batch ? kPoints : 1;
        EXPECT_FALSE(record_untouched(st)) << r.name;
        if (has(r, kStatus)) {
            for (size_t i = 0; i < points; ++i) EXPECT_EQ(st.status[i], VORN_OK) << r.name;
        }
    }
}

TEST(NullPointers, EachArgumentNullInTurn) {
    for (const Routine& r : routines()) {
        for (Arg null : r.args) {
            SCOPED_TRACE(std::string(r.name) + " with a NULL " + arg_name(null));
            Storage st;
            const int32_t ret = call_with_null(r, st, null);
            const size_t points = r.batch ? kPoints : 1;
            // the second argument (TLVN's and PLVN's L) is never written on failure
            for (size_t i = 0; i < kPoints; ++i) EXPECT_EQ(st.b[i], r.b);
            if (!has(r, kStatus)) {
                // BUBBLE, DEW: a NULL record is ignored, otherwise NaN throughout
                EXPECT_EQ(ret, 0);
                if (null != kRec) { EXPECT_TRUE(record_all_nan(st, 1)); }
                continue;
            }
            if (null == kStatus) {
                // nowhere to report: the return value says it, nothing is touched
                EXPECT_EQ(ret, VORN_INVALID_INPUT);
                EXPECT_TRUE(record_untouched(st));
                continue;
            }
            EXPECT_EQ(ret, r.batch ? VORN_INVALID_INPUT : 0);
            for (size_t i = 0; i < points; ++i) EXPECT_EQ(st.status[i], VORN_INVALID_INPUT);
            if (r.nan_record && !r.batch && null != kRec)
                EXPECT_TRUE(record_all_nan(st, 1));  // as for invalid input
            else
                EXPECT_TRUE(record_untouched(st));
        }
    }
}

TEST(NullPointers, EmptyBatchesNeedNoArrays) {
    int32_t status = kStatusSentinel;
    EXPECT_EQ(vorn_htvn_batch(0, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(vorn_dew_batch(0, nullptr, nullptr, nullptr, &status, 0), 0);
    EXPECT_EQ(status, kStatusSentinel);
}

TEST(Workspaces, NullAndCallerOwnedMemory) {
    // NULL everywhere a workspace is taken
    vorn_workspace_destroy(nullptr);
    vorn_workspace_reset(nullptr);
    EXPECT_EQ(vorn_workspace_init(nullptr), nullptr);

    // a workspace on the caller's memory works, survives destroy (a no-op:
    // the memory is not the library's to free) and still works afterwards
    const size_t size = vorn_workspace_size();
    void* memory = std::aligned_alloc(16, (size + 15) / 16 * 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(vorn_workspace_init(static_cast<char*>(memory) + 8), nullptr);  // misaligned
    vorn_workspace* ws = vorn_workspace_init(memory);
    ASSERT_EQ(ws, memory);
    const double P = 101325.0, T = 80.0;
    double first[VORN_RECORD_FIELDS], second[VORN_RECORD_FIELDS];
    int32_t status = 0;
    vorn_htvn(ws, kAir, &P, &T, first, &status);
    EXPECT_EQ(status, VORN_OK);
    vorn_workspace_destroy(ws);
    vorn_workspace_reset(ws);
    vorn_workspace_destroy(ws);
    status = 0;
    vorn_htvn(ws, kAir, &P, &T, second, &status);
    EXPECT_EQ(status, VORN_OK);
    EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
    std::free(memory);

    // the same for a workspace from create after a reset: destroy frees it
    vorn_workspace* made = vorn_workspace_create();
    ASSERT_NE(made, nullptr);
    vorn_workspace_reset(made);
    vorn_workspace_destroy(made);
}

}  // namespace
