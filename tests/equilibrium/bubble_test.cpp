// Bubble and dew points by the K-value model and their completion into a
// record: air at atmospheric pressure against the pure-fluid boiling points,
// the incipient phases against the model, the pressure trend, the bracket
// limits, a failed density search, and the sample records of an independent
// implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "legacy/bubble.h"
#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "core/record.h"
#include "sample_records.h"
#include "legacy/workspace.h"

namespace vorn {
namespace {

constexpr double kAir[3] = {0.7812, 0.0093, 0.2095};
constexpr double kNitrogen[3] = {1.0, 0.0, 0.0};
constexpr double kAtm = 101325.0;
// Normal boiling points (101.325 kPa), K.
constexpr double kTbNitrogen = 77.355;
constexpr double kTbOxygen = 90.188;

// Record field n (one-based).
double field(const double* rec, int n) { return rec[n - 1]; }

struct Result {
    double rec[kRecordFields];
    SatSearch search;
};

Result bubble(const double* x, double P) {
    auto ws = std::make_unique<Workspace>();
    Result r;
    r.search = BUBBLE(ws->eos, ws->aux, x, P, r.rec);
    return r;
}

Result dew(const double* y, double P) {
    auto ws = std::make_unique<Workspace>();
    Result r;
    r.search = DEW(ws->eos, ws->aux, y, P, r.rec);
    return r;
}

TEST(Bubble, AirAtAtmosphericPressure) {
    const Result b = bubble(kAir, kAtm);
    const Result d = dew(kAir, kAtm);
    ASSERT_EQ(b.search, SatSearch::converged);
    ASSERT_EQ(d.search, SatSearch::converged);
    const double Tb = field(b.rec, 2), Td = field(d.rec, 2);
    // A wide-boiling mixture: the dew point lies a few kelvin above the
    // bubble point, both between the boiling points of the two main parts.
    EXPECT_GT(Td - Tb, 1.0);
    EXPECT_LT(Td - Tb, 6.0);
    for (double T : {Tb, Td}) {
        EXPECT_GT(T, kTbNitrogen);
        EXPECT_LT(T, kTbOxygen);
    }
    EXPECT_EQ(field(b.rec, 1), kAtm);
    EXPECT_EQ(field(b.rec, 3), 1.0);
    EXPECT_EQ(field(b.rec, 4), 0.0);
    EXPECT_EQ(field(d.rec, 3), 0.0);
    EXPECT_EQ(field(d.rec, 4), 1.0);
    // The incipient vapour is richer in the volatile nitrogen, the incipient
    // liquid richer in oxygen.
    EXPECT_GT(field(b.rec, 60), kAir[0]);
    EXPECT_LT(field(b.rec, 62), kAir[2]);
    EXPECT_GT(field(d.rec, 42), kAir[2]);
    EXPECT_LT(field(d.rec, 40), kAir[0]);

    // The saturated phase is the composition passed in, bit for bit; the
    // incipient vapour of the bubble point is K x of the model at the
    // temperature reported, not normalised.
    double y[3], K[3], S;
    KVALUE(kAtm, Tb, kAir, y, K, S);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field(b.rec, 40 + i), kAir[i]);
        EXPECT_EQ(field(b.rec, 60 + i), y[i]);
        EXPECT_EQ(field(d.rec, 60 + i), kAir[i]);
    }
    EXPECT_LE(std::fabs(field(b.rec, 60) + field(b.rec, 61) + field(b.rec, 62) - 1.0), 2e-10);
    // The incipient liquid of the dew point: its sum meets the tolerance, and
    // the model at it gives back the vapour (K-values settled to 1e-6).
    double xd[3] = {field(d.rec, 40), field(d.rec, 41), field(d.rec, 42)};
    EXPECT_LE(std::fabs(xd[0] + xd[1] + xd[2] - 1.0), 2e-10);
    KVALUE(kAtm, Td, xd, y, K, S);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], kAir[i], 1e-5 * kAir[i]) << i;

    // Both blocks and the surface tension are written, and all of it is finite.
    for (const Result* r : {&b, &d}) {
        for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 30,
                      31, 32, 35, 36, 37, 38}) {
            EXPECT_TRUE(std::isfinite(field(r->rec, n))) << n;
            EXPECT_NE(field(r->rec, n), 0.0) << n;
        }
        EXPECT_EQ(field(r->rec, 15), field(r->rec, 17));
        EXPECT_GT(field(r->rec, 9), 10.0 * field(r->rec, 10));  // liquid far denser
        EXPECT_GT(field(r->rec, 6), field(r->rec, 5));          // vapour enthalpy above liquid
        // Z = P v / (R T), with P in kPa.
        const double P = field(r->rec, 1) / 1000.0, T = field(r->rec, 2);
        EXPECT_NEAR(field(r->rec, 20), P * field(r->rec, 12) / (kGasConstant * T), 1e-14);
    }
}

TEST(Bubble, PureNitrogenBoilsAtItsNormalBoilingPoint) {
    const Result b = bubble(kNitrogen, kAtm);
    const Result d = dew(kNitrogen, kAtm);
    EXPECT_EQ(b.search, SatSearch::converged);
    EXPECT_EQ(d.search, SatSearch::converged);
    EXPECT_NEAR(field(b.rec, 2), kTbNitrogen, 0.1);
    EXPECT_NEAR(field(d.rec, 2), kTbNitrogen, 0.1);
    // For one component bubble and dew point are the same temperature.
    EXPECT_NEAR(field(b.rec, 2), field(d.rec, 2), 1e-6);
}

TEST(Bubble, BubbleTemperatureRisesWithPressure) {
    const double pressures[] = {50e3, 101325.0, 300e3, 1e6, 2e6};
    double previous = 0.0;
    for (double P : pressures) {
        const Result b = bubble(kAir, P);
        EXPECT_EQ(b.search, SatSearch::converged) << P;
        EXPECT_GT(field(b.rec, 2), previous) << P;
        previous = field(b.rec, 2);
        const Result d = dew(kAir, P);
        EXPECT_GT(field(d.rec, 2), field(b.rec, 2)) << P;
    }
}

TEST(Bubble, SaturationOutsideTheBracketEndsAtTheBracketLimit) {
    // At 1 Pa every mixture of the three boils far below 64.15 K: the model
    // sum exceeds 1 over the whole bracket and the upper end walks down to
    // the lower one. No failure is reported in the record.
    struct Case {
        const char* name;
        bool is_bubble;
        const double* comp;
        double P;
        double limit;
    };
    const Case cases[] = {
        {"bubble, 1 Pa", true, kAir, 1.0, 64.14999999999998},
        {"dew, 1 Pa", false, kAir, 1.0, 64.14999999999998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = c.is_bubble ? bubble(c.comp, c.P) : dew(c.comp, c.P);
        EXPECT_EQ(r.search, SatSearch::not_converged);
        // 100 halvings of a 309 K bracket leave the midpoint within 309/2^100 K.
        EXPECT_NEAR(field(r.rec, 2), c.limit, 1e-12);
        EXPECT_EQ(field(r.rec, 3), c.is_bubble ? 1.0 : 0.0);
    }
}

TEST(Bubble, CallerArgumentsAndRepeatedCalls) {
    const double x[3] = {0.5, 0.0, 0.5};
    auto ws = std::make_unique<Workspace>();
    double first[kRecordFields], second[kRecordFields];
    BUBBLE(ws->eos, ws->aux, x, 500e3, first);
    DEW(ws->eos, ws->aux, x, 500e3, second);  // something in between
    BUBBLE(ws->eos, ws->aux, x, 500e3, second);
    for (int n = 1; n <= kRecordFields; ++n) EXPECT_EQ(first[n - 1], second[n - 1]) << n;
    EXPECT_EQ(x[0], 0.5);
    EXPECT_EQ(x[2], 0.5);
}

// A density search that fails returns 0. The completion carries that density
// on as NaN: every value formed from it is NaN, the rest of the record stays.
TEST(Bubble, FailedDensitySearchGivesNanFields) {
    const Result ok = bubble(kAir, kAtm);
    const double T = field(ok.rec, 2), P = kAtm / 1000.0;
    const double y[3] = {field(ok.rec, 60), field(ok.rec, 61), field(ok.rec, 62)};

    auto ws = std::make_unique<Workspace>();
    AUXSET(ws->aux, kCodes, kComponents);
    EOSSET(ws->eos, kCodes, kComponents, T);
    int st = 0;
    MIXCOF mixV, mixL;
    const double rhoV = RHOVAP(ws->eos, kGasConstant, T, P, y, kComponents, mixV, st);
    const double rhoL = RHOLIQ(ws->eos, kGasConstant, T, P, kAir, kComponents, mixL, st);

    // Both densities found: the same record as BUBBLE.
    double rec[kRecordFields];
    SATPROP(ws->eos, ws->aux, T, P, kAir, y, rhoL, mixL, rhoV, mixV, 1.0, rec);
    for (int n = 1; n <= kRecordFields; ++n) EXPECT_EQ(rec[n - 1], ok.rec[n - 1]) << n;

    // With the liquid fraction 1 the system values 27, 28 and 39 are the
    // liquid's; 25 and 26 weight the vapour by 0, and 0 * NaN is NaN; the
    // surface tension needs both densities. The liquid viscosity by kinetic
    // theory (35, and 39 with it) is a fluidity correlation in T and x alone
    // and does not depend on the density.
    struct Case {
        const char* name;
        bool vapour_fails;
        std::vector<int> nan_fields;
    };
    const Case cases[] = {
        {"vapour search failed", true, {6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 36, 38, 25, 26, 30}},
        {"liquid search failed",
         false,
         {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 37, 25, 26, 27, 28, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SATPROP(ws->eos, ws->aux, T, P, kAir, y, c.vapour_fails ? rhoL : 0.0, mixL,
                c.vapour_fails ? 0.0 : rhoV, mixV, 1.0, rec);
        for (int n = 1; n <= kRecordFields; ++n) {
            const bool expect_nan =
                std::find(c.nan_fields.begin(), c.nan_fields.end(), n) != c.nan_fields.end();
            if (expect_nan)
                EXPECT_TRUE(std::isnan(field(rec, n))) << n;
            else  // compositions, molar masses and the other phase as found
                EXPECT_EQ(field(rec, n), field(ok.rec, n)) << n;
        }
    }
}

// ---- the sample records of an independent implementation ----

TEST(Bubble, ReproducesTheSampleRecords) {
    const int checked = vorn_test::for_each_sample("", [](const nlohmann::json& c) {
        const bool is_bubble = c["fn"] == "bubble";
        if (!is_bubble && c["fn"] != "dew") return false;
        const std::vector<double> comp = vorn_test::as_numbers(c[is_bubble ? "x" : "y"]);
        const double P = vorn_test::as_number(c["P"]);
        const Result r = is_bubble ? bubble(comp.data(), P) : dew(comp.data(), P);
        EXPECT_TRUE(vorn_test::agrees_with_record(r.rec, c["record"]));
        return true;
    });
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace vorn
