// Results that are physically wrong are reported as failures, not handed back
// as success: a temperature search that misses its own target (status 9), a
// liquid fraction outside [0, 1] (status 1), a bubble or dew point whose
// vapour is denser than its liquid (status 7).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "invariant.h"

namespace {

using vorn_test::Input;
using vorn_test::Routine;

struct Case {
    const char* name;
    Input in;
    int32_t status;
};

const Case kCases[] = {
    // the search closes on the jump at the dew point and the split misses:
    // field 25 came out 6842.98 J/mol
    {"THVN O2-Ar near its dew point", {Routine::thvn, {0.0, 0.0965063, 0.9034937}, 153886.49, 6857.74},
     VORN_TARGET_NOT_MET},
    // field 26 came out 0.37134 J/(mol K)
    {"TSVN O2-Ar near its dew point", {Routine::tsvn, {0.0, 0.158983, 0.841017}, 6427.6, 0.46601},
     VORN_TARGET_NOT_MET},
    // a feed summing to 3.19: the search's state has h = -677.70 J/mol
    {"THVN feed not summing to one", {Routine::thvn, {1.2255, 0.99905, 0.964}, 34751.18, -7498.12},
     VORN_TARGET_NOT_MET},
    // targets that are met stay successes
    {"THVN air two-phase at 1 atm", {Routine::thvn, {0.7812, 0.0093, 0.2095}, 101325.0, 3000.0},
     VORN_OK},
    {"TSVN air vapour at 1 atm", {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 101325.0, 40.0}, VORN_OK},
    {"TSVN air target near zero", {Routine::tsvn, {0.7812, 0.0093, 0.2095}, 101325.0, 0.0}, VORN_OK},
    // the liquid fraction of a bubble point is a fraction
    {"PLVN L = -0.5", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, -0.5}, VORN_INVALID_INPUT},
    {"PLVN L = 1.5", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, 1.5}, VORN_INVALID_INPUT},
    {"PLVN L = -0", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, -0.0}, VORN_OK},
    {"PLVN L = 0.5", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, 0.5}, VORN_OK},
    {"PLVN L = 1", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 80.0, 1.0}, VORN_OK},
    // above the critical region the K-value searches end on a "vapour"
    // denser than the "liquid" (638.9 and 623.4 kg/m3 at 50 MPa)
    {"bubble air 50 MPa", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 5e7, 0.0}, VORN_SAT_TRIVIAL},
    {"dew air 50 MPa", {Routine::dew, {0.7812, 0.0093, 0.2095}, 5e7, 0.0}, VORN_SAT_TRIVIAL},
    {"bubble air 10 MPa", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 1e7, 0.0}, VORN_SAT_TRIVIAL},
    {"bubble air 1 GPa", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 1e9, 0.0}, VORN_SAT_TRIVIAL},
    {"bubble air 1 atm", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 101325.0, 0.0}, VORN_OK},
    {"dew air 3 MPa", {Routine::dew, {0.7812, 0.0093, 0.2095}, 3e6, 0.0}, VORN_SAT_NOT_CONVERGED},
};

TEST(ResultChecks, WrongResultsAreFailures) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Case& c : kCases) {
        vorn_workspace_reset(ws);
        double rec[VORN_RECORD_FIELDS], before[VORN_RECORD_FIELDS];
        for (int i = 0; i < VORN_RECORD_FIELDS; ++i) rec[i] = -1234.5 - i;
        std::memcpy(before, rec, sizeof rec);
        double L = 0.0;
        EXPECT_EQ(vorn_test::call(ws, c.in, rec, L), c.status) << c.name;
        const bool written = std::memcmp(before, rec, sizeof rec) != 0;
        const bool saturation = c.in.routine == Routine::bubble || c.in.routine == Routine::dew;
        // the K-value routines always write their record; the others only on success
        EXPECT_EQ(written, saturation || c.status == VORN_OK) << c.name;
        if (c.status == VORN_INVALID_INPUT) { EXPECT_EQ(L, c.in.b) << c.name; }
        vorn_workspace_reset(ws);
        EXPECT_EQ(vorn_test::check_invariant(ws, c.in), "") << c.name;
    }
    vorn_workspace_destroy(ws);
}

TEST(ResultChecks, AcceptedTemperatureSearchesMeetTheirTarget) {
    // over a sweep of air-like feeds and targets every success of THVN and
    // TSVN has the enthalpy / entropy asked for within the documented 1e-5
    const double R = 8.314299583435059;
    struct Search {
        Routine routine;
        double from, to, step;  // targets, J/mol or J/(mol K)
        int field;
    };
    const Search searches[] = {{Routine::thvn, -6000.0, 14000.0, 500.0, VORN_FIELD_MIXTURE_ENTHALPY},
                               {Routine::tsvn, -110.0, 60.0, 5.0, VORN_FIELD_MIXTURE_ENTROPY}};
    vorn_workspace* ws = vorn_workspace_create();
    int ok = 0;
    for (const Search& search : searches) {
        for (double P : {5e3, 101325.0, 5e5, 2e6, 3e6}) {
            for (double x_o2 : {0.0, 0.2095, 0.5, 0.9, 1.0}) {
                const double ar = x_o2 > 0 && x_o2 < 1 ? 0.01 : 0.0;
                for (double target = search.from; target <= search.to; target += search.step) {
                    const Input in{search.routine, {1.0 - x_o2 - ar, ar, x_o2}, P, target};
                    double rec[VORN_RECORD_FIELDS];
                    double L = 0.0;
                    vorn_workspace_reset(ws);
                    if (vorn_test::call(ws, in, rec, L) != VORN_OK) continue;
                    ++ok;
                    // the scale: |h| or R T for the enthalpy, |s| or R for the entropy
                    const double floor =
                        search.routine == Routine::thvn ? R * rec[VORN_FIELD_TEMPERATURE] : R;
                    EXPECT_LE(std::fabs(rec[search.field] - target),
                              1e-5 * std::max(std::fabs(target), floor))
                        << vorn_test::routine_name(search.routine) << " P " << P << " x_O2 " << x_o2
                        << " target " << target;
                }
            }
        }
    }
    EXPECT_GT(ok, 500);
    vorn_workspace_destroy(ws);
}

// Saturation points next to where the model's saturation lines end: genuine
// ones whose phases stay apart (relative molar-density difference in the
// comment) and trivial ones, one fluid reported as two phases, that the
// searches used to hand back as success. scripts/identical-phases-scan.py
// finds these on a grid and classifies them by the equilibrium states next
// to each point.
const Case kNearCritical[] = {
    // genuine: the last points of each line on the scan's grids
    {"N2 PLVN dew 126.25 K (0.14)", {Routine::plvn, {1.0, 0.0, 0.0}, 126.25, 0.0}, VORN_OK},
    {"Ar PLVN dew 150.5 K (0.26)", {Routine::plvn, {0.0, 1.0, 0.0}, 150.5, 0.0}, VORN_OK},
    {"O2 PLVN dew 154.5 K (0.27)", {Routine::plvn, {0.0, 0.0, 1.0}, 154.5, 0.0}, VORN_OK},
    {"air PLVN dew 132.0 K (0.41)", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 132.0, 0.0}, VORN_OK},
    {"N2-O2 0.8/0.2 TLVN dew 3703.9 kPa (0.093)",
     {Routine::tlvn, {0.8, 0.0, 0.2}, 3703895.1409555217, 0.0}, VORN_OK},
    // trivial: a solution of the equilibrium conditions with both phases the
    // feed, or the search's residual away from it
    {"air PLVN dew 200 K (7e-6)", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 200.0, 0.0},
     VORN_PSAT_FAILED},
    {"air PLVN dew 132.25 K (0.0043)", {Routine::plvn, {0.7812, 0.0093, 0.2095}, 132.25, 0.0},
     VORN_PSAT_FAILED},
    {"N2 PLVN dew 133 K (1.3e-5)", {Routine::plvn, {1.0, 0.0, 0.0}, 133.0, 0.0}, VORN_PSAT_FAILED},
    {"N2-O2 0.2/0.8 PLVN dew 148.75 K (0.0054)", {Routine::plvn, {0.2, 0.0, 0.8}, 148.75, 0.0},
     VORN_PSAT_FAILED},
    {"N2-O2 0.8/0.2 TLVN dew 3816.1 kPa (1.2e-6)",
     {Routine::tlvn, {0.8, 0.0, 0.2}, 3816126.8676216155, 0.0}, VORN_TSAT_REFINEMENT},
    // the dew-pressure search closed on the end of its bracket, 300 kPa above
    // the ideal dew pressure, with no liquid seen: a single phase, whatever
    // the densities of the "incipient" liquid made from its K-values
    {"N2-O2 0.5/0.5 PLVN dew 140.5 K (0.089)", {Routine::plvn, {0.5, 0.0, 0.5}, 140.5, 0.0},
     VORN_PSAT_FAILED},
    {"N2-Ar-O2 0.4/0.2/0.4 PLVN dew 141 K (0.47)", {Routine::plvn, {0.4, 0.2, 0.4}, 141.0, 0.0},
     VORN_PSAT_FAILED},
    // K-value bubble and dew points above the critical region
    {"air bubble 10 MPa (0.0013)", {Routine::bubble, {0.7812, 0.0093, 0.2095}, 1e7, 0.0},
     VORN_SAT_TRIVIAL},
    {"N2 dew 4 MPa (1e-8)", {Routine::dew, {1.0, 0.0, 0.0}, 4e6, 0.0}, VORN_SAT_TRIVIAL},
};

TEST(ResultChecks, TrivialSaturationPointsAreFailuresGenuineOnesStay) {
    vorn_workspace* ws = vorn_workspace_create();
    for (const Case& c : kNearCritical) {
        vorn_workspace_reset(ws);
        double rec[VORN_RECORD_FIELDS] = {0};
        double L = 0.0;
        EXPECT_EQ(vorn_test::call(ws, c.in, rec, L), c.status) << c.name;
        if (c.status == VORN_OK) {
            // both phases written, apart, the liquid the denser
            const double rl = rec[VORN_FIELD_LIQUID_MOLAR_DENSITY];
            const double rv = rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY];
            EXPECT_GT(rl - rv, 0.09 * rl) << c.name;
            EXPECT_GT(rec[VORN_FIELD_LIQUID_MASS_DENSITY], rec[VORN_FIELD_VAPOUR_MASS_DENSITY])
                << c.name;
            EXPECT_EQ(L, 0.0) << c.name;
        }
        vorn_workspace_reset(ws);
        EXPECT_EQ(vorn_test::check_invariant(ws, c.in), "") << c.name;
    }
    vorn_workspace_destroy(ws);
}

}  // namespace
