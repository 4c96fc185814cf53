#include "models/reference/transport_mixture.h"

#include <cmath>

namespace vorn {
namespace reference {

namespace {

// Below kMapLow (reduced density of the mixture) the equivalent state is the
// one of equal (tau, delta); above kMapHigh the conformal state; in between a
// smooth blend. At low density the two conditions of the conformal map
// become one (alphar and delta alphar_delta both tend to delta B), the map
// loses its conditioning and the residual parts it scales vanish anyway.
constexpr double kMapLow = 0.3;
constexpr double kMapHigh = 1.0;
constexpr int kMaxIterations = 50;
constexpr double kMaxStep = 0.1;    // in ln tau0, ln delta0
// The fluids are near-conformal: their equivalent state lies within a few
// per cent of the start. A root beyond this (in ln tau0, ln delta0) belongs
// to another branch of the equations and is refused.
constexpr double kMaxDistance = 0.25;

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

Scaled reference_residual(const Reduced& r, double tau, double delta, double T, double rho,
                          double M) {
    double tau0, delta0;
    equivalent_state(r, tau, delta, tau0, delta0);
    const Fluid& eos0 = kFluids[0];
    const TransportFluid& f0 = kTransportFluids[kTransportNitrogen];
    const double T0 = eos0.T_red / tau0, rho0 = delta0 * eos0.rho_red;
    const double f = T / T0, h = rho0 / rho;
    const double common = std::sqrt(f) / std::cbrt(h * h);
    const double mass = std::sqrt(M / eos0.M);
    Scaled s;
    s.viscosity = residual_viscosity(f0, T0, rho0) * common * mass;
    s.conductivity = residual_conductivity(f0, T0, rho0) * common / mass;
    return s;
}

// own / mapped, 1 where the mapped value leaves no meaningful ratio.
inline double correction(double own, double mapped) {
    const double q = own / mapped;
    return std::isfinite(q) && std::fabs(mapped) > 1e-300 ? q : 1.0;
}

}  // namespace

bool conformal_state(double A, double D, double& tau0, double& delta0) {
    const Fluid& eos0 = kFluids[0];
    const double u_start = std::log(tau0), v_start = std::log(delta0);
    double u = u_start, v = v_start;
    for (int it = 0; it < kMaxIterations; ++it) {
        TauPowers tp;
        DeltaPowers dp;
        tau_powers(std::exp(u), tp);
        delta_powers(std::exp(v), dp);
        const Reduced r = residual(eos0, tp, dp);
        const double F1 = r.a - A, F2 = r.d1 - D;
        // d/d ln tau and d/d ln delta of (alphar, delta alphar_delta)
        const double J11 = r.t1, J12 = r.d1, J21 = r.dt, J22 = r.d1 + r.d2;
        const double det = J11 * J22 - J12 * J21;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        double du = -(F1 * J22 - J12 * F2) / det;
        double dv = -(J11 * F2 - J21 * F1) / det;
        const double big = std::fmax(std::fabs(du), std::fabs(dv));
        if (big > kMaxStep) {
            du *= kMaxStep / big;
            dv *= kMaxStep / big;
        }
        u += du;
        v += dv;
        if (std::fabs(u - u_start) > kMaxDistance || std::fabs(v - v_start) > kMaxDistance)
            return false;
        // quadratic convergence: after a step of 1e-8 the error is ~1e-16
        if (big < 1e-8) {
            tau0 = std::exp(u);
            delta0 = std::exp(v);
            return true;
        }
    }
    return false;
}

void equivalent_state(const Reduced& r, double tau, double delta, double& tau0, double& delta0) {
    tau0 = tau;
    delta0 = delta;
    if (delta <= kMapLow) return;
    double t = tau, d = delta;
    if (!conformal_state(r.a, r.d1, t, d)) return;
    const double s = smoothstep((delta - kMapLow) / (kMapHigh - kMapLow));
    if (s == 1) {
        tau0 = t;
        delta0 = d;
        return;
    }
    tau0 = tau * std::pow(t / tau, s);
    delta0 = delta * std::pow(d / delta, s);
}

int mixture_transport(const double* x, const PhaseState& state, const PairSetTable& set,
                      TransportParts& out) {
    out = TransportParts();
    const double T = state.T, rho = state.rho;
    if (!std::isfinite(T) || !(T > 0) || !std::isfinite(rho) || rho < 0) return kInvalid;

    // dilute gas: Wilke's rule for the viscosity, the same weights for the
    // conductivity (Wassiljewa's form with Mason and Saxena's weights)
    double eta0[kN] = {}, lambda0[kN] = {};
    for (int i = 0; i < kN; ++i) {
        if (x[i] == 0) continue;
        eta0[i] = dilute_viscosity(kTransportFluids[i], T);
        lambda0[i] = dilute_conductivity(kTransportFluids[i], T, eta0[i]);
    }
    for (int i = 0; i < kN; ++i) {
        if (x[i] == 0) continue;
        double denominator = 0;
        for (int j = 0; j < kN; ++j) {
            if (x[j] == 0) continue;
            const double Mi = kFluids[i].M, Mj = kFluids[j].M;
            const double a = 1 + std::sqrt(eta0[i] / eta0[j]) * std::sqrt(std::sqrt(Mj / Mi));
            denominator += x[j] * a * a / std::sqrt(8 * (1 + Mi / Mj));
        }
        out.viscosity_dilute += x[i] * eta0[i] / denominator;
        out.conductivity_dilute += x[i] * lambda0[i] / denominator;
    }
    if (rho == 0) return kOk;

    // residual parts: nitrogen's at the mixture's equivalent state, corrected
    // by each component's own correlation against the same mapping of that
    // component alone at the mixture's reduced state
    Reducing red;
    reducing(x, set, red);
    const double tau = red.T / T, delta = rho / red.rho;
    Residual res;
    mixture_residual(x, set, tau, delta, false, res);
    const Scaled mixed = reference_residual(res.r, tau, delta, T, rho, molar_mass(x));
    double psi_eta = x[0], psi_lambda = x[0];
    TauPowers tp;
    DeltaPowers dp;
    tau_powers(tau, tp);
    delta_powers(delta, dp);
    for (int i = 1; i < kN; ++i) {
        if (x[i] == 0) continue;
        const Fluid& eos = kFluids[i];
        const double Ti = eos.T_red / tau, rhoi = delta * eos.rho_red;
        const Scaled mapped = reference_residual(residual(eos, tp, dp), tau, delta, Ti, rhoi, eos.M);
        const TransportFluid& f = kTransportFluids[i];
        psi_eta += x[i] * correction(residual_viscosity(f, Ti, rhoi), mapped.viscosity);
        psi_lambda += x[i] * correction(residual_conductivity(f, Ti, rhoi), mapped.conductivity);
    }
    out.viscosity_residual = mixed.viscosity * psi_eta;
    out.conductivity_residual = mixed.conductivity * psi_lambda;

    // critical enhancement with the mixture's own heat capacities and
    // compressibility; its lengths and reference temperature mixed linearly
    CriticalEnhancement c = kTransportFluids[0].critical;
    double inverse_qD = 0, xi0 = 0, Gamma = 0, ref_ratio = 0, pc = 0;
    for (int i = 0; i < kN; ++i) {
        const CriticalEnhancement& ci = kTransportFluids[i].critical;
        inverse_qD += x[i] / ci.q_D;
        xi0 += x[i] * ci.xi0;
        Gamma += x[i] * ci.Gamma;
        ref_ratio += x[i] * (ci.T_ref / ci.T_c);
        pc += x[i] * ci.p_c;
    }
    c.q_D = 1 / inverse_qD;
    c.xi0 = xi0;
    c.Gamma = Gamma;
    c.T_c = red.T;
    c.rho_c = red.rho;
    c.p_c = pc;
    c.T_ref = red.T * ref_ratio;
    CriticalInputs in;
    in.cp = state.cp;
    in.cv = state.cv;
    in.dP_drho = state.dP_drho_T;
    in.dP_drho_ref = pressure(x, set, red, c.T_ref, rho).dP_drho;
    out.conductivity_critical = critical_enhancement(c, T, rho, out.viscosity(), in);
    return kOk;
}

}  // namespace reference
}  // namespace vorn
