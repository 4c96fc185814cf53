// vorn_envelope: the reference model's phase envelope through the exported
// routine, for air and the argon column's binaries, and its input checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vorn32.h"

namespace {

constexpr int32_t kLegacy = 0, kReference = 1;

struct Line {
    std::vector<double> T, P, rho_liquid, rho_vapour;
    std::vector<int32_t> dew;
    int32_t count = -1;
    double critical[3], cricondenbar[2], cricondentherm[2];
    int32_t status = -1;
    int32_t returned = -1;
};

// Arrays filled with a sentinel, so that a call that must write nothing can
// be seen to have written nothing.
constexpr double kSentinel = -12345.0;

Line call(vorn_workspace* ws, int32_t model, const double* z, int32_t capacity,
          int32_t allocated = VORN_ENVELOPE_POINTS) {
    Line l;
    l.T.assign(allocated, kSentinel);
    l.P = l.rho_liquid = l.rho_vapour = l.T;
    l.dew.assign(allocated, -7);
    std::fill(std::begin(l.critical), std::end(l.critical), kSentinel);
    std::fill(std::begin(l.cricondenbar), std::end(l.cricondenbar), kSentinel);
    std::fill(std::begin(l.cricondentherm), std::end(l.cricondentherm), kSentinel);
    l.returned = vorn_envelope(ws, model, z, capacity, l.T.data(), l.P.data(), l.rho_liquid.data(),
                               l.rho_vapour.data(), l.dew.data(), &l.count, l.critical,
                               l.cricondenbar, l.cricondentherm, &l.status);
    return l;
}

bool untouched(const Line& l) {
    auto all = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return x == kSentinel; });
    };
    return all(l.T) && all(l.P) && all(l.rho_liquid) && all(l.rho_vapour) &&
           std::all_of(l.dew.begin(), l.dew.end(), [](int32_t d) { return d == -7; }) &&
           l.critical[0] == kSentinel && l.critical[2] == kSentinel &&
           l.cricondenbar[1] == kSentinel && l.cricondentherm[0] == kSentinel;
}

// Each line runs from the bubble side through the critical point to the dew
// side; the cricondenbar and cricondentherm bound every point of it, and the
// critical point lies on it between the points either side of where the
// phases change sides.
TEST(Envelope, TracedThroughTheCriticalPointBoundedByCricondenbarAndCricondentherm) {
    struct Case {
        const char* name;
        double z[3];
    };
    const Case cases[] = {
        {"air", {0.7812, 0.0092, 0.2096}},
        {"Ar-O2", {0.0, 0.5, 0.5}},
        {"N2-Ar", {0.5, 0.5, 0.0}},
        {"argon-rich Ar-O2", {0.0, 0.9, 0.1}},
    };
    vorn_workspace* ws = vorn_workspace_create();
    ASSERT_NE(ws, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Line l = call(ws, kReference, c.z, VORN_ENVELOPE_POINTS);
        ASSERT_EQ(l.returned, 0);
        ASSERT_EQ(l.status, VORN_OK) << vorn_status_message(l.status);
        ASSERT_GT(l.count, 10);
        ASSERT_LE(l.count, VORN_ENVELOPE_POINTS);
        // bubble side first from 1e5 Pa, then the dew side down to 1e5 Pa
        int switches = 0;
        for (int i = 1; i < l.count; ++i) {
            EXPECT_LE(l.dew[i - 1], l.dew[i]) << i;
            switches += l.dew[i] != l.dew[i - 1];
        }
        EXPECT_EQ(l.dew[0], 0);
        EXPECT_EQ(l.dew[l.count - 1], 1);
        EXPECT_EQ(switches, 1);
        EXPECT_NEAR(l.P[0], 1e5, 1e-6);
        EXPECT_LE(l.P[l.count - 1], 1e5);
        for (int i = 0; i < l.count; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(std::isfinite(l.T[i]) && std::isfinite(l.P[i]));
            EXPECT_LE(l.P[i], l.cricondenbar[1] * (1 + 1e-12));
            EXPECT_LE(l.T[i], l.cricondentherm[0] * (1 + 1e-12));
            EXPECT_GT(l.rho_liquid[i], l.rho_vapour[i]);
        }
        // the critical point: between the two points where the sides meet,
        // its density between their two phases' densities
        ASSERT_TRUE(std::isfinite(l.critical[0]) && std::isfinite(l.critical[1]) &&
                    std::isfinite(l.critical[2]));
        const int k = static_cast<int>(std::find(l.dew.begin(), l.dew.begin() + l.count, 1) - l.dew.begin());
        ASSERT_GT(k, 0);
        EXPECT_NEAR(std::log(l.critical[0]), std::log(l.T[k]), 1e-2);
        EXPECT_NEAR(std::log(l.critical[1]), std::log(l.P[k]), 5e-2);
        EXPECT_GT(l.critical[2], std::min(l.rho_vapour[k - 1], l.rho_vapour[k]));
        EXPECT_LT(l.critical[2], std::max(l.rho_liquid[k - 1], l.rho_liquid[k]));
        // (the criticality conditions and the equilibrium equations agree
        // to about 1e-4 in P, so the critical point may stand that far
        // above the line's largest pressure)
        EXPECT_LE(l.critical[1], l.cricondenbar[1] * (1 + 2e-4));
        EXPECT_LE(l.critical[0], l.cricondentherm[0] * (1 + 2e-4));
        // the cricondenbar lies at or below the cricondentherm's temperature
        // and the cricondentherm at or below the cricondenbar's pressure
        EXPECT_GT(l.cricondenbar[0], l.T[0]);
        EXPECT_LE(l.cricondenbar[0], l.cricondentherm[0]);
        EXPECT_GT(l.cricondentherm[1], 1e5);
        EXPECT_LE(l.cricondentherm[1], l.cricondenbar[1]);
        // the same line from a second call on the kept workspace
        const Line again = call(ws, kReference, c.z, VORN_ENVELOPE_POINTS);
        EXPECT_EQ(again.count, l.count);
        EXPECT_EQ(again.P[l.count / 2], l.P[l.count / 2]);
    }
    vorn_workspace_destroy(ws);
}

// Every rejected call sets status 1 and writes nothing else (a line longer
// than the arrays: the points it needs in *count).
TEST(Envelope, BadInputSetsStatusOneAndWritesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t model;
        double z[3];
        int32_t capacity;
    };
    const Case cases[] = {
        {"unknown model", 7, {0.7812, 0.0092, 0.2096}, VORN_ENVELOPE_POINTS},
        {"negative fraction", kReference, {0.8, -0.1, 0.3}, VORN_ENVELOPE_POINTS},
        {"NaN fraction", kReference, {0.8, nan, 0.2}, VORN_ENVELOPE_POINTS},
        {"zero sum", kReference, {0.0, 0.0, 0.0}, VORN_ENVELOPE_POINTS},
        {"pure argon", kReference, {0.0, 1.0, 0.0}, VORN_ENVELOPE_POINTS},
        {"no capacity", kReference, {0.7812, 0.0092, 0.2096}, 0},
        {"too short", kReference, {0.7812, 0.0092, 0.2096}, 5},
    };
    vorn_workspace* ws = vorn_workspace_create();
    ASSERT_NE(ws, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Line l = call(ws, c.model, c.z, c.capacity);
        EXPECT_EQ(l.returned, 0);
        EXPECT_EQ(l.status, VORN_INVALID_INPUT);
        EXPECT_TRUE(untouched(l));
        if (c.capacity == 5) EXPECT_GT(l.count, 10); else EXPECT_EQ(l.count, -1);
    }
    // the legacy model has no envelope routine: its own status, nothing written
    const double air[3] = {0.7812, 0.0092, 0.2096};
    const Line legacy = call(ws, kLegacy, air, VORN_ENVELOPE_POINTS);
    EXPECT_EQ(legacy.status, VORN_MODEL_NOT_AVAILABLE);
    EXPECT_TRUE(untouched(legacy));
    EXPECT_EQ(legacy.count, -1);
    // NULL arguments
    double a[4], b[4], r1[4], r2[4], crit[3], bar[2], therm[2];
    int32_t d[4], count = -1, status = -1;
    EXPECT_EQ(vorn_envelope(ws, kReference, air, 4, a, b, r1, r2, d, &count, crit, bar, therm, nullptr),
              VORN_INVALID_INPUT);
    EXPECT_EQ(vorn_envelope(nullptr, kReference, air, 4, a, b, r1, r2, d, &count, crit, bar, therm, &status), 0);
    EXPECT_EQ(status, VORN_INVALID_INPUT);
    status = -1;
    EXPECT_EQ(vorn_envelope(ws, kReference, air, 4, a, b, r1, r2, nullptr, &count, crit, bar, therm, &status), 0);
    EXPECT_EQ(status, VORN_INVALID_INPUT);
    status = -1;
    EXPECT_EQ(vorn_envelope(ws, kReference, nullptr, 4, a, b, r1, r2, d, &count, crit, bar, therm, &status), 0);
    EXPECT_EQ(status, VORN_INVALID_INPUT);
    EXPECT_EQ(count, -1);
    vorn_workspace_destroy(ws);
}

}  // namespace
