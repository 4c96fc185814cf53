// The reference model's routines allocate nothing: heap allocations of the
// whole process (malloc, calloc, realloc, operator new) are counted while
// states of every kind are computed, cold and with the workset kept, and
// the transport of their phases.
#include <gtest/gtest.h>

#include "models/reference/reference.h"
#include "models/reference/transport.h"

#include "allocation_counter.h"

namespace {

using namespace vorn::reference;

TEST(ReferenceAllocation, TheRoutinesAllocateNothing) {
    if (!VORN_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double n2[3] = {1, 0, 0};
    struct Case {
        double T, P;
    };
    const Case states[] = {{70.0, 101325.0}, {80.0, 101325.0}, {300.0, 101325.0}, {150.0, 5e6}, {100.0, 5e6}};
    g_allocations = 0;
    g_counting = true;
    Workset kept;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (const Case& c : states) {
            TpState out;
            Workset cold;
            tp_state(air, c.T, c.P, out, cold);
            double eta_l, lambda_l, eta_v, lambda_v;   // transport of the phases, both at once
            transport(out.liquid, out.vapour, eta_l, lambda_l, eta_v, lambda_v);
            tp_state(air, c.T, c.P, out, kept, PairSet::gerg2008);
            tp_state(n2, c.T, c.P, out, kept);
            double rho = 0;
            density(air, c.T, c.P, Phase::liquid, 0, rho);
            density(air, c.T, c.P, Phase::vapour, 0, rho);
            PhaseState ph;
            phase_at_density(air, c.T, 20000.0, ph);
        }
        double P, rl, rv;
        saturation_pure(2, 120.0, P, rl, rv);
        SaturationPoint sp;
        saturation_at_temperature(air, 90.0, 0, sp);
        saturation_at_pressure(air, 101325.0, 1, sp);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
