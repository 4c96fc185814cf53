// Thermodynamic consistency of a model, through the seam the solvers use
// (models/model.h) and nothing else: each model is one row of the type list
// below, with its table of states and saturation points. Checked per state:
// ln phi's analytic slopes in T and ln P against central differences; the
// Gibbs-Helmholtz relation between two pressures of the same phase (the
// ideal-gas parts cancel) for h and s; the Maxwell relation (ds/dP)_T =
// -(dv/dT)_P; cp against (dh/dT)_P; cp - cv = -T (dv/dT)_P^2 / (dv/dP)_T.
// Per saturation point that newton::saturation::solve returns: the model's
// K-value rule holds there (y = K x), and where the rule is the fugacities'
// alone, x_i phi_i^L = y_i phi_i^V.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/bender/model.h"
#include "models/model.h"
#include "newton/saturation.h"

namespace vorn {
namespace {

struct State {
    const char* name;
    double T, P;  // K, kPa
    double x[3];
    bool liquid;
    bool cv;  // the model reports this phase's cv (the legacy liquid's cv slot holds cp)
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
};

// The legacy model's row: the working sets and the model over them.
struct Legacy {
    static constexpr const char* kName = "legacy";
    EOSWRK eos;
    AUXWRK aux;
    bender::Model model{eos, aux};
    static constexpr State kStates[] = {
        {"air vapour 1 atm 100 K", 100.0, 101.325, {0.7812, 0.0093, 0.2095}, false, true},
        {"air vapour 2 MPa 160 K", 160.0, 2000.0, {0.7812, 0.0093, 0.2095}, false, true},
        {"air liquid 1 atm 75 K", 75.0, 101.325, {0.7812, 0.0093, 0.2095}, true, false},
        {"oxygen-rich liquid 500 kPa 90 K", 90.0, 500.0, {0.1, 0.05, 0.85}, true, false},
        {"nitrogen vapour 3 MPa 150 K", 150.0, 3000.0, {1.0, 0.0, 0.0}, false, true},
        {"argon liquid 4 MPa 120 K", 120.0, 4000.0, {0.0, 1.0, 0.0}, true, false},
        {"oxygen liquid 1 atm 85 K", 85.0, 101.325, {0.0, 0.0, 1.0}, true, false},
        {"dense supercritical air 10 MPa 140 K", 140.0, 10000.0, {0.7812, 0.0093, 0.2095}, false,
         true},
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
    static Tolerances tolerances() {
        Tolerances t;
        t.caloric_mixture = 2e-3;
        return t;
    }
};

template <class Row>
class Consistency : public ::testing::Test {};
using Models = ::testing::Types<Legacy>;  // a further model: its row here
TYPED_TEST_SUITE(Consistency, Models);

// One phase at (T, P, x): ln phi with its slopes and the phase's values.
struct Eval {
    double lnphi[3] = {}, dT[3] = {}, dlnP[3] = {};
    double h = 0, s = 0, cp = 0, cv = 0, v = 0;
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
    return std::isfinite(e.h) && std::isfinite(e.s) && e.v > 0.0;
}

TYPED_TEST(Consistency, StatesObeyTheThermodynamicIdentities) {
    TypeParam row;
    auto& m = row.model;
    const Tolerances tol = TypeParam::tolerances();
    const double R = std::decay_t<decltype(m)>::gas_constant();
    m.begin();
    for (const State& c : TypeParam::kStates) {
        SCOPED_TRACE(std::string(TypeParam::kName) + ": " + c.name);
        const double dT = 1e-4 * c.T, dlnP = 1e-4;
        Eval e, tp, tm, pp, pm, half;
        ASSERT_TRUE(evaluate(m, c.T, c.P, c.x, c.liquid, e));
        ASSERT_TRUE(evaluate(m, c.T + dT, c.P, c.x, c.liquid, tp));
        ASSERT_TRUE(evaluate(m, c.T - dT, c.P, c.x, c.liquid, tm));
        ASSERT_TRUE(evaluate(m, c.T, c.P * std::exp(dlnP), c.x, c.liquid, pp));
        ASSERT_TRUE(evaluate(m, c.T, c.P * std::exp(-dlnP), c.x, c.liquid, pm));
        ASSERT_TRUE(evaluate(m, c.T, 0.5 * c.P, c.x, c.liquid, half));
        double sum_h = 0.0, sum_s = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double fd_T = (tp.lnphi[i] - tm.lnphi[i]) / (2.0 * dT);
            const double fd_P = (pp.lnphi[i] - pm.lnphi[i]) / (2.0 * dlnP);
            EXPECT_NEAR(e.dT[i], fd_T, tol.slopes * (1e-3 + std::fabs(fd_T))) << "component " << i;
            EXPECT_NEAR(e.dlnP[i], fd_P, tol.slopes * (1e-3 + std::fabs(fd_P))) << "component " << i;
            sum_h += c.x[i] * (e.dT[i] - half.dT[i]);
            sum_s += c.x[i] * ((e.lnphi[i] + c.T * e.dT[i]) - (half.lnphi[i] + c.T * half.dT[i]));
        }
        // Gibbs-Helmholtz from P/2 to P at fixed T and x
        const int present = (c.x[0] > 0.0) + (c.x[1] > 0.0) + (c.x[2] > 0.0);
        const double caloric = present > 1 ? tol.caloric_mixture : tol.caloric;
        const double dh = e.h - half.h, ds = e.s - half.s;
        EXPECT_NEAR(dh, -R * c.T * c.T * sum_h, caloric * (std::fabs(dh) + R * c.T * 1e-3));
        EXPECT_NEAR(ds, -R * std::log(2.0) - R * sum_s, caloric * (std::fabs(ds) + R * 1e-3));
        // Maxwell: (ds/dP)_T = -(dv/dT)_P (J/(mol K kPa) = dm3/(mol K))
        const double dP = c.P * (std::exp(dlnP) - std::exp(-dlnP));
        const double ds_dP = (pp.s - pm.s) / dP;
        const double dv_dT = (tp.v - tm.v) / (2.0 * dT);
        const double dv_dP = (pp.v - pm.v) / dP;
        EXPECT_NEAR(ds_dP, -dv_dT, tol.maxwell * std::fabs(dv_dT));
        // cp = (dh/dT)_P; cp - cv from the volume's pressure and temperature slopes
        EXPECT_NEAR(e.cp, (tp.h - tm.h) / (2.0 * dT), tol.heat_capacity * e.cp);
        if (c.cv) {
            const double difference = -c.T * dv_dT * dv_dT / dv_dP;
            EXPECT_NEAR(e.cp - e.cv, difference, tol.heat_capacity * e.cp);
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

}  // namespace
}  // namespace vorn
