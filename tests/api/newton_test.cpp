// vorn_tsat, vorn_psat and their batches at the interface: bad input and
// failures leave the record as passed with a status that says why, the batch
// gives each point's single-call result, and a point does not depend on what
// the workspace computed before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "vorn32.h"

namespace {

// The three fractions sum to 1.0, so none of the failures expected below can come from the
// composition when this array is passed.
const double kAir[3] = {0.7812, 0.0093, 0.2095};
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void fill(double* rec, double v) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = v;
}

// The comparison is exact, so v must be an ordinary number: with NaN, rec[i] != v would hold even
// for a record nobody wrote to. One changed field is enough to return false.
bool untouched(const double* rec, double v) {
    for (int i = 0; i < VORN_RECORD_FIELDS; ++i)
        if (rec[i] != v) return false;
    return true;
}

TEST(NewtonApi, RejectsBadInputAndLeavesTheRecord) {
    vorn_workspace* ws = vorn_workspace_create();
    const double P = 101325.0, T = 85.0, bad_P = -1.0, nan = kNaN, cold = 10.0;
    // The negative composition still sums to 1.0 (0.5 - 0.1 + 0.6), so only the sign of its second
    // entry can get it rejected, not the total.
    const double negative[3] = {0.5, -0.1, 0.6}, empty[3] = {0, 0, 0};
    struct Case {
        const char* name;
        const double* x;
        const double* given;
        int32_t kind;
        // Selects the routine and with it the meaning of given: true passes it to vorn_psat as a
        // temperature, false to vorn_tsat as a pressure.
        bool temperature;
    };
    const Case cases[] = {
        {"kind 2", kAir, &P, 2, false},         {"kind -1", kAir, &T, -1, true},
        {"negative P", kAir, &bad_P, 1, false}, {"NaN P", kAir, &nan, 0, false},
        {"NaN T", kAir, &nan, 1, true},         {"T below window", kAir, &cold, 1, true},
        {"negative x", negative, &P, 1, false}, {"x sums to 0", empty, &P, 0, false},
        {"NULL x", nullptr, &P, 1, false},      {"NULL P", kAir, nullptr, 1, false},
    };
    for (const Case& c : cases) {
        double rec[VORN_RECORD_FIELDS];
        // Refilled for each case, so a stray write is blamed on the case that made it.
        fill(rec, -7.0);
        int32_t status = 0;
        if (c.temperature)
            vorn_psat(ws, c.x, c.given, c.kind, rec, &status);
        else
            vorn_tsat(ws, c.x, c.given, c.kind, rec, &status);
        EXPECT_EQ(status, VORN_INVALID_INPUT) << c.name;
        EXPECT_TRUE(untouched(rec, -7.0)) << c.name;
    }
    double rec[VORN_RECORD_FIELDS];
    int32_t status = 0;
    // With no status to write to, the return value carries the error; the next call has a status,
    // so the error is read from there.
    EXPECT_EQ(vorn_tsat(ws, kAir, &P, VORN_KIND_BUBBLE, rec, nullptr), VORN_INVALID_INPUT);
    vorn_tsat(nullptr, kAir, &P, VORN_KIND_BUBBLE, rec, &status);
    EXPECT_EQ(status, VORN_INVALID_INPUT);
    vorn_workspace_destroy(ws);
}

TEST(NewtonApi, FailuresSayWhyAndLeaveTheRecord) {
    vorn_workspace* ws = vorn_workspace_create();
    struct Case {
        const char* name;
        double P;
        int32_t kind;
    };
    // 1 Pa: air's bubble point lies far below the equation of state's
    // window; 8 MPa: above the critical region, no saturation point.
    const Case cases[] = {{"1 Pa bubble", 1.0, VORN_KIND_BUBBLE},
                          {"1 Pa dew", 1.0, VORN_KIND_DEW},
                          {"8 MPa bubble", 8e6, VORN_KIND_BUBBLE},
                          {"8 MPa dew", 8e6, VORN_KIND_DEW}};
    for (const Case& c : cases) {
        double rec[VORN_RECORD_FIELDS];
        fill(rec, -7.0);
        int32_t status = 0;
        vorn_tsat(ws, kAir, &c.P, c.kind, rec, &status);
        EXPECT_NE(status, VORN_OK) << c.name;
        // A failure code without a text of its own would get this fallback message.
        EXPECT_STRNE(vorn_status_message(status), "unknown status") << c.name << " " << status;
        EXPECT_TRUE(untouched(rec, -7.0)) << c.name;
        // Only the 1 Pa rows must give this exact status; the 8 MPa rows may fail with any code
        // that has a message.
        if (c.P < 10.0) { EXPECT_EQ(status, VORN_NEWTON_OUTSIDE_RANGE) << c.name; }
    }
    vorn_workspace_destroy(ws);
}

TEST(NewtonApi, BatchGivesTheSingleCallsAndHistoryDoesNotMatter) {
    const std::vector<double> P = {2e4, 101325.0, 5e5, 1.2e6, 2e6, 2.8e6};
    const size_t n = P.size();
    std::vector<double> x, rec(n * VORN_RECORD_FIELDS);
    for (size_t i = 0; i < n; ++i) x.insert(x.end(), kAir, kAir + 3);
    for (int32_t kind : {VORN_KIND_BUBBLE, VORN_KIND_DEW}) {
        // Starting at -1 exposes a point whose status the batch never wrote.
        std::vector<int32_t> st(n, -1);
        ASSERT_EQ(vorn_tsat_batch(n, x.data(), P.data(), kind, rec.data(), st.data(), 3), 0);
        vorn_workspace* ws = vorn_workspace_create();
        // run a legacy routine first: the Newton point must not depend on it
        double scratch[VORN_RECORD_FIELDS], L = 1.0;
        int32_t s0 = 0;
        vorn_tlvn(ws, kAir, &P[3], &L, scratch, &s0);
        // Walks from point 5 down to 0 on one workspace, so each solve follows a different
        // predecessor than in array order. The test i-- > 0 ends the loop before the unsigned
        // index can wrap.
        for (size_t i = n; i-- > 0;) {
            double single[VORN_RECORD_FIELDS];
            int32_t status = -1;
            vorn_tsat(ws, kAir, &P[i], kind, single, &status);
            EXPECT_EQ(status, VORN_OK) << i;
            EXPECT_EQ(st[i], VORN_OK) << i;
            // Compares bytes, so even a difference in the last bit fails.
            EXPECT_EQ(std::memcmp(single, &rec[i * VORN_RECORD_FIELDS], sizeof single), 0) << i;
            // and the pressure solve at the temperature found gives back P
            double back[VORN_RECORD_FIELDS];
            vorn_psat(ws, kAir, &single[VORN_FIELD_TEMPERATURE], kind, back, &status);
            EXPECT_EQ(status, VORN_OK);
            // The tolerance is relative: about 1e-4 Pa at 101325 Pa, 2e-5 Pa at 2e4 Pa.
            EXPECT_NEAR(back[VORN_FIELD_PRESSURE], P[i], 1e-9 * P[i]) << i;
        }
        vorn_workspace_destroy(ws);
    }
    std::vector<int32_t> st(n, -1);
    // Only the temperature array is NULL; the error must show in both the return value and the
    // first point's status.
    EXPECT_EQ(vorn_psat_batch(n, x.data(), nullptr, VORN_KIND_BUBBLE, rec.data(), st.data(), 1),
              VORN_INVALID_INPUT);
    EXPECT_EQ(st[0], VORN_INVALID_INPUT);
}

}  // namespace
