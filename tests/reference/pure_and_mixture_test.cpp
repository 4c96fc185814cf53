// The reference model at given (T, rho, x) and (T, P, x) against the values of
// an independent implementation of the same equations, and the identities
// its derivatives must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/fluid.h"
#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;
using vorn_test::rows;
using vorn_test::relative;
using vorn_test::component_of;

int count_kind(const char* kind) {
    int n = 0;
    for (const ValueRow& r : rows()) n += r.kind == kind;
    return n;
}

TEST(ReferenceModel, ValuesAtTemperatureAndDensity) {
    ASSERT_GT(count_kind("a_Trho"), 100) << "tests/data/reference_model_values.csv not read";
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "a_Trho") continue;
        PhaseState ph;
        ASSERT_EQ(phase_at_density(r.x, r.T, r.rho, ph), kOk);
        SCOPED_TRACE(r.fluid + " " + r.phase + " T=" + std::to_string(r.T) +
                     " rho=" + std::to_string(r.rho) + " " + r.quantity);
        const std::string& q = r.quantity;
        if (q == "p") {
            EXPECT_LT(relative(ph.P, r.value), 1e-10) << ph.P << " vs " << r.value;
        } else if (q == "Z") {
            EXPECT_LT(relative(ph.Z, r.value), 1e-10);
        } else if (q == "cv") {
            EXPECT_LT(relative(ph.cv, r.value), 1e-10);
        } else if (q == "cp") {
            EXPECT_LT(relative(ph.cp, r.value), 1e-9);
        } else if (q == "w") {
            EXPECT_LT(relative(ph.w, r.value), 1e-9);
        } else if (q == "h-h_ref" || q == "s-s_ref") {
            double rho_ref = 0;
            ASSERT_EQ(density(r.x, 300.0, 101325.0, Phase::vapour, 0, rho_ref), kOk);
            PhaseState ref;
            ASSERT_EQ(phase_at_density(r.x, 300.0, rho_ref, ref), kOk);
            if (q == "h-h_ref")
                EXPECT_LT(std::fabs(ph.h - ref.h - r.value), 1e-10 * (std::fabs(r.value) + ph.R * r.T));
            else
                EXPECT_LT(std::fabs(ph.s - ref.s - r.value), 1e-10 * (std::fabs(r.value) + ph.R));
        } else if (q.rfind("lnphi_", 0) == 0) {
            const int i = component_of(q.substr(6));
            ASSERT_GE(i, 0);
            EXPECT_LT(std::fabs(ph.ln_phi[i] - r.value), 1e-11 * (1 + std::fabs(r.value)))
                << ph.ln_phi[i] << " vs " << r.value;
        } else {
            ADD_FAILURE() << "unknown quantity";
        }
        ++checked;
    }
    EXPECT_EQ(checked, count_kind("a_Trho"));
}

TEST(ReferenceModel, ReducedResidualAndReducingState) {
    ASSERT_GT(count_kind("a_alphar"), 10);
    for (const ValueRow& r : rows()) {
        if (r.kind != "a_alphar") continue;
        SCOPED_TRACE(r.fluid + " T=" + std::to_string(r.T) + " " + r.quantity);
        double x[3];
        double sum = r.x[0] + r.x[1] + r.x[2];
        for (int i = 0; i < 3; ++i) x[i] = r.x[i] / sum;
        const PairSetTable& set = pair_table(PairSet::lemmon2000);
        Reducing red;
        reducing(x, set, red);
        Residual res;
        mixture_residual(x, set, red.T / r.T, r.rho / red.rho, true, res);
        const std::string& q = r.quantity;
        double got = 0;
        if (q == "T_reducing") got = red.T;
        else if (q == "rho_reducing") got = red.rho;
        else if (q == "alphar") got = res.r.a;
        else if (q == "delta*dalphar_ddelta") got = res.r.d1;
        else if (q == "tau*dalphar_dtau") got = res.r.t1;
        else ADD_FAILURE() << "unknown quantity";
        EXPECT_LT(std::fabs(got - r.value), 1e-12 * std::fabs(r.value) + 1e-16) << got << " vs " << r.value;
    }
}

TEST(ReferenceModel, DensityAtTemperatureAndPressure) {
    ASSERT_GT(count_kind("b_TP"), 10);
    for (const ValueRow& r : rows()) {
        if (r.kind != "b_TP") continue;
        SCOPED_TRACE(r.fluid + " " + r.phase + " T=" + std::to_string(r.T) + " P=" + std::to_string(r.P));
        // the root of the phase named; a supercritical state has one root, both searches find it
        const Phase phases[2] = {Phase::liquid, Phase::vapour};
        for (Phase phase : phases) {
            if (r.phase == "liquid" && phase == Phase::vapour) continue;
            if (r.phase == "gas" && phase == Phase::liquid) continue;
            double rho = 0;
            ASSERT_EQ(density(r.x, r.T, r.P, phase, 0, rho), kOk);
            EXPECT_LT(relative(rho, r.value), 1e-9) << rho << " vs " << r.value;
        }
    }
}

// A liquid root searched from a start (a root found nearby, as the T,P
// state passes them on) is the root the search from the liquid's own side
// finds, whatever side of it the start lies: near a critical point, from
// below the root, the iterates can wander between the branches, and the
// search must still settle.
TEST(ReferenceModel, LiquidRootFromAStartIsTheOwnSideRoot) {
    struct Case {
        const char* what;
        double x[3];
        double T, P;
        double lowest;   // the lowest start / root: below the critical temperature a
                         // start far below the root lies past the liquid's spinodal
    };
    const Case cases[] = {
        // the first liquid-like trial of the stability test of an
        // O2-enriched air at 142 K, 4.87 MPa (above T_r of that composition)
        {"near-critical trial", {0.42477681499496578, 0.012762060669962305, 0.56246112433507189},
         142.0, 4.87e6, 0.5},
        {"compressed liquid air", {0.7812, 0.0093, 0.2095}, 100.0, 3.0e6, 0.9},
        {"liquid oxygen-argon", {0.0, 0.5, 0.5}, 90.0, 0.5e6, 0.9},
    };
    const double factors[] = {0.5, 0.6, 0.66, 0.75, 0.9, 0.99, 1.01, 1.1, 1.3};
    const PairSetTable& set = pair_table(PairSet::lemmon2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reducing red;
        reducing(c.x, set, red);
        double own = 0;
        ASSERT_EQ(solve_density(c.x, set, red, c.T, c.P, Phase::liquid, 0, own), kOk);
        ASSERT_GT(own, red.rho);
        for (double f : factors) {
            if (f < c.lowest) continue;
            double rho = 0;
            EXPECT_EQ(solve_density(c.x, set, red, c.T, c.P, Phase::liquid, f * own, rho), kOk)
                << "start " << f << " x root";
            EXPECT_LT(relative(rho, own), 1e-12) << "start " << f << " x root: " << rho << " vs " << own;
        }
    }
}

TEST(ReferenceModel, GasConstantAndMolarMass) {
    ASSERT_GT(count_kind("meta"), 10);
    for (const ValueRow& r : rows()) {
        if (r.kind != "meta") continue;
        PhaseState ph;
        ASSERT_EQ(phase_at_density(r.x, 300.0, 10.0, ph), kOk);
        const double got = r.quantity == "gas_constant" ? ph.R : ph.M;
        EXPECT_LT(relative(got, r.value), 1e-15) << r.fluid << " " << r.quantity;
    }
}

}  // namespace
