// The state at given P and enthalpy or entropy on the reference model: round
// trips through the T, P state over one and two phases, pure fluids and
// mixtures, and the vapour-fraction states on the same equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/reference.h"
#include "models/reference/saturation.h"

namespace {

using namespace vorn::reference;

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// h and s of a T, P state, mole-weighted over its phases.
void totals(const TpState& s, double& h, double& S, double& T) {
    const double q = s.vapour_fraction;
    if (s.phases == 2) {
        h = (1 - q) * s.liquid.h + q * s.vapour.h;
        S = (1 - q) * s.liquid.s + q * s.vapour.s;
        T = s.liquid.T;
    } else {
        const PhaseState& p = q == 1 ? s.vapour : s.liquid;
        h = p.h;
        S = p.s;
        T = p.T;
    }
}

TEST(ReferenceEnthalpyEntropy, RoundTripsThroughTheTpState) {
    struct Case {
        double z[3];
        double T, P;
        int phases;   // of the T, P state
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 80.0, 101325, 2},   {{0.7812, 0.0093, 0.2095}, 70.0, 101325, 1},
        {{0.7812, 0.0093, 0.2095}, 300.0, 101325, 1},  {{0.7812, 0.0093, 0.2095}, 127.5, 3.0e6, 2},
        {{0.7812, 0.0093, 0.2095}, 150.0, 3.0e6, 1},   {{0.7812, 0.0093, 0.2095}, 200.0, 10.0e6, 1},
        {{0.0, 0.5, 0.5}, 88.3, 101325, 2},            {{0.5, 0.5, 0.0}, 110.0, 1.0e6, 2},
        {{0.0, 0.0, 1.0}, 95.0, 1.0e6, 1},             {{1.0, 0.0, 0.0}, 100.0, 1.0e6, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("z=" + std::to_string(k.z[0]) + "," + std::to_string(k.z[1]) + "," +
                     std::to_string(k.z[2]) + " T=" + std::to_string(k.T) +
                     " P=" + std::to_string(k.P));
        Workset work;
        TpState tp;
        ASSERT_EQ(tp_state(k.z, k.T, k.P, tp, work), kOk);
        ASSERT_EQ(tp.phases, k.phases);
        double h, s, T;
        totals(tp, h, s, T);
        for (int entropy = 0; entropy < 2; ++entropy) {
            TpState back;
            ASSERT_EQ(entropy ? state_at_entropy(k.z, k.P, s, back)
                              : state_at_enthalpy(k.z, k.P, h, back),
                      kOk);
            double h2, s2, T2;
            totals(back, h2, s2, T2);
            EXPECT_EQ(back.phases, k.phases);
            EXPECT_LT(relative(T2, k.T), 1e-10) << T2;
            const double R = 8.314;
            if (entropy) EXPECT_LE(std::fabs(s2 - s), 1e-12 * std::fmax(std::fabs(s), R));
            else EXPECT_LE(std::fabs(h2 - h), 1e-12 * std::fmax(std::fabs(h), R * T2));
            EXPECT_NEAR(back.vapour_fraction, tp.vapour_fraction, 1e-9);
        }
    }
}

// A pure fluid's two-phase h at its saturation temperature; a state at
// q = 0.5 found again from its enthalpy.
TEST(ReferenceEnthalpyEntropy, VapourFractionStatesAgree) {
    struct Case {
        double z[3];
        double P;
    };
    const Case cases[] = {{{1, 0, 0}, 5e5}, {{0.7812, 0.0093, 0.2095}, 101325},
                          {{0.7812, 0.0093, 0.2095}, 3.0e6}, {{0.05, 0.9, 0.05}, 2e5}};
    for (const Case& k : cases) {
        SCOPED_TRACE("P=" + std::to_string(k.P));
        Equilibrium e;
        ASSERT_EQ(temperature_at_vapour_fraction(k.z, k.P, 0.5, e), kOk);
        PhaseState L, V;
        ASSERT_EQ(phase_at_density(e.liquid, e.T, e.rho_liquid, L), kOk);
        ASSERT_EQ(phase_at_density(e.vapour, e.T, e.rho_vapour, V), kOk);
        TpState back;
        ASSERT_EQ(state_at_enthalpy(k.z, k.P, 0.5 * (L.h + V.h), back), kOk);
        EXPECT_EQ(back.phases, 2);
        EXPECT_LT(relative(back.liquid.T, e.T), 1e-11);
        EXPECT_NEAR(back.vapour_fraction, 0.5, 1e-10);
        Equilibrium at_T;
        ASSERT_EQ(pressure_at_vapour_fraction(k.z, e.T, 0.5, at_T), kOk);
        EXPECT_LT(relative(at_T.P, k.P), 1e-11);
    }
}

}  // namespace
