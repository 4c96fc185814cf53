#include "models/reference/transport_mixture.h"

#include <cmath>

namespace vorn {
namespace reference {

namespace {

// Below kConformalLow (reduced density of the mixture) the equivalent state
// is the one of equal (tau, delta); above kMapHigh the conformal state; in
// between a smooth blend. At low density the two conditions of the conformal
// map become one (alphar and delta alphar_delta both tend to delta B), the
// map loses its conditioning and the residual parts it scales vanish anyway.
constexpr double kMapLow = kConformalLow;
constexpr double kMapHigh = 1.0;
constexpr int kMaxIterations = 50;
constexpr double kMaxStep = 0.1;    // in ln tau0, ln delta0
// The fluids are near-conformal: their equivalent state lies within a few
// per cent of the start. A root beyond this (in ln tau0, ln delta0) belongs
// to another branch of the equations and is refused.
constexpr double kMaxDistance = 0.25;
// Converged: a step below kStepTolerance, or one after which the error left,
// as the convergence of this step and the one before predicts it (s^4 /
// s_before^3 after two steps of third order, s^3 / s_before^2 otherwise), is
// below kPredictedTolerance (in ln tau0, ln delta0).
constexpr double kStepTolerance = 1e-8;
constexpr double kPredictedTolerance = 1e-15;

inline double smoothstep(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

// The residual viscosity and conductivity of nitrogen at the equivalent
// state of a fluid at (T, rho) of molar mass M, scaled to that fluid.
struct Scaled {
    double viscosity = 0, conductivity = 0;
};

// Nitrogen's residual parts at its reduced state (tau0, delta0).
struct ReferenceResidual {
    double T0 = 0, rho0 = 0, viscosity = 0, conductivity = 0;
};

ReferenceResidual reference_residual(double tau0, double delta0) {
    const Fluid& eos0 = kFluids[0];
    const TransportFluid& f0 = kTransportFluids[kTransportNitrogen];
    ReferenceResidual n;
    n.T0 = eos0.T_red / tau0;
    n.rho0 = delta0 * eos0.rho_red;
    residual_parts(f0, n.T0, n.rho0, n.viscosity, n.conductivity);
    return n;
}

// The factors that scale nitrogen's residual parts to a fluid of shape
// factors f = T/T0, h = rho0/rho: f^1/2 h^-2/3 times (M/M0)^1/2 for the
// viscosity and (M0/M)^1/2 for the conductivity (mass = (M/M0)^1/2).
Scaled scale_factors(double f, double h, double mass) {
    const double common = std::sqrt(f) / std::cbrt(h * h);
    Scaled s;
    s.viscosity = common * mass;
    s.conductivity = common / mass;
    return s;
}

// Nitrogen's parts scaled to a fluid at (T, rho) with (M/M0)^1/2 = mass.
Scaled scaled(const ReferenceResidual& n, double T, double rho, double mass) {
    const Scaled k = scale_factors(T / n.T0, n.rho0 / rho, mass);
    Scaled s;
    s.viscosity = n.viscosity * k.viscosity;
    s.conductivity = n.conductivity * k.conductivity;
    return s;
}

// Per component, formed once: (M_i/M0)^1/2, and the scale factors of the
// component alone at nitrogen's state of equal (tau, delta) (f = T_r,i /
// T_r,0, h = rho_r,0 / rho_r,i: what a dilute phase's correction uses).
struct ComponentScales {
    double mass[kN];
    Scaled dilute[kN];
};

const ComponentScales& component_scales() {
    static const ComponentScales kScales = [] {
        ComponentScales c;
        for (int i = 0; i < kN; ++i) {
            c.mass[i] = std::sqrt(kFluids[i].M / kFluids[0].M);
            c.dilute[i] = scale_factors(kFluids[i].T_red / kFluids[0].T_red,
                                        kFluids[0].rho_red / kFluids[i].rho_red, c.mass[i]);
        }
        return c;
    }();
    return kScales;
}

// own / mapped, 1 where the mapped value leaves no meaningful ratio.
inline double correction(double own, double mapped) {
    const double q = own / mapped;
    return std::isfinite(q) && std::fabs(mapped) > 1e-300 ? q : 1.0;
}

// The critical term's reference temperature of a mixture is T_ref(x) =
// T_r(x) times the mole-fraction mean of the fluids' T_ref / T_c. These
// ratios are one number for the fluids of the tables (2), so the mixture's
// reduced reference temperature is one constant tau, and the density
// dependence of each fluid's residual part (and of the departure function)
// there is formed once per pair-set table: (dP/drho)_T at T_ref then costs a
// weighted sum of those polynomials and one evaluation at the phase's delta.
struct ReferencePolynomials {
    bool valid = false;   // every fluid has the same ratio
    double ratio = 0;     // that ratio; tau = 1 / ratio
    // the fluids' polynomials (sources 0..kN-1) and the departure
    // function's (source kN) on one layout
    DensityCells cells;
};

ReferencePolynomials reference_polynomials(const PairSetTable& set) {
    ReferencePolynomials out;
    const double r0 = kTransportFluids[0].critical.T_ref / kTransportFluids[0].critical.T_c;
    for (int i = 1; i < kN; ++i) {
        const CriticalEnhancement& c = kTransportFluids[i].critical;
        if (c.T_ref / c.T_c != r0) return out;
    }
    static_assert(DensityCells::kSources == kN + 1, "the fluids and the departure function");
    TauPowers tp;
    tau_powers(1 / r0, tp);
    DensityPolynomial p[kN + 1];
    TauTerms tt;
    for (int i = 0; i < kN; ++i) {
        tau_terms(kFluids[i].power, tp, tt);
        add_density_polynomial(kFluids[i].power, tt, 1.0, p[i]);
        tau_terms(kFluids[i].gaussian, tp, tt);
        add_density_polynomial(kFluids[i].gaussian, tt, tp, 1.0, p[i]);
    }
    tau_terms(set.departure, tp, tt);
    add_density_polynomial(set.departure, tt, 1.0, p[kN]);
    out.valid = density_cells(p, kN + 1, out.cells);
    out.ratio = r0;
    return out;
}

// The mole-fraction mean of the fluids' T_ref / T_c, exactly the common
// ratio when they share one.
double reference_ratio(const double* x) {
    const double r0 = kTransportFluids[0].critical.T_ref / kTransportFluids[0].critical.T_c;
    double sum = 0;
    for (int i = 1; i < kN; ++i) {
        const CriticalEnhancement& c = kTransportFluids[i].critical;
        sum += x[i] * (c.T_ref / c.T_c - r0);
    }
    return r0 + sum;
}

}  // namespace

double slope_at_reference(const double* x, const PairSetTable& set, double T_r,
                          const DeltaPowers& dp, double T_ref, double rho) {
    static const ReferencePolynomials kTables[2] = {reference_polynomials(kPairSets[0]),
                                                    reference_polynomials(kPairSets[1])};
    const ReferencePolynomials* k = &set == &kPairSets[0]   ? &kTables[0]
                                    : &set == &kPairSets[1] ? &kTables[1]
                                                            : nullptr;
    if (!k || !k->valid || T_r / T_ref != 1 / k->ratio) {
        TauPowers tp;
        tau_powers(T_r / T_ref, tp);
        return pressure(x, set, tp, dp, T_ref, rho).dP_drho;
    }
    // the weighted sum of the polynomials, as the mixture's residual part
    // sums the fluids' and the departure function's (one for every pair)
    double w[kN + 1];
    for (int i = 0; i < kN; ++i) w[i] = x[i];
    w[kN] = 0;
    if (set.departure.count > 0)
        for (int i = 0; i < kN; ++i)
            for (int j = i + 1; j < kN; ++j) w[kN] += x[i] * x[j] * set.pair[pair_index(i, j)].F;
    double a, d1, d2;
    evaluate_density_cells(k->cells, w, dp, a, d1, d2);
    return gas_constant(x) * T_ref * (1 + 2 * d1 + d2);
}

bool conformal_state(double A, double D, const Reduced& start, const ReducedThird& start_third,
                     double& tau0, double& delta0, int* evaluations) {
    const Fluid& eos0 = kFluids[0];
    // ln tau0, ln delta0 within kMaxDistance of the start: tau0, delta0 within
    // these factors of it
    constexpr double kFar = 1.2840254166877414, kNear = 1 / kFar;   // exp(0.25)
    static_assert(kMaxDistance == 0.25, "kFar is exp(kMaxDistance)");
    const double tau_low = tau0 * kNear, tau_high = tau0 * kFar;
    const double delta_low = delta0 * kNear, delta_high = delta0 * kFar;
    // what nitrogen's terms read of the powers of tau, found once
    static const TauNeeds kNeeds = tau_needs(eos0);
    double tau = tau0, delta = delta0;
    Reduced r = start;
    ReducedThird third = start_third;
    double before = 0;         // the size of the step before
    bool before_cubic = false;   // and whether it had the second-order term
    for (int it = 0; it < kMaxIterations; ++it) {
        if (it > 0) {
            TauPowers tp;
            DeltaPowers dp;
            tau_powers(tau, kNeeds, tp);
            delta_powers(delta, dp);
            r = residual(eos0, tp, dp, third, true);
            if (evaluations) ++*evaluations;
        }
        // F = (alphar - A, delta alphar_delta - D) in u = ln tau, v = ln delta:
        // its Jacobian and the second derivatives (Hessians) of both parts
        const double F1 = r.a - A, F2 = r.d1 - D;
        const double J11 = r.t1, J12 = r.d1, J21 = r.dt, J22 = r.d1 + r.d2;
        const double det = J11 * J22 - J12 * J21;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        const double inv = 1 / det;
        const auto solve = [&](double b1, double b2, double& x1, double& x2) {
            x1 = (b1 * J22 - J12 * b2) * inv;
            x2 = (J11 * b2 - J21 * b1) * inv;
        };
        double du, dv;
        solve(-F1, -F2, du, dv);
        double big = std::fmax(std::fabs(du), std::fabs(dv));
        bool cubic = false;
        if (big > kMaxStep) {
            du *= kMaxStep / big;
            dv *= kMaxStep / big;
            big = kMaxStep;
        } else {
            // the second-order term of F along the Newton step, taken off
            // (Chebyshev's step: the error left is of third order)
            const double H1 = (r.t2 + r.t1) * du * du + 2 * r.dt * du * dv + (r.d2 + r.d1) * dv * dv;
            const double H2 = third.uuv * du * du + 2 * third.uvv * du * dv + third.vvv * dv * dv;
            double cu, cv;
            solve(-0.5 * H1, -0.5 * H2, cu, cv);
            if (std::fmax(std::fabs(cu), std::fabs(cv)) < 0.5 * big) {
                du += cu;
                dv += cv;
                big = std::fmax(std::fabs(du), std::fabs(dv));
                cubic = true;
            }
        }
        // exp(du) to third order (the steps that decide the result are far
        // smaller than those where the difference shows)
        tau *= 1 + du * (1 + du / 2 * (1 + du / 3));
        delta *= 1 + dv * (1 + dv / 2 * (1 + dv / 3));
        if (!(tau >= tau_low && tau <= tau_high && delta >= delta_low && delta <= delta_high))
            return false;
        if (big < kStepTolerance) {
            tau0 = tau;
            delta0 = delta;
            return true;
        }
        // the error left after this step, as the step before and this one
        // show the convergence: big (big / before)^3 after steps of third
        // order, big (big / before)^2 otherwise
        if (it > 0 && big < before) {
            const double q = big / before;
            const double left = cubic && before_cubic ? big * q * q * q : big * q * q;
            if (left < kPredictedTolerance) {
                tau0 = tau;
                delta0 = delta;
                return true;
            }
        }
        before = big;
        before_cubic = cubic;
    }
    return false;
}

void equivalent_state(const Reduced& r, const Reduced& nitrogen, const ReducedThird& third,
                      double tau, double delta, double& tau0, double& delta0) {
    tau0 = tau;
    delta0 = delta;
    if (delta <= kMapLow) return;
    double t = tau, d = delta;
    if (!conformal_state(r.a, r.d1, nitrogen, third, t, d)) return;
    const double s = smoothstep((delta - kMapLow) / (kMapHigh - kMapLow));
    if (s == 1) {
        tau0 = t;
        delta0 = d;
        return;
    }
    tau0 = tau * std::pow(t / tau, s);
    delta0 = delta * std::pow(d / delta, s);
}

void dilute_gas(double T, DiluteGas& out) {
    out.T = T;
    for (int i = 0; i < kN; ++i) {
        out.viscosity[i] = dilute_viscosity(kTransportFluids[i], T);
        out.conductivity[i] = dilute_conductivity(kTransportFluids[i], T, out.viscosity[i]);
        out.root[i] = std::sqrt(out.viscosity[i]);
    }
}

int mixture_transport(const double* x, const PhaseState& state, const PairSetTable& set,
                      TransportParts& out, const DiluteGas* dilute) {
    out = TransportParts();
    const double T = state.T, rho = state.rho;
    if (!std::isfinite(T) || !(T > 0) || !std::isfinite(rho) || rho < 0) return kInvalid;

    // dilute gas: Wilke's rule for the viscosity, the same weights for the
    // conductivity (Wassiljewa's form with Mason and Saxena's weights)
    DiluteGas own;
    if (!dilute || dilute->T != T) {
        dilute_gas(T, own);
        dilute = &own;
    }
    const double* eta0 = dilute->viscosity;
    const double* lambda0 = dilute->conductivity;
    // Wilke's factors of the masses, formed once
    struct MassFactors {
        double quarter[kN][kN];   // (M_j / M_i)^(1/4)
        double weight[kN][kN];    // 1 / sqrt(8 (1 + M_i / M_j))
    };
    static const MassFactors kMass = [] {
        MassFactors m;
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j) {
                const double Mi = kFluids[i].M, Mj = kFluids[j].M;
                m.quarter[i][j] = std::sqrt(std::sqrt(Mj / Mi));
                m.weight[i][j] = 1 / std::sqrt(8 * (1 + Mi / Mj));
            }
        return m;
    }();
    const double* root = dilute->root;
    for (int i = 0; i < kN; ++i) {
        if (x[i] == 0) continue;
        double denominator = 0;
        for (int j = 0; j < kN; ++j) {
            if (x[j] == 0) continue;
            const double a = 1 + root[i] / root[j] * kMass.quarter[i][j];
            denominator += x[j] * a * a * kMass.weight[i][j];
        }
        out.viscosity_dilute += x[i] * eta0[i] / denominator;
        out.conductivity_dilute += x[i] * lambda0[i] / denominator;
    }
    if (rho == 0) return kOk;

    // residual parts: nitrogen's at the mixture's equivalent state, corrected
    // by each component's own correlation against the same mapping of that
    // component alone at the mixture's reduced state. Every map starts from
    // the state of equal (tau, delta), where the component residual parts
    // (nitrogen's among them) are formed once; below kMapLow every
    // equivalent state is that state and no residual part is needed.
    double T_r, rho_r;
    reducing_state(x, set, T_r, rho_r);
    const double tau = T_r / T, delta = rho / rho_r;
    DeltaPowers dp;
    delta_powers(delta, dp);
    const bool dense = delta > kMapLow;
    Reduced pure[kN];
    Reduced nitrogen;   // nitrogen's residual part at (tau, delta)
    ReducedThird third;
    Residual res;
    if (dense) {
        TauPowers tp;
        tau_powers(tau, tp);
        nitrogen = residual(kFluids[0], tp, dp, third, true);
        pure[0] = nitrogen;
        // the maps' targets read alphar and delta alphar_delta alone
        for (int i = 1; i < kN; ++i)
            if (x[i] != 0) pure[i] = residual(kFluids[i], tp, dp, false, true);
        mixture_residual(x, set, tp, dp, pure, false, res, false);
    }
    // nitrogen's residual parts at the equivalent state of a fluid of
    // residual part r (where it is (tau, delta): shared by every fluid)
    const ReferenceResidual at_start = dense ? ReferenceResidual() : reference_residual(tau, delta);
    const auto reference_at = [&](const Reduced& r) {
        if (!dense) return at_start;
        double tau0, delta0;
        equivalent_state(r, nitrogen, third, tau, delta, tau0, delta0);
        return reference_residual(tau0, delta0);
    };
    const ComponentScales& scales = component_scales();
    const Scaled mixed =
        scaled(reference_at(res.r), T, rho, std::sqrt(molar_mass(x) / kFluids[0].M));
    double psi_eta = x[0], psi_lambda = x[0];
    for (int i = 1; i < kN; ++i) {
        if (x[i] == 0) continue;
        const Fluid& eos = kFluids[i];
        const double Ti = eos.T_red / tau, rhoi = delta * eos.rho_red;
        Scaled mapped;
        if (dense) {
            mapped = scaled(reference_at(pure[i]), Ti, rhoi, scales.mass[i]);
        } else {
            mapped.viscosity = at_start.viscosity * scales.dilute[i].viscosity;
            mapped.conductivity = at_start.conductivity * scales.dilute[i].conductivity;
        }
        const TransportFluid& f = kTransportFluids[i];
        double own_eta, own_lambda;
        residual_parts(f, Ti, rhoi, own_eta, own_lambda);
        psi_eta += x[i] * correction(own_eta, mapped.viscosity);
        psi_lambda += x[i] * correction(own_lambda, mapped.conductivity);
    }
    out.viscosity_residual = mixed.viscosity * psi_eta;
    out.conductivity_residual = mixed.conductivity * psi_lambda;

    // critical enhancement with the mixture's own heat capacities and
    // compressibility; its lengths and reference temperature mixed linearly
    CriticalEnhancement c = kTransportFluids[0].critical;
    double inverse_qD = 0, xi0 = 0, Gamma = 0, pc = 0;
    for (int i = 0; i < kN; ++i) {
        const CriticalEnhancement& ci = kTransportFluids[i].critical;
        inverse_qD += x[i] / ci.q_D;
        xi0 += x[i] * ci.xi0;
        Gamma += x[i] * ci.Gamma;
        pc += x[i] * ci.p_c;
    }
    c.q_D = 1 / inverse_qD;
    c.xi0 = xi0;
    c.Gamma = Gamma;
    c.T_c = T_r;
    c.rho_c = rho_r;
    c.p_c = pc;
    c.T_ref = T_r * reference_ratio(x);
    CriticalInputs in;
    in.cp = state.cp;
    in.cv = state.cv;
    in.dP_drho = state.dP_drho_T;
    in.dP_drho_ref = slope_at_reference(x, set, T_r, dp, c.T_ref, rho);
    out.conductivity_critical = critical_enhancement(c, T, rho, out.viscosity(), in);
    return kOk;
}

}  // namespace reference
}  // namespace vorn
