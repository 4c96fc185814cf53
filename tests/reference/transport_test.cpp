// Transport and surface tension of the reference model: the pure-fluid and
// pseudo-pure air correlations against the values of an independent
// implementation, the critical term's inputs against the equation of state,
// and the mixture method's limits and continuity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"
#include "models/reference/transport.h"
#include "models/reference/transport_mixture.h"
#include "reference/reference_values.h"

namespace {

using namespace vorn::reference;
using vorn_test::ValueRow;
using vorn_test::rows;
using vorn_test::relative;

int transport_fluid_of(const std::string& name) {
    if (name == "Nitrogen") return kTransportNitrogen;
    if (name == "Argon") return kTransportArgon;
    if (name == "Oxygen") return kTransportOxygen;
    if (name == "Air(pseudo-pure)") return kTransportAir;
    return -1;
}

TEST(ReferenceTransport, ValuesOfTheCorrelations) {
    int transport_rows = 0, surface_rows = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "e_transport" && r.kind != "e_surface_tension") continue;
        SCOPED_TRACE(r.fluid + " " + r.phase + " T=" + std::to_string(r.T) + " " + r.quantity);
        const int fluid = transport_fluid_of(r.fluid);
        ASSERT_GE(fluid, 0) << "unknown fluid";
        if (r.kind == "e_surface_tension") {
            ASSERT_LT(fluid, kTransportAir);
            EXPECT_LT(relative(pure_surface_tension(fluid, r.T), r.value), 1e-9);
            ++surface_rows;
            continue;
        }
        TransportParts p;
        ASSERT_EQ(fluid_transport(fluid, r.T, r.rho, p), kOk);
        // near the critical point the enhancement amplifies the equation of
        // state's rounding
        const double tol = p.conductivity_critical > 1e-3 * p.conductivity() ? 1e-8 : 1e-9;
        if (r.quantity == "viscosity")
            EXPECT_LT(relative(p.viscosity(), r.value), 1e-9) << p.viscosity();
        else if (r.quantity == "thermal_conductivity")
            EXPECT_LT(relative(p.conductivity(), r.value), tol) << p.conductivity();
        else
            ADD_FAILURE() << "unknown quantity";
        ++transport_rows;
    }
    EXPECT_GE(transport_rows, 20) << "tests/data/reference_model_values.csv not read";
    EXPECT_GE(surface_rows, 6);
}

// The critical term's heat capacities and (dP/drho)_T are those of the
// equation of state the mixture model evaluates (at a pure composition), and
// the term vanishes where the correlation says it does: in the dilute gas
// and far from the critical point.
TEST(ReferenceTransport, CriticalTermInputsAndLimits) {
    struct Case { int fluid; double T, rho; bool enhanced; };
    const Case cases[] = {
        {kTransportNitrogen, 127.14, 11550.1, true},  {kTransportNitrogen, 300.0, 40.0, false},
        {kTransportArgon, 153.943, 15218.1, true},    {kTransportArgon, 90.0, 34000.0, false},
        {kTransportOxygen, 156.948, 13876.1, true},   {kTransportOxygen, 900.0, 5.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTransportFluids[c.fluid].name) + " T=" + std::to_string(c.T));
        double x[3] = {0, 0, 0};
        x[c.fluid] = 1;
        PhaseState st;
        ASSERT_EQ(phase_at_density(x, c.T, c.rho, st), kOk);
        const CriticalInputs in =
            critical_inputs(kFluids[c.fluid], kTransportFluids[c.fluid].critical, c.T, c.rho);
        EXPECT_LT(relative(in.cp, st.cp), 1e-13);
        EXPECT_LT(relative(in.cv, st.cv), 1e-13);
        EXPECT_LT(relative(in.dP_drho, st.dP_drho_T), 1e-13);
        TransportParts p;
        ASSERT_EQ(fluid_transport(c.fluid, c.T, c.rho, p), kOk);
        EXPECT_EQ(p.conductivity_critical > 0, c.enhanced) << p.conductivity_critical;
        EXPECT_GT(p.viscosity_dilute, 0);
        EXPECT_GT(p.conductivity_dilute, 0);
        // the dilute limit is the dilute-gas correlation alone
        TransportParts zero;
        ASSERT_EQ(fluid_transport(c.fluid, c.T, 0.0, zero), kOk);
        EXPECT_EQ(zero.viscosity(), p.viscosity_dilute);
        EXPECT_EQ(zero.conductivity(), p.conductivity_dilute);
    }
}

// A phase of composition x at (T, P): the root of the phase asked for.
PhaseState phase_at(const double* x, double T, double P, Phase phase) {
    PhaseState st;
    double rho = 0;
    EXPECT_EQ(density(x, T, P, phase, 0, rho), kOk);
    EXPECT_EQ(phase_at_density(x, T, rho, st), kOk);
    return st;
}

struct Pair {
    double viscosity, conductivity;
};

Pair transport_of(const PhaseState& st) {
    Pair p{NAN, NAN};
    EXPECT_EQ(transport(st, p.viscosity, p.conductivity), kOk);
    return p;
}

// The mixture method tends to each fluid's own correlation: a trace of the
// other components changes the values by no more than the trace itself.
TEST(ReferenceTransport, MixtureMethodTendsToThePureFluids) {
    struct Case { int component; double T, P; Phase phase; };
    const Case cases[] = {
        {0, 77.0, 1.0e5, Phase::liquid},  {0, 300.0, 1.0e5, Phase::vapour},
        {0, 128.0, 4.0e6, Phase::vapour}, {1, 90.0, 1.0e6, Phase::liquid},
        {1, 300.0, 2.0e7, Phase::vapour}, {1, 152.0, 5.2e6, Phase::vapour},
        {2, 70.0, 1.0e5, Phase::liquid},  {2, 140.0, 3.0e7, Phase::liquid},
        {2, 158.0, 5.5e6, Phase::vapour}, {2, 500.0, 1.0e6, Phase::vapour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTransportFluids[c.component].name) + " T=" + std::to_string(c.T) +
                     " P=" + std::to_string(c.P));
        double x[3] = {0, 0, 0};
        x[c.component] = 1;
        const PhaseState pure = phase_at(x, c.T, c.P, c.phase);
        TransportParts own;
        ASSERT_EQ(fluid_transport(c.component, c.T, pure.rho, own), kOk);
        const Pair at_pure = transport_of(pure);
        EXPECT_EQ(at_pure.viscosity, own.viscosity());
        EXPECT_EQ(at_pure.conductivity, own.conductivity());
        // the mixture method itself at the pure composition, and a trace away
        TransportParts mixed;
        ASSERT_EQ(mixture_transport(x, pure, pair_table(PairSet::lemmon2000), mixed), kOk);
        EXPECT_LT(relative(mixed.viscosity(), own.viscosity()), 1e-12);
        EXPECT_LT(relative(mixed.conductivity(), own.conductivity()), 1e-12);
        for (int other = 0; other < 3; ++other) {
            if (other == c.component) continue;
            double y[3] = {0, 0, 0};
            y[c.component] = 1 - 1e-7;
            y[other] = 1e-7;
            PhaseState near;
            ASSERT_EQ(phase_at_density(y, c.T, pure.rho, near), kOk);
            const Pair p = transport_of(near);
            EXPECT_LT(relative(p.viscosity, own.viscosity()), 1e-6);
            EXPECT_LT(relative(p.conductivity, own.conductivity()), 1e-5);
        }
    }
}

// At air's composition the mixture method and the air correlation agree
// within a few per cent (the air correlation is what the library gives
// there); the comparison is at the same (T, rho).
TEST(ReferenceTransport, MixtureMethodAgreesWithTheAirCorrelation) {
    struct Case { double T, P; Phase phase; double tol_eta, tol_lambda; };
    const Case cases[] = {
        {300.0, 1.0e5, Phase::vapour, 0.01, 0.02},  {1000.0, 1.0e7, Phase::vapour, 0.01, 0.02},
        {200.0, 1.0e7, Phase::vapour, 0.02, 0.02},  {100.0, 1.0e5, Phase::vapour, 0.02, 0.03},
        {140.0, 5.0e6, Phase::vapour, 0.02, 0.05},  {120.0, 1.0e7, Phase::liquid, 0.03, 0.05},
        {80.0, 1.0e5, Phase::liquid, 0.06, 0.06},   {90.0, 1.0e6, Phase::liquid, 0.05, 0.06},
        {110.0, 3.0e6, Phase::liquid, 0.03, 0.05},  {130.0, 1.0e8, Phase::liquid, 0.02, 0.05},
    };
    const PairSetTable& set = pair_table(PairSet::lemmon2000);
    for (const Case& c : cases) {
        SCOPED_TRACE("T=" + std::to_string(c.T) + " P=" + std::to_string(c.P));
        const PhaseState st = phase_at(kAirComposition, c.T, c.P, c.phase);
        TransportParts air, mixed;
        ASSERT_EQ(fluid_transport(kTransportAir, c.T, st.rho, air), kOk);
        ASSERT_EQ(mixture_transport(kAirComposition, st, set, mixed), kOk);
        EXPECT_LT(relative(mixed.viscosity(), air.viscosity()), c.tol_eta);
        EXPECT_LT(relative(mixed.conductivity(), air.conductivity()), c.tol_lambda);
        const Pair p = transport_of(st);
        EXPECT_EQ(p.viscosity, air.viscosity());
        EXPECT_EQ(p.conductivity, air.conductivity());
    }
}

// Along lines of composition at fixed (T, P) the values change without a
// jump: through air's composition (where the air correlation takes over),
// along the binaries and across the ternary. No step between neighbouring
// compositions stands out from the steps beside it.
TEST(ReferenceTransport, ContinuousAcrossCompositions) {
    struct Line { double from[3], to[3]; double T, P; Phase phase; };
    const double a0 = kAirComposition[0], a1 = kAirComposition[1], a2 = kAirComposition[2];
    const Line lines[] = {
        {{a0 - 0.03, a1, a2 + 0.03}, {a0 + 0.03, a1, a2 - 0.03}, 90.0, 1.0e6, Phase::liquid},
        {{a0 - 0.02, a1 + 0.02, a2}, {a0 + 0.02, a1 - 0.009, a2 - 0.011}, 300.0, 1.0e5, Phase::vapour},
        {{a0, a1 + 0.03, a2 - 0.03}, {a0 - 0.03, a1 + 0.03, a2}, 150.0, 5.0e6, Phase::vapour},
        {{1, 0, 0}, {0, 0, 1}, 90.0, 2.0e6, Phase::liquid},
        {{0, 1, 0}, {0, 0, 1}, 300.0, 1.0e7, Phase::vapour},
        {{1, 0, 0}, {0, 0.5, 0.5}, 100.0, 5.0e6, Phase::liquid},
    };
    constexpr int kSteps = 400;
    for (const Line& line : lines) {
        SCOPED_TRACE("T=" + std::to_string(line.T) + " P=" + std::to_string(line.P) + " from " +
                     std::to_string(line.from[0]) + "," + std::to_string(line.from[2]));
        Pair previous{};
        double step_eta[kSteps], step_lambda[kSteps], sum_eta = 0, sum_lambda = 0;
        for (int k = 0; k <= kSteps; ++k) {
            const double s = static_cast<double>(k) / kSteps;
            double x[3];
            for (int i = 0; i < 3; ++i) x[i] = std::fmax(0.0, (1 - s) * line.from[i] + s * line.to[i]);
            const Pair p = transport_of(phase_at(x, line.T, line.P, line.phase));
            ASSERT_TRUE(std::isfinite(p.viscosity) && std::isfinite(p.conductivity));
            if (k > 0) {
                step_eta[k - 1] = std::fabs(p.viscosity - previous.viscosity) / p.viscosity;
                step_lambda[k - 1] = std::fabs(p.conductivity - previous.conductivity) / p.conductivity;
                sum_eta += step_eta[k - 1];
                sum_lambda += step_lambda[k - 1];
            }
            previous = p;
        }
        // a jump is a step far larger than both its neighbours (a steep but
        // continuous change, as where the air correlation takes over, is not)
        for (int k = 1; k + 1 < kSteps; ++k) {
            EXPECT_LE(step_eta[k], 3 * std::fmax(step_eta[k - 1], step_eta[k + 1]) + 1e-6)
                << "step " << k;
            EXPECT_LE(step_lambda[k], 3 * std::fmax(step_lambda[k - 1], step_lambda[k + 1]) + 1e-6)
                << "step " << k;
        }
        EXPECT_GT(sum_eta, 0);
        EXPECT_GT(sum_lambda, 0);
    }
}

// The mixture rule on saturated phases is each pure fluid's correlation at a
// pure composition, tends to it with a trace of another component, and for
// boiling air lies between the values of its two main components.
TEST(ReferenceTransport, SurfaceTensionOfSaturatedPhases) {
    int checked = 0;
    for (const ValueRow& r : rows()) {
        if (r.kind != "c_sat_pure" || r.quantity != "rho_liq") continue;
        double rho_vapour = NAN;
        for (const ValueRow& v : rows())
            if (v.kind == "c_sat_pure" && v.quantity == "rho_vap" && v.fluid == r.fluid && v.T == r.T)
                rho_vapour = v.value;
        ASSERT_TRUE(std::isfinite(rho_vapour));
        int c = 0;
        while (c < 3 && r.x[c] != 1) ++c;
        ASSERT_LT(c, 3);
        SCOPED_TRACE(r.fluid + " T=" + std::to_string(r.T));
        PhaseState L, V;
        ASSERT_EQ(phase_at_density(r.x, r.T, r.value, L), kOk);
        ASSERT_EQ(phase_at_density(r.x, r.T, rho_vapour, V), kOk);
        const double pure = pure_surface_tension(c, r.T);
        ASSERT_GT(pure, 0);
        EXPECT_LT(relative(surface_tension(L, V), pure), 1e-14);
        for (int other = 0; other < 3; ++other) {
            if (other == c) continue;
            PhaseState Lt = L, Vt = V;
            Lt.x[c] = 1 - 1e-7;
            Lt.x[other] = 1e-7;
            Vt.x[c] = 1 - 2e-7;
            Vt.x[other] = 2e-7;
            EXPECT_LT(relative(surface_tension(Lt, Vt), pure), 1e-5);
        }
        // not a liquid-vapour pair at one temperature
        EXPECT_TRUE(std::isnan(surface_tension(V, L)));
        PhaseState warmer = V;
        warmer.T += 0.1;
        EXPECT_TRUE(std::isnan(surface_tension(L, warmer)));
        ++checked;
    }
    EXPECT_GE(checked, 3) << "no saturated states read";

    Workset work;
    TpState tp;
    ASSERT_EQ(tp_state(kAirComposition, 80.0, 1.0e5, tp, work), kOk);
    ASSERT_EQ(tp.phases, 2);
    const double sigma = surface_tension(tp.liquid, tp.vapour);
    EXPECT_GT(sigma, pure_surface_tension(0, 80.0));
    EXPECT_LT(sigma, pure_surface_tension(2, 80.0));
}

// Every phase the model can produce, over the ternary and the model's range
// (both density roots, metastable ones included), gets finite positive
// values from whichever method its composition selects.
TEST(ReferenceTransport, FiniteOverTheModelsRange) {
    int phases = 0;
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4 - a; ++b) {
            const double x[3] = {a / 4.0, b / 4.0, (4 - a - b) / 4.0};
            for (double T = 60.0; T <= 1000.0; T *= 1.6)
                for (double P = 1.0e3; P <= 1.1e8; P *= 10)
                    for (Phase phase : {Phase::liquid, Phase::vapour}) {
                        double rho = 0;
                        if (density(x, T, P, phase, 0, rho) != kOk) continue;
                        PhaseState st;
                        ASSERT_EQ(phase_at_density(x, T, rho, st), kOk);
                        double eta = 0, lambda = 0;
                        ASSERT_EQ(transport(st, eta, lambda), kOk);
                        EXPECT_TRUE(std::isfinite(eta) && eta > 0 && std::isfinite(lambda) && lambda > 0)
                            << x[0] << "," << x[1] << "," << x[2] << " T=" << T << " P=" << P;
                        ++phases;
                    }
        }
    EXPECT_GT(phases, 300);
}

// The residual part's third derivatives in u = ln tau, v = ln delta (what
// the conformal map's second-order steps use) against central differences
// of its second derivatives, for every fluid, near the critical point (where
// the gaussian terms count) and in the liquid and gas; the first and second
// derivatives formed beside them are the plain evaluation's, bit for bit.
TEST(ReferenceTransport, ThirdDerivativesMatchDifferences) {
    struct Case { int fluid; double tau, delta; };
    const Case cases[] = {{0, 1.0, 1.0},  {0, 1.7, 2.6}, {0, 0.5, 0.2}, {0, 1.05, 1.2},
                          {1, 1.0, 1.0},  {1, 1.6, 2.4}, {1, 0.4, 0.6}, {2, 1.0, 1.0},
                          {2, 1.9, 2.8},  {2, 0.7, 0.1}};
    const auto at = [](int fluid, double tau, double delta, ReducedThird* third) {
        TauPowers tp;
        DeltaPowers dp;
        tau_powers(tau, tp);
        delta_powers(delta, dp);
        return third ? residual(kFluids[fluid], tp, dp, *third) : residual(kFluids[fluid], tp, dp);
    };
    const double h = 1e-6;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kFluids[c.fluid].name) + " tau=" + std::to_string(c.tau) +
                     " delta=" + std::to_string(c.delta));
        ReducedThird third;
        const Reduced r = at(c.fluid, c.tau, c.delta, &third);
        const Reduced plain = at(c.fluid, c.tau, c.delta, nullptr);
        EXPECT_EQ(r.a, plain.a);
        EXPECT_EQ(r.d1, plain.d1);
        EXPECT_EQ(r.t1, plain.t1);
        EXPECT_EQ(r.d2, plain.d2);
        EXPECT_EQ(r.t2, plain.t2);
        EXPECT_EQ(r.dt, plain.dt);
        const double up = std::exp(h), down = std::exp(-h);
        const Reduced tu = at(c.fluid, c.tau * up, c.delta, nullptr);
        const Reduced td = at(c.fluid, c.tau * down, c.delta, nullptr);
        const Reduced vu = at(c.fluid, c.tau, c.delta * up, nullptr);
        const Reduced vd = at(c.fluid, c.tau, c.delta * down, nullptr);
        // D_u (delta tau a_dt) = uuv, D_u (D_vv a) = uvv, D_v (D_vv a) = vvv,
        // D_vv a = delta^2 a_dd + delta a_d
        const double uuv = (tu.dt - td.dt) / (2 * h);
        const double uvv = ((tu.d2 + tu.d1) - (td.d2 + td.d1)) / (2 * h);
        const double vvv = ((vu.d2 + vu.d1) - (vd.d2 + vd.d1)) / (2 * h);
        EXPECT_NEAR(third.uuv, uuv, 1e-7 * (1 + std::fabs(uuv)));
        EXPECT_NEAR(third.uvv, uvv, 1e-7 * (1 + std::fabs(uvv)));
        EXPECT_NEAR(third.vvv, vvv, 1e-7 * (1 + std::fabs(vvv)));
    }
}

// Leaving out the gaussian terms below exp(-kNegligibleExponent) and forming
// only the powers of tau an equation reads change nothing beyond rounding:
// the derivatives agree to 1e-14 of their size over a grid of states.
TEST(ReferenceTransport, ShortcutsOfTheEquationChangeNothing) {
    int skipped = 0;
    for (int fluid = 0; fluid < 3; ++fluid) {
        const TauNeeds needs = tau_needs(kFluids[fluid]);
        for (double tau = 0.2; tau < 2.6; tau *= 1.3)
            for (double delta = 0.05; delta < 3.5; delta *= 1.4) {
                TauPowers full, lean;
                tau_powers(tau, full);
                tau_powers(tau, needs, lean);
                DeltaPowers dp;
                delta_powers(delta, dp);
                const Reduced a = residual(kFluids[fluid], full, dp);
                const Reduced b = residual(kFluids[fluid], lean, dp);
                const Reduced c = residual(kFluids[fluid], full, dp, true, true);
                const double pa[] = {a.a, a.d1, a.t1, a.d2, a.t2, a.dt};
                const double pb[] = {b.a, b.d1, b.t1, b.d2, b.t2, b.dt};
                const double pc[] = {c.a, c.d1, c.t1, c.d2, c.t2, c.dt};
                for (int k = 0; k < 6; ++k) {
                    EXPECT_EQ(pa[k], pb[k]) << fluid << " " << tau << " " << delta << " " << k;
                    EXPECT_NEAR(pa[k], pc[k], 1e-14 * (1 + std::fabs(pa[k])))
                        << fluid << " " << tau << " " << delta << " " << k;
                }
                const GaussianTerms& g = kFluids[fluid].gaussian;
                for (int k = 0; k < g.count; ++k) {
                    const double dd = delta - g.epsilon[k], dt = tau - g.gamma[k];
                    if (g.eta[k] * dd * dd + g.beta[k] * dt * dt > kNegligibleExponent) {
                        ++skipped;
                        break;
                    }
                }
            }
    }
    EXPECT_GT(skipped, 20) << "the grid reaches no state where terms are left out";
}

// The powers of tau formed for one equation leave the rest unformed (NaN):
// read by the equation they were formed for, the same bits as the full
// table; read by an equation with higher or negative exponents, the result
// shows it instead of taking whatever the storage held. The storage is
// filled with the full table's values first, so that a stale entry would
// otherwise pass unseen.
TEST(ReferenceTransport, LeanPowersOfTauShowAReaderTheyWereNotFormedFor) {
    struct Case { int formed_for, read_by; bool covered; };
    // the needs: nitrogen high[0..8], argon high[0..12], oxygen high[0..11]
    // and the inverse powers
    const Case cases[] = {{0, 0, true},  {1, 1, true},  {2, 2, true},
                          {1, 0, true},  {2, 0, true},  {0, 1, false},
                          {0, 2, false}, {1, 2, false}, {2, 1, false}};
    for (const Case& c : cases) {
        const TauNeeds formed = tau_needs(kFluids[c.formed_for]), read = tau_needs(kFluids[c.read_by]);
        ASSERT_EQ(c.covered, formed.high >= read.high && (formed.inverse || !read.inverse))
            << c.formed_for << " " << c.read_by;
        for (double tau : {0.4, 1.0, 2.3}) {
            TauPowers full, lean;
            tau_powers(tau, full);
            lean = full;
            tau_powers(tau, formed, lean);
            DeltaPowers dp;
            delta_powers(0.8, dp);
            const Reduced a = residual(kFluids[c.read_by], full, dp);
            const Reduced b = residual(kFluids[c.read_by], lean, dp);
            const double pa[] = {a.a, a.d1, a.t1, a.d2, a.t2, a.dt};
            const double pb[] = {b.a, b.d1, b.t1, b.d2, b.t2, b.dt};
            for (int k = 0; k < 6; ++k) {
                if (c.covered)
                    EXPECT_EQ(pa[k], pb[k]) << c.formed_for << " " << c.read_by << " " << k;
                else
                    EXPECT_TRUE(std::isnan(pb[k])) << c.formed_for << " " << c.read_by << " " << k;
            }
        }
    }
}

// The conformal map: at its result nitrogen's alphar and delta alphar_delta
// are the targets, a second solve from the result stays there, and a target
// no nitrogen state near the start reaches is refused with the start kept.
TEST(ReferenceTransport, ConformalMapMeetsBothConditions) {
    struct Case { double x[3]; double T, P; Phase phase; };
    const Case cases[] = {
        {{0.7812, 0.0092, 0.2096}, 80.0, 1.0e5, Phase::liquid},
        {{0.05, 0.02, 0.93}, 90.0, 1.0e6, Phase::liquid},
        {{0.0, 0.4, 0.6}, 68.0, 5.0e5, Phase::liquid},
        {{0.0, 1.0, 0.0}, 140.0, 1.0e7, Phase::liquid},
        {{0.0, 0.0, 1.0}, 60.0, 1.0e5, Phase::liquid},
        {{0.5, 0.0, 0.5}, 200.0, 3.0e7, Phase::vapour},
        {{0.3, 0.3, 0.4}, 150.0, 5.0e6, Phase::vapour},
    };
    const PairSetTable& set = pair_table(PairSet::lemmon2000);
    for (const Case& c : cases) {
        SCOPED_TRACE("x=" + std::to_string(c.x[0]) + "," + std::to_string(c.x[1]) +
                     " T=" + std::to_string(c.T) + " P=" + std::to_string(c.P));
        const PhaseState st = phase_at(c.x, c.T, c.P, c.phase);
        double T_r, rho_r;
        reducing_state(c.x, set, T_r, rho_r);
        const double tau = T_r / c.T, delta = st.rho / rho_r;
        ASSERT_GT(delta, kConformalLow);
        Residual res;
        mixture_residual(c.x, set, tau, delta, false, res);
        TauPowers tp;
        DeltaPowers dp;
        tau_powers(tau, tp);
        delta_powers(delta, dp);
        ReducedThird third;
        const Reduced start = residual(kFluids[0], tp, dp, third);
        double tau0 = tau, delta0 = delta;
        int evaluations = 0;
        ASSERT_TRUE(conformal_state(res.r.a, res.r.d1, start, third, tau0, delta0, &evaluations));
        // third-order steps from the state of equal (tau, delta): one
        // evaluation for these (two at most)
        EXPECT_LE(evaluations, 2);
        TauPowers tp0;
        DeltaPowers dp0;
        tau_powers(tau0, tp0);
        delta_powers(delta0, dp0);
        ReducedThird third0;
        const Reduced at = residual(kFluids[0], tp0, dp0, third0);
        EXPECT_NEAR(at.a, res.r.a, 1e-13 * (1 + std::fabs(res.r.a)));
        EXPECT_NEAR(at.d1, res.r.d1, 1e-13 * (1 + std::fabs(res.r.d1)));
        double tau1 = tau0, delta1 = delta0;
        ASSERT_TRUE(conformal_state(res.r.a, res.r.d1, at, third0, tau1, delta1));
        EXPECT_NEAR(tau1 / tau0, 1.0, 1e-13);
        EXPECT_NEAR(delta1 / delta0, 1.0, 1e-13);
        // far out of reach: refused, the start kept
        double tau2 = tau, delta2 = delta;
        EXPECT_FALSE(conformal_state(res.r.a - 5.0, res.r.d1 + 20.0, start, third, tau2, delta2));
        EXPECT_EQ(tau2, tau);
        EXPECT_EQ(delta2, delta);
    }
}

// (dP/drho)_T at the critical term's reference temperature from the
// polynomials formed once agrees with the mixture model's pressure there
// (and is that exactly for a pair-set table of its own).
TEST(ReferenceTransport, SlopeAtTheReferenceTemperature) {
    struct Case { double x[3]; double T_r_over_T, rho; };
    const Case cases[] = {{{0.7812, 0.0092, 0.2096}, 0.5, 30000.0}, {{1, 0, 0}, 0.5, 15.0},
                          {{0, 0.3, 0.7}, 0.5, 12000.0},            {{0.2, 0.2, 0.6}, 0.5, 36000.0},
                          {{0.5, 0.5, 0}, 0.5, 5000.0}};
    for (PairSet pairs : {PairSet::lemmon2000, PairSet::gerg2008}) {
        const PairSetTable& set = pair_table(pairs);
        const PairSetTable copy = set;   // not one of the tables: the general path
        for (const Case& c : cases) {
            SCOPED_TRACE("x=" + std::to_string(c.x[0]) + "," + std::to_string(c.x[1]) +
                         " rho=" + std::to_string(c.rho));
            Reducing red;
            reducing(c.x, set, red);
            double T_r, rho_r;
            reducing_state(c.x, set, T_r, rho_r);
            EXPECT_EQ(T_r, red.T);
            EXPECT_EQ(rho_r, red.rho);
            const double T_ref = T_r / c.T_r_over_T;
            DeltaPowers dp;
            delta_powers(c.rho / rho_r, dp);
            const double expected = pressure(c.x, set, red, T_ref, c.rho).dP_drho;
            EXPECT_NEAR(slope_at_reference(c.x, set, T_r, dp, T_ref, c.rho), expected,
                        1e-13 * std::fabs(expected));
            EXPECT_EQ(slope_at_reference(c.x, copy, T_r, dp, T_ref, c.rho),
                      pressure(c.x, copy, red, T_ref, c.rho).dP_drho);
        }
    }
}

// Both phases of a split at once give each phase's own values bit for bit;
// phases at different temperatures and a phase that cannot be evaluated are
// handled as by the single calls.
TEST(ReferenceTransport, BothPhasesAtOnceAsEachAlone) {
    struct Case { double z[3]; double T, P; };
    const Case cases[] = {{{0.7812, 0.0092, 0.2096}, 80.0, 1.0e5},
                          {{0.1, 0.02, 0.88}, 88.0, 1.0e5},
                          {{0.5, 0.5, 0.0}, 100.0, 5.0e5},
                          {{0.0, 0.3, 0.7}, 100.75, 3.0e5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("z=" + std::to_string(c.z[0]) + "," + std::to_string(c.z[1]) +
                     " T=" + std::to_string(c.T));
        Workset work;
        TpState tp;
        ASSERT_EQ(tp_state(c.z, c.T, c.P, tp, work), kOk);
        ASSERT_EQ(tp.phases, 2);
        const Pair l = transport_of(tp.liquid), v = transport_of(tp.vapour);
        double el = 0, ll = 0, ev = 0, lv = 0;
        ASSERT_EQ(transport(tp.liquid, tp.vapour, el, ll, ev, lv), kOk);
        EXPECT_EQ(el, l.viscosity);
        EXPECT_EQ(ll, l.conductivity);
        EXPECT_EQ(ev, v.viscosity);
        EXPECT_EQ(lv, v.conductivity);
        PhaseState warmer = tp.vapour;   // not at the liquid's T: nothing shared
        warmer.T += 5;
        const Pair w = transport_of(warmer);
        ASSERT_EQ(transport(tp.liquid, warmer, el, ll, ev, lv), kOk);
        EXPECT_EQ(el, l.viscosity);
        EXPECT_EQ(ev, w.viscosity);
        EXPECT_EQ(lv, w.conductivity);
        PhaseState bad = tp.vapour;
        bad.x[0] = bad.x[1] = bad.x[2] = 0;
        EXPECT_EQ(transport(tp.liquid, bad, el, ll, ev, lv), kInvalid);
        EXPECT_EQ(el, l.viscosity);
        EXPECT_TRUE(std::isnan(ev) && std::isnan(lv));
    }
}

TEST(ReferenceTransport, RejectsInvalidArguments) {
    struct Case { int fluid; double T, rho; };
    const Case cases[] = {{-1, 300, 1}, {4, 300, 1}, {0, 0, 1}, {0, -5, 1}, {0, NAN, 1},
                          {0, INFINITY, 1}, {0, 300, -1}, {0, 300, NAN}, {3, 300, INFINITY}};
    for (const Case& c : cases) {
        TransportParts p;
        EXPECT_EQ(fluid_transport(c.fluid, c.T, c.rho, p), kInvalid)
            << c.fluid << " " << c.T << " " << c.rho;
    }
    EXPECT_TRUE(std::isnan(pure_surface_tension(3, 80)));
    EXPECT_TRUE(std::isnan(pure_surface_tension(0, -1)));
    EXPECT_EQ(pure_surface_tension(0, kTransportFluids[0].surface.T_c), 0.0);
    EXPECT_EQ(pure_surface_tension(2, 200.0), 0.0);
    PhaseState st = phase_at(kAirComposition, 300.0, 1.0e5, Phase::vapour);
    double eta = 0, lambda = 0;
    PhaseState bad = st;
    bad.T = NAN;
    EXPECT_EQ(transport(bad, eta, lambda), kInvalid);
    EXPECT_TRUE(std::isnan(eta) && std::isnan(lambda));
    bad = st;
    bad.x[0] = bad.x[1] = bad.x[2] = 0;
    EXPECT_EQ(transport(bad, eta, lambda), kInvalid);
    bad = st;
    bad.x[1] = -0.1;
    EXPECT_EQ(transport(bad, eta, lambda), kInvalid);
}

}  // namespace
