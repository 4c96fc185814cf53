// The kernel counters of the workspace (KernelCounts) against what each
// routine must evaluate: they are the floor the benchmarks set the routines'
// times against, so they must count every kernel call, and no routine may
// repeat work the counts show as done once (a set-up at an unchanged
// temperature, caloric values a search does not read). Also: no result
// depends on the counters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "legacy/bubble.h"
#include "solver_fixtures.h"
#include "composed/fraction.h"
#include "legacy/fraction_steps.h"

namespace vorn {
namespace {

using vorn_test::kAir;
using vorn_test::kNitrogen;

struct Counted {
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    double rec[kRecordFields] = {};
    int status = 0;
    const KernelCounts& k() const { return ws->eos.counts; }
    long vapour_searches() const { return ws->eos.density_searches - k().liquid_searches; }
};

// The counts every routine that builds one record has in common.
void expect_one_record(const Counted& c, long transport_phases) {
    EXPECT_EQ(c.k().records, 1);
    EXPECT_EQ(c.k().transport_calls, 1);
    EXPECT_EQ(c.k().transport_phases, transport_phases);
    EXPECT_GE(c.vapour_searches(), 0);
    EXPECT_LE(c.k().liquid_searches, c.ws->eos.density_searches);
    EXPECT_GE(c.k().pressure_evaluations, c.k().liquid_searches);
    EXPECT_GE(c.k().slope_evaluations, c.vapour_searches());
}

TEST(KernelCounts, HtvnCountsItsFlashAndOneStateOfEachPhase) {
    struct Case {
        const char* name;
        const double* z;
        double P, T;
        long phases;
    };
    const Case cases[] = {{"two-phase air", kAir, 101325.0, 80.0, 2},
                          {"gas", kAir, 101325.0, 300.0, 1},
                          {"liquid", kAir, 101325.0, 70.0, 1}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Counted c;
        ASSERT_TRUE(HTVN(*c.ws, t.z, t.P, t.T, c.rec, c.status));
        expect_one_record(c, t.phases);
        EXPECT_EQ(c.k().setups, 1);
        EXPECT_EQ(c.k().ideal_gas, 1);
        EXPECT_EQ(c.k().vapour_pressures, 3);  // the flash's starting K-values
        // each present phase: one MIXDER set, h, s, cv with cp
        EXPECT_EQ(c.k().derivative_sets, t.phases);
        EXPECT_EQ(c.k().enthalpies, t.phases);
        EXPECT_EQ(c.k().entropies, t.phases);
        EXPECT_EQ(c.k().heat_capacities, t.phases);
        // every K update of the flash: the fugacities of both phases
        EXPECT_EQ(c.k().fugacity_phases % 2, 0);
        EXPECT_GT(c.k().rr_evaluations, 0);
    }
}

TEST(KernelCounts, TemperatureSearchTrialsFormOnlyTheMatchedValue) {
    // vapour states: every trial and the final state one phase
    for (const bool enthalpy : {true, false}) {
        SCOPED_TRACE(enthalpy ? "THVN" : "TSVN");
        Counted c;
        const bool ok = enthalpy ? THVN(*c.ws, kAir, 101325.0, 12000.0, c.rec, c.status)
                                 : TSVN(*c.ws, kAir, 101325.0, 40.0, c.rec, c.status);
        ASSERT_TRUE(ok);
        const long trials = c.ws->flash.tpstat_calls;
        ASSERT_GT(trials, 2);
        expect_one_record(c, 1);
        EXPECT_EQ(c.k().setups, trials);
        // the matched value in every trial, the other one, cv and cp once
        EXPECT_EQ(enthalpy ? c.k().enthalpies : c.k().entropies, trials);
        EXPECT_EQ(enthalpy ? c.k().entropies : c.k().enthalpies, 1);
        EXPECT_EQ(c.k().heat_capacities, 1);
        EXPECT_EQ(c.k().derivative_sets, trials + 1);
    }
}

TEST(KernelCounts, SaturationPressureSetsUpOnce) {
    // PDEW's passes stay at the temperature PLVN set up: one set-up, and no
    // vapour pressure beyond the three of its ideal dew pressure
    Counted c;
    double L = 0.0;
    ASSERT_TRUE(PLVN(*c.ws, kAir, 81.918097, L, c.rec, c.status));
    EXPECT_GT(c.ws->flash.passes, 10);
    EXPECT_EQ(c.k().setups, 1);
    EXPECT_EQ(c.k().vapour_pressures, 3);
    expect_one_record(c, 2);
}

TEST(KernelCounts, SaturationTemperatureRefinementSetsUpOnlyWhereTMoved) {
    // TSATRF at 1 atm ends with passes at an unchanged temperature: the
    // model's temperature terms only where T moved (fewer than its
    // composition parts, one a pass), and fewer set-ups than K updates
    for (const double L0 : {0.0, 1.0}) {
        SCOPED_TRACE(L0 == 0.0 ? "dew" : "bubble");
        Counted c;
        double L = L0;
        ASSERT_TRUE(TLVN(*c.ws, kAir, 101325.0, L, c.rec, c.status));
        expect_one_record(c, 2);
        // a K update (two density searches) per bracketing or refinement pass
        EXPECT_LT(c.k().setups, c.ws->eos.density_searches / 2);
        EXPECT_LT(c.k().kvalue_t, c.k().kvalue_x);
    }
}

TEST(KernelCounts, BubbleAndDewCountTheModelAndTheCompletion) {
    Counted b, d;
    ASSERT_EQ(BUBBLE(b.ws->eos, b.ws->aux, kAir, 101325.0, b.rec), SatSearch::converged);
    ASSERT_EQ(DEW(d.ws->eos, d.ws->aux, kAir, 101325.0, d.rec), SatSearch::converged);
    for (const Counted* c : {&b, &d}) {
        expect_one_record(*c, 2);
        EXPECT_EQ(c->k().setups, 1);
        EXPECT_EQ(c->ws->eos.density_searches, 2);
        EXPECT_EQ(c->k().heat_capacities, 2);
        EXPECT_GT(c->k().kvalue_t, 10);
    }
    // BUBBLE: the whole model at every bisection; DEW: its temperature terms
    // once per temperature, at least four substitution passes at each
    EXPECT_EQ(b.k().kvalue_x, b.k().kvalue_t);
    EXPECT_GE(d.k().kvalue_x, 4 * d.k().kvalue_t);
}

TEST(KernelCounts, VapourFractionSearchKeepsCountingAcrossItsResets) {
    // each trial runs on a reset workspace; the counts cover the whole search
    Counted c;
    const double q = 0.5;
    legacy::FractionSteps steps(*c.ws);
    ASSERT_TRUE(composed::fraction::at_pressure(steps, kAir, 101325.0, q, c.rec, c.status));
    EXPECT_GT(c.k().records, 2);
    EXPECT_EQ(c.k().records, c.k().transport_calls);
    EXPECT_GT(c.k().setups, c.ws->flash.tpstat_calls);  // the bracket's saturation points set up too
}

TEST(KernelCounts, NoResultDependsOnTheCounters) {
    // the same calls from counters at zero and from counters near their limit
    Counted zero, high;
    std::memset(static_cast<void*>(&high.ws->eos.counts), 0x3f, sizeof high.ws->eos.counts);
    for (Counted* c : {&zero, &high}) {
        ASSERT_TRUE(HTVN(*c->ws, kAir, 2.0e6, 119.0, c->rec, c->status));
        ASSERT_TRUE(THVN(*c->ws, kNitrogen, 101325.0, 2778.8, c->rec, c->status));
        double L = 0.0;
        ASSERT_TRUE(TLVN(*c->ws, kAir, 3.0e6, L, c->rec, c->status));
    }
    EXPECT_EQ(std::memcmp(zero.rec, high.rec, sizeof zero.rec), 0);
}

}  // namespace
}  // namespace vorn
