// Saturation on the reference model: pure fluids' vapour pressures and
// mixtures' bubble and dew points against the values of an independent
// implementation of the same equations, and the identities a converged
// equilibrium must satisfy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"
#include "models/reference/saturation.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;
using vorn_test::rows;
using vorn_test::relative;
using vorn_test::component_of;

int pure_component(const double* x) {
    for (int c = 0; c < 3; ++c)
        if (x[c] == 1) return c;
    return -1;
}

TEST(ReferenceEquilibrium, PureFluidsAtTemperatureAndBack) {
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "c_sat_pure") continue;
        SCOPED_TRACE(r.fluid + " T=" + std::to_string(r.T) + " " + r.quantity);
        const int c = pure_component(r.x);
        ASSERT_GE(c, 0);
        PureSaturation s;
        ASSERT_EQ(saturation_pure_at_temperature(c, r.T, s), kOk);
        const double got = r.quantity == "p_sat"     ? s.P
                           : r.quantity == "rho_liq" ? s.rho_liquid
                                                     : s.rho_vapour;
        EXPECT_LT(relative(got, r.value), 1e-11) << got << " vs " << r.value;
        if (r.quantity == "p_sat") {
            // the same point from its pressure
            PureSaturation back;
            ASSERT_EQ(saturation_pure_at_pressure(c, r.value, back), kOk);
            EXPECT_LT(relative(back.T, r.T), 1e-12) << back.T;
            EXPECT_LT(relative(back.rho_liquid, s.rho_liquid), 1e-11);
            EXPECT_LT(relative(back.rho_vapour, s.rho_vapour), 1e-11);
        }
        ++checked;
    }
    EXPECT_GE(checked, 30) << "tests/data/reference_model_values.csv not read";
}

// Clapeyron: the slope of the vapour-pressure curve (central differences of
// the routine's own points) equals (h_V - h_L)/(T (v_V - v_L)) of its phases,
// from the triple point to near the critical point.
TEST(ReferenceEquilibrium, PureFluidsObeyClapeyron) {
    struct Case {
        int c;
        double T;
    };
    const Case cases[] = {{0, 65.0}, {0, 100.0}, {0, 124.0}, {1, 85.0},
                          {1, 140.0}, {2, 60.0}, {2, 120.0}, {2, 152.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE("component " + std::to_string(k.c) + " T=" + std::to_string(k.T));
        const double dT = 1e-3;
        PureSaturation s, lo, hi;
        ASSERT_EQ(saturation_pure_at_temperature(k.c, k.T, s), kOk);
        ASSERT_EQ(saturation_pure_at_temperature(k.c, k.T - dT, lo), kOk);
        ASSERT_EQ(saturation_pure_at_temperature(k.c, k.T + dT, hi), kOk);
        double x[3] = {0, 0, 0};
        x[k.c] = 1;
        PhaseState L, V;
        ASSERT_EQ(phase_at_density(x, k.T, s.rho_liquid, L), kOk);
        ASSERT_EQ(phase_at_density(x, k.T, s.rho_vapour, V), kOk);
        const double clapeyron = (V.h - L.h) / (k.T * (1 / s.rho_vapour - 1 / s.rho_liquid));
        const double slope = (hi.P - lo.P) / (2 * dT);
        EXPECT_LT(relative(slope, clapeyron), 1e-6) << slope << " vs " << clapeyron;
        // equal Gibbs energy: g = h - T s of the two phases
        EXPECT_LT(std::fabs((V.h - k.T * V.s) - (L.h - k.T * L.s)), 1e-9 * std::fabs(V.h - L.h));
    }
}

// A bubble or dew point as the file states it: kind c_vle_QT (pressure at
// T) or c_vle_PQ (temperature at P), q 0 or 1.
struct VlePoint {
    const ValueRow* first;
    Equilibrium e;
    int status;
};

TEST(ReferenceEquilibrium, MixturesBubbleAndDewPoints) {
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "c_vle_QT" && r.kind != "c_vle_PQ") continue;
        const bool at_T = r.kind == "c_vle_QT";
        SCOPED_TRACE(r.kind + " x=" + std::to_string(r.x[0]) + "," + std::to_string(r.x[1]) + "," +
                     std::to_string(r.x[2]) + (at_T ? " T=" + std::to_string(r.T)
                                                    : " P=" + std::to_string(r.P)) +
                     " q=" + std::to_string(r.q) + " " + r.quantity);
        Equilibrium e;
        const int status = at_T ? pressure_at_vapour_fraction(r.x, r.T, r.q, e)
                                : temperature_at_vapour_fraction(r.x, r.P, r.q, e);
        ASSERT_EQ(status, kOk);
        const double* incipient = r.q == 0 ? e.vapour : e.liquid;
        const std::string& q = r.quantity;
        if (q == "P_bubble" || q == "P_dew") {
            EXPECT_LT(relative(e.P, r.value), 1e-9) << e.P << " vs " << r.value;
        } else if (q == "T_bubble" || q == "T_dew") {
            EXPECT_LT(relative(e.T, r.value), 1e-9) << e.T << " vs " << r.value;
        } else if (q == "rho_liq") {
            EXPECT_LT(relative(e.rho_liquid, r.value), 1e-9) << e.rho_liquid << " vs " << r.value;
        } else if (q == "rho_vap") {
            EXPECT_LT(relative(e.rho_vapour, r.value), 1e-9) << e.rho_vapour << " vs " << r.value;
        } else {
            const int c = component_of(q.substr(2));
            ASSERT_GE(c, 0) << "unknown quantity";
            EXPECT_LT(std::fabs(incipient[c] - r.value), 1e-9) << incipient[c] << " vs " << r.value;
        }
        ++checked;
    }
    EXPECT_GE(checked, 60) << "tests/data/reference_model_values.csv not read";
}

// ln f_i = ln x_i + ln phi_i + ln P of each phase at its own (T, rho, x):
// the equilibrium's two phases evaluated independently of the solver.
void expect_equal_fugacities(const Equilibrium& e) {
    PhaseState L, V;
    ASSERT_EQ(phase_at_density(e.liquid, e.T, e.rho_liquid, L), kOk);
    ASSERT_EQ(phase_at_density(e.vapour, e.T, e.rho_vapour, V), kOk);
    EXPECT_LT(relative(L.P, e.P), 1e-9);
    EXPECT_LT(relative(V.P, e.P), 1e-9);
    for (int c = 0; c < 3; ++c) {
        if (e.liquid[c] == 0) continue;
        const double fl = std::log(e.liquid[c]) + L.ln_phi[c] + std::log(L.P);
        const double fv = std::log(e.vapour[c]) + V.ln_phi[c] + std::log(V.P);
        EXPECT_LT(std::fabs(fl - fv), 1e-11) << "component " << c;
    }
}

// Bubble, dew and intermediate vapour fractions over the pressures of a
// column, up to and beyond the critical region: either a true two-phase
// point (equal fugacities, the feed's balance, distinct phases) or a status;
// never the trivial solution as a success.
TEST(ReferenceEquilibrium, EveryVapourFractionBalancesOrSaysWhy) {
    struct Case {
        double z[3];
        double P;
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 101325},  {{0.7812, 0.0093, 0.2095}, 3.0e6},
        {{0.7812, 0.0093, 0.2095}, 3.75e6},  {{0.7812, 0.0093, 0.2095}, 4.5e6},
        {{0.0, 0.5, 0.5}, 2.0e5},            {{0.0, 0.5, 0.5}, 4.9e6},
        {{0.5, 0.5, 0.0}, 1.0e6},            {{0.2, 0.0, 0.8}, 4.6e6},
    };
    const double qs[] = {0.0, 0.5, 1.0};
    int two_phase = 0;
    for (const Case& k : cases) {
        for (double q : qs) {
            SCOPED_TRACE("z=" + std::to_string(k.z[0]) + "," + std::to_string(k.z[1]) + "," +
                         std::to_string(k.z[2]) + " P=" + std::to_string(k.P) +
                         " q=" + std::to_string(q));
            Equilibrium e;
            const int r = temperature_at_vapour_fraction(k.z, k.P, q, e);
            if (r != kOk) {
                EXPECT_TRUE(r == kTrivial || r == kNotConverged) << r;
                continue;
            }
            ++two_phase;
            expect_equal_fugacities(e);
            double dx = 0;
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR((1 - q) * e.liquid[c] + q * e.vapour[c], k.z[c], 1e-12);
                dx = std::fmax(dx, std::fabs(e.liquid[c] - e.vapour[c]));
            }
            EXPECT_GT(dx, 1e-3);
            EXPECT_GT(e.rho_liquid, e.rho_vapour);
            // the same point from its temperature
            Equilibrium back;
            ASSERT_EQ(pressure_at_vapour_fraction(k.z, e.T, q, back), kOk);
            EXPECT_LT(relative(back.P, k.P), 1e-11);
        }
    }
    EXPECT_GE(two_phase, 12);
    // beyond the cricondenbar of air there is no two-phase point at any q
    Equilibrium e;
    EXPECT_NE(temperature_at_vapour_fraction(cases[3].z, cases[3].P, 0.0, e), kOk);
}

TEST(ReferenceEquilibrium, RejectsBadInput) {
    const double air[3] = {0.7812, 0.0093, 0.2095}, bad[3] = {0.5, -0.1, 0.6};
    const double nan = std::nan("");
    Equilibrium e;
    PureSaturation s;
    EXPECT_EQ(temperature_at_vapour_fraction(bad, 1e5, 0.0, e), kInvalid);
    EXPECT_EQ(temperature_at_vapour_fraction(air, nan, 0.0, e), kInvalid);
    EXPECT_EQ(temperature_at_vapour_fraction(air, 1e5, 1.5, e), kInvalid);
    EXPECT_EQ(pressure_at_vapour_fraction(air, -80.0, 0.0, e), kInvalid);
    EXPECT_EQ(saturation_pure_at_temperature(3, 100.0, s), kInvalid);
    EXPECT_EQ(saturation_pure_at_temperature(0, 130.0, s), kOutsideRange);   // above T_c of N2
    EXPECT_NE(saturation_pure_at_pressure(1, 6.0e6, s), kOk);               // above p_c of Ar
}

}  // namespace
