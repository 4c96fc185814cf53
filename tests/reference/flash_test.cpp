// The T, P state on the reference model: two-phase splits against the
// reference values, equal fugacities and material balance of every split,
// one-phase states on the stable root, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;
using vorn_test::rows;

// ln f_i = ln(x_i P phi_i) of a phase as reported
double ln_fugacity(const PhaseState& ph, int i) { return std::log(ph.x[i] * ph.P) + ph.ln_phi[i]; }

void expect_equilibrium(const double* z, double P, const TpState& s) {
    ASSERT_EQ(s.phases, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.vapour_fraction * s.vapour.x[i] + (1 - s.vapour_fraction) * s.liquid.x[i], z[i],
                    1e-14);
        if (z[i] == 0) continue;
        EXPECT_LT(std::fabs(ln_fugacity(s.vapour, i) - ln_fugacity(s.liquid, i)), 1e-11) << "component " << i;
    }
    // a liquid's pressure is a small difference of large terms: its last
    // digits are rounding
    EXPECT_LT(std::fabs(s.liquid.P / P - 1), 1e-11);
    EXPECT_LT(std::fabs(s.vapour.P / P - 1), 1e-12);
}

TEST(ReferenceTpState, TwoPhaseSplits) {
    Workset work;
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "d_TPflash") continue;
        SCOPED_TRACE(r.fluid + " T=" + std::to_string(r.T) + " P=" + std::to_string(r.P) + " " + r.quantity);
        TpState s;
        ASSERT_EQ(tp_state(r.x, r.T, r.P, s, work), kOk);
        ASSERT_EQ(s.phases, 2);
        const std::string& q = r.quantity;
        double got = 0;
        if (q == "vapor_fraction") {
            got = s.vapour_fraction;
        } else if (q == "rho_liq") {
            got = s.liquid.rho;
        } else if (q == "rho_vap") {
            got = s.vapour.rho;
        } else {
            const std::string c = q.substr(2);
            const int i = c == "N2" ? 0 : c == "Ar" ? 1 : 2;
            got = q[0] == 'x' ? s.liquid.x[i] : s.vapour.x[i];
        }
        EXPECT_LT(std::fabs(got - r.value), 1e-8 * std::fabs(r.value)) << got << " vs " << r.value;
        if (q == "vapor_fraction") expect_equilibrium(r.x, r.P, s);
        ++checked;
    }
    EXPECT_GT(checked, 20) << "tests/data/reference_model_values.csv not read";
}

// One-phase states of the reference values: the stable root, in the block of its phase.
TEST(ReferenceTpState, OnePhaseStatesAreTheStableRoot) {
    Workset work;
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "b_TP") continue;
        SCOPED_TRACE(r.fluid + " " + r.phase + " T=" + std::to_string(r.T) + " P=" + std::to_string(r.P));
        TpState s;
        ASSERT_EQ(tp_state(r.x, r.T, r.P, s, work), kOk);
        ASSERT_EQ(s.phases, 1);
        const PhaseState& ph = s.vapour_fraction == 0 ? s.liquid : s.vapour;
        if (r.phase == "liquid") {
            EXPECT_EQ(s.vapour_fraction, 0);
        }
        if (r.phase == "gas") {
            EXPECT_EQ(s.vapour_fraction, 1);
        }
        EXPECT_LT(std::fabs(ph.rho / r.value - 1), 1e-9);
        EXPECT_LT(std::fabs(ph.P / r.P - 1), 1e-12);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// Splits across the system, both pair sets: every one in equilibrium, the
// second pair set giving a different split of the same kind.
TEST(ReferenceTpState, SplitsAcrossTheSystem) {
    struct Case {
        double z[3], T, P;
    };
    const Case cases[] = {
        {{0.7812, 0.0093, 0.2095}, 79.0, 101325.0},   // near the bubble point
        {{0.7812, 0.0093, 0.2095}, 81.5, 101325.0},   // near the dew point
        {{0.7812, 0.0093, 0.2095}, 123.544, 2.5e6},   // towards the critical region
        {{0.1, 0.8, 0.1}, 90.0, 150000.0},            // the argon column
        {{0.0, 0.5, 0.5}, 92.0, 147000.0},            // argon-oxygen: a band of 3 kPa
        {{0.5, 0.5, 0.0}, 90.0, 230000.0},            // nitrogen-argon
    };
    Workset work;
    for (PairSet pairs : {PairSet::lemmon2000, PairSet::gerg2008}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("T=" + std::to_string(c.T) + " P=" + std::to_string(c.P) +
                         " pairs=" + std::to_string(int(pairs)));
            TpState s;
            ASSERT_EQ(tp_state(c.z, c.T, c.P, s, work, pairs), kOk);
            ASSERT_EQ(s.phases, 2);
            expect_equilibrium(c.z, c.P, s);
            EXPECT_GT(s.vapour_fraction, 0);
            EXPECT_LT(s.vapour_fraction, 1);
        }
    }
}

// Near the critical region of air and of binaries the T, P state always
// answers (the isotherm of a fixed composition can be monotonic with an
// inflection a little below T_r(x), where dP/drho nearly vanishes), and its
// splits are in equilibrium.
TEST(ReferenceTpState, TheCriticalRegionAnswers) {
    const double comps[][3] = {{0.7812, 0.0093, 0.2095}, {0.5, 0, 0.5}, {0.5, 0.5, 0}, {0.2, 0.1, 0.7}};
    int splits = 0;
    for (const auto& z : comps) {
        Reducing red;
        reducing(z, pair_table(PairSet::lemmon2000), red);
        for (double T = red.T - 6; T < red.T + 2; T += 0.5) {
            for (double P = 2.5e6; P < 5e6; P *= 1.02) {
                SCOPED_TRACE("T=" + std::to_string(T) + " P=" + std::to_string(P));
                Workset work;
                TpState s;
                ASSERT_EQ(tp_state(z, T, P, s, work), kOk);
                if (s.phases == 2) {
                    expect_equilibrium(z, P, s);
                    ++splits;
                }
            }
        }
    }
    EXPECT_GT(splits, 20);
}

TEST(ReferenceTpState, BadInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double z[3], T, P;
        int expected;
    };
    const Case cases[] = {
        {{nan, 0.5, 0.5}, 100.0, 1e5, kInvalid},
        {{-0.1, 0.6, 0.5}, 100.0, 1e5, kInvalid},
        {{0, 0, 0}, 100.0, 1e5, kInvalid},
        {{0.8, 0, 0.2}, nan, 1e5, kInvalid},
        {{0.8, 0, 0.2}, 100.0, -1.0, kInvalid},
        {{0.8, 0, 0.2}, 100.0, 0.0, kInvalid},
        {{0.8, 0, 0.2}, 20.0, 1e5, kOutsideRange},
        {{0.8, 0, 0.2}, 100.0, 1e9, kOutsideRange},
    };
    Workset work;
    for (const Case& c : cases) {
        TpState s;
        EXPECT_EQ(tp_state(c.z, c.T, c.P, s, work), c.expected);
        double rho = 0;
        EXPECT_EQ(density(c.z, c.T, c.P, Phase::vapour, 0, rho), c.expected);
    }
    PhaseState ph;
    EXPECT_EQ(phase_at_density(cases[0].z, 100.0, 10.0, ph), kInvalid);
    const double air[3] = {0.78, 0.01, 0.21};
    EXPECT_EQ(phase_at_density(air, 100.0, -1.0, ph), kInvalid);
    EXPECT_EQ(phase_at_density(air, 0.0, 1.0, ph), kInvalid);
}

// Where a phase has no root at (T, P) the density routine says so: nitrogen
// at 100 K has no vapour at 5 MPa (beyond the vapour spinodal) and no liquid
// at 0.1 MPa below its liquid spinodal's reach.
TEST(ReferenceTpState, NoRootOfThePhaseAskedFor) {
    const double n2[3] = {1, 0, 0};
    double rho = 0;
    EXPECT_EQ(density(n2, 100.0, 5.0e6, Phase::vapour, 0, rho), kNoRoot);
    EXPECT_EQ(density(n2, 100.0, 5.0e6, Phase::liquid, 0, rho), kOk);
    EXPECT_GT(rho, 20000.0);
    // metastable vapour just above the vapour pressure (0.7790 MPa at 100 K) has a root
    EXPECT_EQ(density(n2, 100.0, 0.85e6, Phase::vapour, 0, rho), kOk);
    EXPECT_LT(rho, 2000.0);
}

}  // namespace
