// Thermodynamic consistency of a model, through the seam the solvers use
// (models/model.h) and nothing else: each model is one row of the type list
// below, with its table of states and saturation points. Checked per state:
// ln phi's analytic slopes in T and ln P against central differences; the
// Gibbs-Helmholtz relation between two pressures of the same phase (the
// ideal-gas parts cancel) for h and s, and the Gibbs energy g = h - T s
// against the fugacities, g(P) - g(P/2) = R T sum x_i ln(2 phi_i(P) /
// phi_i(P/2)); the Maxwell relation (ds/dP)_T = -(dv/dT)_P; cp against
// (dh/dT)_P; cp - cv = -T (dv/dT)_P^2 / (dv/dP)_T where the model's cv slot
// holds cv; h = a + T s + P v where the model has a Helmholtz energy of its
// own. Per mixture state: d ln phi_i / d x_j against central differences and
// the Gibbs-Duhem relation sum_i x_i d ln phi_i / d x_j = 0 within the
// model's convention. Per saturation point that newton::saturation::solve
// returns: the model's K-value rule holds there (y = K x), and where the rule
// is the fugacities' alone, x_i phi_i^L = y_i phi_i^V.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/bender/model.h"
#include "models/reference/model.h"
#include "models/model.h"
#include "newton/saturation.h"

namespace vorn {
namespace {

struct State {
    const char* name;
    double T, P;  // K, kPa
    double x[3];
    bool liquid;
};

struct SaturationCase {
    const char* name;
    double feed[3];
    double P;  // Pa
    SatKind kind;
    bool fugacities_alone;  // the rule at P is phi_L / phi_V alone
};

// Relative tolerances of the checks; a model with a looser consistency
// states it in its row.
struct Tolerances {
    double slopes = 1e-6;      // ln phi slopes against differences (relative to 1e-3 + |slope|)
    double caloric = 1e-6;     // Gibbs-Helmholtz, against the change in h (s) itself
    double caloric_mixture = 1e-6;  // the same for a state of more than one component
    double maxwell = 1e-5;
    double heat_capacity = 1e-5;
    double rule = 1e-10;       // |y - K x| at a saturation point
    double composition = 1e-6;  // d ln phi / d x_j against differences (relative to 1e-2 + |slope|)
    double rule_slopes = 1e-6;  // the K-value rule's slopes against differences (relative to 1e-2 + |slope|)
};
// Each row also states how far its ln phi may be from the Gibbs-Duhem
// relation at a composition x: |sum_i x_i d ln phi_i / d x_j| against
// max(1, |d ln phi_i / d x_j|), Row::gibbs_duhem(x).

// The legacy model's row: the working sets and the model over them.
struct Legacy {
    static constexpr const char* kName = "legacy";
    EOSWRK eos;
    AUXWRK aux;
    bender::Model model{eos, aux};
    static constexpr State kStates[] = {
        {"air vapour 1 atm 100 K", 100.0, 101.325, {0.7812, 0.0093, 0.2095}, false},
        {"air vapour 2 MPa 160 K", 160.0, 2000.0, {0.7812, 0.0093, 0.2095}, false},
        {"air liquid 1 atm 75 K", 75.0, 101.325, {0.7812, 0.0093, 0.2095}, true},
        {"oxygen-rich liquid 500 kPa 90 K", 90.0, 500.0, {0.1, 0.05, 0.85}, true},
        {"nitrogen vapour 3 MPa 150 K", 150.0, 3000.0, {1.0, 0.0, 0.0}, false},
        {"argon liquid 4 MPa 120 K", 120.0, 4000.0, {0.0, 1.0, 0.0}, true},
        {"oxygen liquid 1 atm 85 K", 85.0, 101.325, {0.0, 0.0, 1.0}, true},
        {"dense supercritical air 10 MPa 140 K", 140.0, 10000.0, {0.7812, 0.0093, 0.2095}, false},
    };
    static constexpr SaturationCase kSaturation[] = {
        {"air bubble 1 atm", {0.7812, 0.0093, 0.2095}, 101325.0, SatKind::bubble, false},
        {"air dew 1 atm", {0.7812, 0.0093, 0.2095}, 101325.0, SatKind::dew, false},
        {"air bubble 2 MPa (blend)", {0.7812, 0.0093, 0.2095}, 2.0e6, SatKind::bubble, false},
        {"air dew 3 MPa", {0.7812, 0.0093, 0.2095}, 3.0e6, SatKind::dew, true},
        {"air bubble 3 MPa", {0.7812, 0.0093, 0.2095}, 3.0e6, SatKind::bubble, true},
        {"nitrogen-oxygen bubble 3 MPa", {0.5, 0.0, 0.5}, 3.0e6, SatKind::bubble, true},
    };
    // The legacy mixture's enthalpy and entropy are not exactly those its
    // ln phi imply (its caloric functions and its fugacities differentiate
    // the mixing rules apart; the Newton solvers' energy row notes the same):
    // Gibbs-Helmholtz holds to 1e-6 for a pure fluid, to about 1.4e-3 of the
    // change for dense air at 10 MPa.
    // Its composition slopes are forward differences (a step of 1e-7), so
    // they meet central differences and Gibbs-Duhem to that step's order.
    static Tolerances tolerances() {
        Tolerances t;
        t.caloric_mixture = 2e-3;
        t.composition = 1e-5;
        return t;
    }
    // Its ln phi are not the composition derivatives of one Gibbs energy
    // (the mixing rules' derivatives are its own): the relation departs by up
    // to 1.6e-2 (dense air at 10 MPa), 4e-3 in liquid air at 1 atm.
    static double gibbs_duhem(const double*) { return 2e-2; }
};

// The reference model's row: liquid, vapour, supercritical and near-critical
// states of each pure fluid and of air, and liquid mixtures of the columns.
struct Reference {
    static constexpr const char* kName = "reference";
    reference::Model model;
    static constexpr State kStates[] = {
        {"nitrogen liquid 1 MPa 80 K", 80.0, 1000.0, {1.0, 0.0, 0.0}, true},
        {"nitrogen vapour 300 kPa 100 K", 100.0, 300.0, {1.0, 0.0, 0.0}, false},
        {"nitrogen supercritical 20 MPa 300 K", 300.0, 20000.0, {1.0, 0.0, 0.0}, false},
        {"nitrogen near-critical 3.6 MPa 130 K", 130.0, 3600.0, {1.0, 0.0, 0.0}, false},
        {"argon liquid 2 MPa 100 K", 100.0, 2000.0, {0.0, 1.0, 0.0}, true},
        {"argon vapour 500 kPa 120 K", 120.0, 500.0, {0.0, 1.0, 0.0}, false},
        {"argon supercritical 30 MPa 200 K", 200.0, 30000.0, {0.0, 1.0, 0.0}, false},
        {"argon near-critical 5 MPa 155 K", 155.0, 5000.0, {0.0, 1.0, 0.0}, false},
        {"oxygen liquid 500 kPa 90 K", 90.0, 500.0, {0.0, 0.0, 1.0}, true},
        {"oxygen vapour 1 MPa 130 K", 130.0, 1000.0, {0.0, 0.0, 1.0}, false},
        {"oxygen supercritical 15 MPa 250 K", 250.0, 15000.0, {0.0, 0.0, 1.0}, false},
        {"oxygen near-critical 5.2 MPa 158 K", 158.0, 5200.0, {0.0, 0.0, 1.0}, false},
        {"air liquid 1 atm 75 K", 75.0, 101.325, {0.7812, 0.0093, 0.2095}, true},
        {"air vapour 1 atm 100 K", 100.0, 101.325, {0.7812, 0.0093, 0.2095}, false},
        {"air supercritical 10 MPa 300 K", 300.0, 10000.0, {0.7812, 0.0093, 0.2095}, false},
        {"air near-critical 4 MPa 135 K", 135.0, 4000.0, {0.7812, 0.0093, 0.2095}, false},
        {"oxygen-rich liquid 500 kPa 90 K", 90.0, 500.0, {0.1, 0.05, 0.85}, true},
        {"argon-oxygen liquid 300 kPa 90 K", 90.0, 300.0, {0.0, 0.5, 0.5}, true},
        {"nitrogen-argon liquid 1 MPa 90 K", 90.0, 1000.0, {0.5, 0.5, 0.0}, true},
    };
    static constexpr SaturationCase kSaturation[] = {
        {"air bubble 1 atm", {0.7812, 0.0093, 0.2095}, 101325.0, SatKind::bubble, true},
        {"air dew 1 atm", {0.7812, 0.0093, 0.2095}, 101325.0, SatKind::dew, true},
        {"air bubble 1 MPa", {0.7812, 0.0093, 0.2095}, 1.0e6, SatKind::bubble, true},
        {"air dew 2 MPa", {0.7812, 0.0093, 0.2095}, 2.0e6, SatKind::dew, true},
        {"nitrogen-oxygen bubble 3 MPa", {0.5, 0.0, 0.5}, 3.0e6, SatKind::bubble, true},
        {"argon-oxygen bubble 1 atm", {0.0, 0.5, 0.5}, 101325.0, SatKind::bubble, true},
    };
    static Tolerances tolerances() { return Tolerances(); }
    // Its ln phi_i = n d(n alphar)/dn_i - ln Z with R = sum x_i R_i meets
    // Gibbs-Duhem to about the relative spread of the present components'
    // gas constants (2e-5 with oxygen; exact for nitrogen with argon).
    static double gibbs_duhem(const double* x) {
        double lo = HUGE_VAL, hi = 0.0;
        for (int i = 0; i < 3; ++i)
            if (x[i] > 0.0) {
                lo = std::fmin(lo, reference::kFluids[i].R);
                hi = std::fmax(hi, reference::kFluids[i].R);
            }
        return 1e-12 + 1.5 * (hi - lo) / lo;
    }
};

template <class Row>
class Consistency : public ::testing::Test {};
using Models = ::testing::Types<Legacy, Reference>;  // a further model: its row here
TYPED_TEST_SUITE(Consistency, Models);

// One phase at (T, P, x): ln phi with its slopes and the phase's values.
struct Eval {
    double lnphi[3] = {}, dT[3] = {}, dlnP[3] = {};
    double h = 0, s = 0, cp = 0, cv = 0, v = 0;
    double a = NAN;  // the model's own Helmholtz energy, where it has one
    double rho = 0;
};

template <class M>
bool evaluate(M& m, double T, double P, const double* x, bool liquid, Eval& e) {
    m.set_temperature(T);
    typename M::Phase ph;
    for (int k = 0; k < 3; ++k) ph.val.x[k] = x[k];
    int status = 0;
    if (!m.density(T, P, ph.val.x, liquid, 0.0, ph, status)) return false;
    m.derivatives(T, ph.val.x, ph);
    m.lnphi(T, P, ph.val.x, ph, e.lnphi, e.dT, e.dlnP);
    m.values(P, T, ph, liquid, false);
    m.complete(P, T, ph, false);
    e.h = ph.val.h;
    e.s = ph.val.s;
    e.cp = ph.val.cp;
    e.cv = ph.val.cv;
    e.v = ph.val.v;
    e.rho = ph.val.rho;
    if constexpr (M::has_helmholtz_energy) e.a = M::helmholtz_energy(ph);
    return std::isfinite(e.h) && std::isfinite(e.s) && e.v > 0.0;
}

TYPED_TEST(Consistency, StatesObeyTheThermodynamicIdentities) {
    TypeParam row;
    auto& m = row.model;
    const Tolerances tol = TypeParam::tolerances();
    using M = std::decay_t<decltype(m)>;
    m.begin();
    for (const State& c : TypeParam::kStates) {
        SCOPED_TRACE(std::string(TypeParam::kName) + ": " + c.name);
        const double R = M::gas_constant(c.x);
        const double dT = 1e-4 * c.T, dlnP = 1e-4;
        // the phase at T + k dT and at P exp(k dlnP), k = -2..2 (index k + 2)
        Eval e, t[5], p[5], half;
        ASSERT_TRUE(evaluate(m, c.T, c.P, c.x, c.liquid, e));
        for (int k = -2; k <= 2; ++k) {
            if (k == 0) continue;
            ASSERT_TRUE(evaluate(m, c.T + k * dT, c.P, c.x, c.liquid, t[k + 2]));
            ASSERT_TRUE(evaluate(m, c.T, c.P * std::exp(k * dlnP), c.x, c.liquid, p[k + 2]));
        }
        ASSERT_TRUE(evaluate(m, c.T, 0.5 * c.P, c.x, c.liquid, half));
        // fourth-order central differences in T and in ln P
        auto in_T = [&](auto value) {
            return (8.0 * (value(t[3]) - value(t[1])) - (value(t[4]) - value(t[0]))) / (12.0 * dT);
        };
        auto in_lnP = [&](auto value) {
            return (8.0 * (value(p[3]) - value(p[1])) - (value(p[4]) - value(p[0]))) / (12.0 * dlnP);
        };
        double sum_h = 0.0, sum_s = 0.0, sum_g = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double fd_T = in_T([i](const Eval& q) { return q.lnphi[i]; });
            const double fd_P = in_lnP([i](const Eval& q) { return q.lnphi[i]; });
            EXPECT_NEAR(e.dT[i], fd_T, tol.slopes * (1e-3 + std::fabs(fd_T))) << "component " << i;
            EXPECT_NEAR(e.dlnP[i], fd_P, tol.slopes * (1e-3 + std::fabs(fd_P))) << "component " << i;
            sum_h += c.x[i] * (e.dT[i] - half.dT[i]);
            sum_s += c.x[i] * ((e.lnphi[i] + c.T * e.dT[i]) - (half.lnphi[i] + c.T * half.dT[i]));
            sum_g += c.x[i] * (e.lnphi[i] - half.lnphi[i]);
        }
        // Gibbs-Helmholtz from P/2 to P at fixed T and x
        const int present = (c.x[0] > 0.0) + (c.x[1] > 0.0) + (c.x[2] > 0.0);
        const double caloric = present > 1 ? tol.caloric_mixture : tol.caloric;
        const double dh = e.h - half.h, ds = e.s - half.s;
        EXPECT_NEAR(dh, -R * c.T * c.T * sum_h, caloric * (std::fabs(dh) + R * c.T * 1e-3));
        EXPECT_NEAR(ds, -R * std::log(2.0) - R * sum_s, caloric * (std::fabs(ds) + R * 1e-3));
        const double dg = (e.h - c.T * e.s) - (half.h - c.T * half.s);
        EXPECT_NEAR(dg, R * c.T * (std::log(2.0) + sum_g), caloric * (std::fabs(dg) + R * c.T * 1e-3));
        // the enthalpy and entropy a solver reads at another composition
        for (const bool entropy : {false, true}) {
            int status = 0;
            bool ok = false;
            const double value = m.value_at(c.T, c.P, c.x, c.liquid, 0.0, entropy, status, ok);
            ASSERT_TRUE(ok) << status;
            const double expected = entropy ? e.s : e.h;
            EXPECT_NEAR(value, expected, 1e-12 * (std::fabs(expected) + R * c.T));
        }
        // h = a + T s + P v (J/mol: kPa dm3/mol)
        if constexpr (M::has_helmholtz_energy) {
            EXPECT_NEAR(e.h, e.a + c.T * e.s + c.P * e.v, 1e-12 * (std::fabs(e.a) + c.T * std::fabs(e.s)));
        }
        // Maxwell: (ds/dP)_T = -(dv/dT)_P (J/(mol K kPa) = dm3/(mol K))
        const double ds_dP = in_lnP([](const Eval& q) { return q.s; }) / c.P;
        const double dv_dT = in_T([](const Eval& q) { return q.v; });
        const double dv_dP = in_lnP([](const Eval& q) { return q.v; }) / c.P;
        EXPECT_NEAR(ds_dP, -dv_dT, tol.maxwell * std::fabs(dv_dT));
        // cp = (dh/dT)_P; cp - cv from the volume's pressure and temperature slopes
        EXPECT_NEAR(e.cp, in_T([](const Eval& q) { return q.h; }), tol.heat_capacity * e.cp);
        if (!(c.liquid && M::liquid_cv_holds_cp)) {
            const double difference = -c.T * dv_dT * dv_dT / dv_dP;
            EXPECT_NEAR(e.cp - e.cv, difference, tol.heat_capacity * e.cp);
        }
    }
}

// One phase's ln phi at (T, P) and composition x (normalised here), and its
// density.
template <class M>
bool lnphi_at(M& m, double T, double P, const double* x, bool liquid, double* lnphi,
              double& rho) {
    typename M::Phase ph;
    const double sum = x[0] + x[1] + x[2];
    for (int k = 0; k < 3; ++k) ph.val.x[k] = x[k] / sum;
    int status = 0;
    if (!m.density(T, P, ph.val.x, liquid, 0.0, ph, status)) return false;
    m.derivatives(T, ph.val.x, ph);
    m.lnphi(T, P, ph.val.x, ph, lnphi, nullptr, nullptr);
    rho = ph.val.rho;
    return true;
}

TYPED_TEST(Consistency, CompositionSlopesMeetGibbsDuhem) {
    TypeParam row;
    auto& m = row.model;
    const Tolerances tol = TypeParam::tolerances();
    m.begin();
    for (const State& c : TypeParam::kStates) {
        const int present = (c.x[0] > 0.0) + (c.x[1] > 0.0) + (c.x[2] > 0.0);
        if (present < 2) continue;  // a pure fluid has no composition slope
        SCOPED_TRACE(std::string(TypeParam::kName) + ": " + c.name);
        m.set_temperature(c.T);
        double base[3], rho = 0.0;
        ASSERT_TRUE(lnphi_at(m, c.T, c.P, c.x, c.liquid, base, rho));
        for (int j = 0; j < 3; ++j) {
            if (!(c.x[j] > 0.0)) continue;
            double d[3];
            int status = 0;
            ASSERT_TRUE(m.lnphi_composition_slope(c.T, c.P, c.x, c.liquid, base, rho, j, d, status))
                << status;
            const double h = 1e-4;
            double xp[3] = {c.x[0], c.x[1], c.x[2]}, xm[3] = {c.x[0], c.x[1], c.x[2]};
            xp[j] += h;
            xm[j] -= h;
            double lp[3], lm[3], r;
            ASSERT_TRUE(lnphi_at(m, c.T, c.P, xp, c.liquid, lp, r));
            ASSERT_TRUE(lnphi_at(m, c.T, c.P, xm, c.liquid, lm, r));
            double duhem = 0.0, scale = 1.0;
            for (int i = 0; i < 3; ++i) {
                const double fd = (lp[i] - lm[i]) / (2.0 * h);
                EXPECT_NEAR(d[i], fd, tol.composition * (1e-2 + std::fabs(fd)))
                    << "d ln phi_" << i << " / d x_" << j;
                duhem += c.x[i] * d[i];
                scale = std::fmax(scale, std::fabs(d[i]));
            }
            EXPECT_NEAR(duhem, 0.0, TypeParam::gibbs_duhem(c.x) * scale) << "d x_" << j;
            // the mole fractions as passed: twice x, half the slope
            double x2[3] = {2.0 * c.x[0], 2.0 * c.x[1], 2.0 * c.x[2]}, d2[3];
            ASSERT_TRUE(m.lnphi_composition_slope(c.T, c.P, x2, c.liquid, base, rho, j, d2, status))
                << status;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(2.0 * d2[i], d[i], tol.composition * (1e-2 + std::fabs(d[i])))
                    << "d ln phi_" << i << " / d x_" << j << " at 2 x";
        }
    }
}

TYPED_TEST(Consistency, SaturationPointsMeetTheKvalueRule) {
    TypeParam row;
    auto& m = row.model;
    using M = std::decay_t<decltype(m)>;
    const Tolerances tol = TypeParam::tolerances();
    for (const SaturationCase& c : TypeParam::kSaturation) {
        SCOPED_TRACE(std::string(TypeParam::kName) + ": " + c.name);
        SatSolution sol;
        int status = 0;
        ASSERT_TRUE(newton::saturation::solve(m, c.feed, c.P, SatGiven::pressure, c.kind, sol,
                                              status))
            << status;
        m.set_temperature(sol.T);
        models::FugacityPhase<typename M::Phase> liq, vap;
        double xL[3], xV[3], sL = 0.0, sV = 0.0;
        for (int k = 0; k < 3; ++k) sL += sol.xL[k], sV += sol.xV[k];
        for (int k = 0; k < 3; ++k) xL[k] = sol.xL[k] / sL, xV[k] = sol.xV[k] / sV;
        ASSERT_TRUE(m.density(sol.T, sol.P, xL, true, 0.0, liq.st, status));
        ASSERT_TRUE(m.density(sol.T, sol.P, xV, false, 0.0, vap.st, status));
        for (auto* ph : {&liq, &vap}) {
            const double* x = ph == &liq ? xL : xV;
            m.derivatives(sol.T, x, ph->st);
            m.lnphi(sol.T, sol.P, x, ph->st, ph->lnphi, ph->dlnphi_dT, ph->dlnphi_dlnP);
        }
        EXPECT_FALSE(M::identical(liq.st.val.rho, vap.st.val.rho));
        models::KRule r;
        ASSERT_TRUE(m.kvalue_rule(sol.T, sol.P, sol.xL, &liq, &vap, {}, r, status));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sol.xV[i], r.K[i] * sol.xL[i], tol.rule) << "component " << i;
            if (c.fugacities_alone && c.feed[i] > 0.0) {
                EXPECT_NEAR(std::log(xL[i]) + liq.lnphi[i], std::log(xV[i]) + vap.lnphi[i],
                            tol.rule * 100.0)
                    << "component " << i;
            }
        }
    }
}

// The model's K-value rule at (T, P) between a liquid xL and a vapour xV
// (the mole fractions as passed: the rule's slopes are in them), with every
// slope asked for.
// fugacities false: the rule without its fugacity part (the phases null).
template <class M>
bool rule_at(M& m, double T, double P, const double* xL, const double* xV, models::KRule& r,
             bool fugacities = true) {
    using FP = models::FugacityPhase<typename M::Phase>;
    FP liq, vap;
    models::KRuleSlopes slopes;
    slopes.liquid.count = slopes.vapour.count = 3;
    for (int j = 0; j < 3; ++j) slopes.liquid.at[j] = slopes.vapour.at[j] = j;
    slopes.liquid.x = xL;
    slopes.vapour.x = xV;
    m.set_temperature(T);
    int status = 0;
    if (!fugacities) {
        const FP* none = nullptr;
        return m.kvalue_rule(T, P, xL, none, none, slopes, r, status);
    }
    for (auto* ph : {&liq, &vap}) {
        const double* x = ph == &liq ? xL : xV;
        const double sum = x[0] + x[1] + x[2];
        for (int k = 0; k < 3; ++k) ph->st.val.x[k] = x[k] / sum;
        if (!m.density(T, P, ph->st.val.x, ph == &liq, 0.0, ph->st, status)) return false;
        m.derivatives(T, ph->st.val.x, ph->st);
        m.lnphi(T, P, ph->st.val.x, ph->st, ph->lnphi, ph->dlnphi_dT, ph->dlnphi_dlnP);
    }
    return m.kvalue_rule(T, P, xL, &liq, &vap, slopes, r, status);
}

// The slopes of the rule (or, fugacities false, of its part without
// fugacities) at the saturation point sol against fourth-order central
// differences of its K-values: in T, ln P and each present mole fraction of
// either phase, the other phase fixed.
template <class M>
void expect_rule_slopes(M& m, const SatSolution& sol, const double* feed, bool fugacities,
                        double tolerance) {
    SCOPED_TRACE(fugacities ? "the rule" : "the rule without its fugacity part");
    const double T = sol.T, P = sol.P;
    models::KRule r, at[5];
    ASSERT_TRUE(rule_at(m, T, P, sol.xL, sol.xV, r, fugacities));
    // shifted(k, K) the rule at the state shifted k steps (k = -2..2, not 0);
    // the analytic slopes analytic[i][column], or flat[i]
    auto expect = [&](auto shifted, double step, double (*analytic)[3], int column,
                      const double* flat, const char* what) {
        for (int k = -2; k <= 2; ++k) {
            if (k != 0) {
                ASSERT_TRUE(shifted(k, at[k + 2]));
            }
        }
        for (int i = 0; i < 3; ++i) {
            const double fd =
                (8.0 * (at[3].K[i] - at[1].K[i]) - (at[4].K[i] - at[0].K[i])) / (12.0 * step);
            const double a = analytic ? analytic[i][column] : flat[i];
            EXPECT_NEAR(a, fd, tolerance * (1e-2 + std::fabs(fd)))
                << "dK_" << i << " / d " << what << " " << column;
        }
    };
    // steps of 1e-3 in ln P and the mole fractions: a liquid's ln phi at a
    // small fraction of its internal pressure is exact to about 1e-12 only
    // (ln Z of Z = 1 + delta alphar_delta near 0)
    const double dT = 1e-4 * T, dlnP = 1e-3, h = 1e-3;
    expect([&](int k, models::KRule& q) {
               return rule_at(m, T + k * dT, P, sol.xL, sol.xV, q, fugacities);
           },
           dT, nullptr, 0, r.dT, "T");
    expect([&](int k, models::KRule& q) {
               return rule_at(m, T, P * std::exp(k * dlnP), sol.xL, sol.xV, q, fugacities);
           },
           dlnP, nullptr, 0, r.dlnP, "ln P");
    for (int j = 0; j < 3; ++j) {
        if (!(feed[j] > 0.0)) continue;
        expect([&](int k, models::KRule& q) {
                   double x[3] = {sol.xL[0], sol.xL[1], sol.xL[2]};
                   x[j] += k * h;
                   return rule_at(m, T, P, x, sol.xV, q, fugacities);
               },
               h, r.dx, j, nullptr, "x_liquid");
        expect([&](int k, models::KRule& q) {
                   double y[3] = {sol.xV[0], sol.xV[1], sol.xV[2]};
                   y[j] += k * h;
                   return rule_at(m, T, P, sol.xL, y, q, fugacities);
               },
               h, r.dy, j, nullptr, "y_vapour");
    }
}

TYPED_TEST(Consistency, KvalueRuleSlopesAgreeWithDifferences) {
    TypeParam row;
    auto& m = row.model;
    const Tolerances tol = TypeParam::tolerances();
    for (const SaturationCase& c : TypeParam::kSaturation) {
        SCOPED_TRACE(std::string(TypeParam::kName) + ": " + c.name);
        SatSolution sol;
        int status = 0;
        ASSERT_TRUE(newton::saturation::solve(m, c.feed, c.P, SatGiven::pressure, c.kind, sol,
                                              status))
            << status;
        for (const bool fugacities : {true, false})
            expect_rule_slopes(m, sol, c.feed, fugacities, tol.rule_slopes);
        // the part without fugacities in its two forms
        double K[3], dK_dT[3], dK_dx[3][3], y[3], K2[3], S = 0.0;
        m.correlation(sol.P, sol.T, sol.xL, K, dK_dT, dK_dx);
        m.correlation_values(sol.P, sol.T, sol.xL, y, K2, S);
        double sum = -1.0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(K2[i], K[i], 1e-14 * K[i]) << "component " << i;
            EXPECT_NEAR(y[i], K[i] * sol.xL[i], 1e-14 * K[i]) << "component " << i;
            sum += y[i];
        }
        EXPECT_NEAR(S, sum, 1e-14);
    }
}

}  // namespace
}  // namespace vorn
