// The reference model's seam adapter: the Newton saturation solver
// instantiated on it against the reference model's own bubble and dew
// routines (two implementations of the same equilibrium, which must find the
// same point: both solve equal fugacities to 1e-12; they agree to about
// 1e-12 in T and P) and allocating nothing, and what the adapter answers
// where there is no phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/status.h"
#include "models/reference/model.h"
#include "models/reference/saturation.h"
#include "newton/saturation.h"

#include "allocation_counter.h"

namespace vorn {
namespace {

TEST(ReferenceAdapter, NewtonSaturationAgreesWithTheModelsOwnRoutines) {
    struct Case {
        const char* name;
        double feed[3];
        SatGiven given;
        double value;  // Pa or K
        SatKind kind;
    };
    const Case cases[] = {
        {"air bubble 1 atm", {0.7812, 0.0093, 0.2095}, SatGiven::pressure, 101325.0, SatKind::bubble},
        {"air dew 1 atm", {0.7812, 0.0093, 0.2095}, SatGiven::pressure, 101325.0, SatKind::dew},
        {"air bubble 1.5 MPa", {0.7812, 0.0093, 0.2095}, SatGiven::pressure, 1.5e6, SatKind::bubble},
        {"air dew 90 K", {0.7812, 0.0093, 0.2095}, SatGiven::temperature, 90.0, SatKind::dew},
        {"argon-oxygen bubble 1 atm", {0.0, 0.5, 0.5}, SatGiven::pressure, 101325.0, SatKind::bubble},
        {"argon-oxygen dew 95 K", {0.0, 0.9, 0.1}, SatGiven::temperature, 95.0, SatKind::dew},
        {"nitrogen-oxygen bubble 110 K", {0.5, 0.0, 0.5}, SatGiven::temperature, 110.0, SatKind::bubble},
    };
    reference::Model m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SatSolution sol;
        int status = 0;
        ASSERT_TRUE(newton::saturation::solve(m, c.feed, c.value, c.given, c.kind, sol, status))
            << status;
        reference::Equilibrium own;
        const double q = c.kind == SatKind::dew ? 1.0 : 0.0;
        const int r = c.given == SatGiven::pressure
                          ? reference::temperature_at_vapour_fraction(c.feed, c.value, q, own)
                          : reference::pressure_at_vapour_fraction(c.feed, c.value, q, own);
        ASSERT_EQ(r, reference::kOk);
        EXPECT_NEAR(sol.T, own.T, 1e-10 * own.T);
        EXPECT_NEAR(sol.P * 1000.0, own.P, 1e-10 * own.P);
        const double* incipient = c.kind == SatKind::dew ? sol.xL : sol.xV;
        const double* expected = c.kind == SatKind::dew ? own.liquid : own.vapour;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(incipient[i], expected[i], 1e-10) << "component " << i;
    }
}

TEST(ReferenceAdapter, NewtonSaturationAllocatesNothing) {
    if (!VORN_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const double air[3] = {0.7812, 0.0093, 0.2095};
    reference::Model m;  // the first solve forms the model's boiling points
    SatSolution sol;
    int status = 0;
    g_allocations = 0;
    g_counting = true;
    const bool bubble = newton::saturation::solve(m, air, 101325.0, SatGiven::pressure,
                                                  SatKind::bubble, sol, status);
    const bool dew = newton::saturation::solve(m, air, 90.0, SatGiven::temperature, SatKind::dew,
                                               sol, status);
    g_counting = false;
    EXPECT_TRUE(bubble);
    EXPECT_TRUE(dew);
    EXPECT_EQ(g_allocations.load(), 0);
}

// A phase the model has no root of at (T, P) is reported with the status of
// the side asked for, and a composition that is none as invalid input; ph is
// left as it was.
TEST(ReferenceAdapter, NoPhaseNoAnswer) {
    struct Case {
        const char* name;
        double T, P;  // K, kPa
        double x[3];
        bool liquid;
        int status;
    };
    const Case cases[] = {
        {"nitrogen liquid beyond its spinodal", 120.0, 100.0, {1.0, 0.0, 0.0}, true,
         status::kNoLiquidRoot},
        {"oxygen vapour beyond its spinodal", 80.0, 5000.0, {0.0, 0.0, 1.0}, false,
         status::kNoVapourRoot},
        {"all fractions zero", 100.0, 100.0, {0.0, 0.0, 0.0}, false, status::kInvalidInput},
        {"a negative fraction", 100.0, 100.0, {1.1, 0.0, -0.1}, true, status::kInvalidInput},
        {"a fraction not finite", 100.0, 100.0, {NAN, 0.0, 1.0}, false, status::kInvalidInput},
    };
    reference::Model m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reference::Model::Phase ph;
        ph.val.rho = -1.0;
        int status = 0;
        EXPECT_FALSE(m.density(c.T, c.P, c.x, c.liquid, 0.0, ph, status));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ph.val.rho, -1.0);
    }
}

}  // namespace
}  // namespace vorn
