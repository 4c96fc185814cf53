/*
 * Computes viscosity and thermal conductivity of a phase from its temperature, density and
 * composition. A phase takes one of three routes: a pure fluid's own correlation when one mole
 * fraction is exactly 1, the pseudo-pure air correlation near air's composition, or the mixture
 * method, with a weighted sum of the last two in between. Within a single fluid the order matters:
 * the dilute viscosity feeds the dilute conductivity, and the total viscosity feeds the critical
 * enhancement. Failures travel as return codes, with the outputs left at NaN.
 */
#include "models/reference/transport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "models/reference/helmholtz.h"
#include "models/reference/phase.h"
#include "models/reference/transport_mixture.h"

namespace vorn {
namespace reference {

namespace {

constexpr double kPi = 3.141592653589793;

// Takes ln tau so that a fractional power tau^t costs one exponential; no terms give 0.
double sum_terms(const TransportTerms& c, double log_tau, double delta) {
    // delta^k for the small non-negative integer exponents of the
    // correlations, by successive products
    constexpr int kMaxPower = 16;
    int max_d = 0;
    // The exponents l count as well as d, because power() reads the same table for both and
    // entries above max_d are never set.
    for (int k = 0; k < c.count; ++k) max_d = std::max(max_d, std::max(c.d[k], c.l[k]));
    double p[kMaxPower + 1];
    p[0] = 1;
    for (int k = 1; k <= max_d && k <= kMaxPower; ++k) p[k] = p[k - 1] * delta;
    const auto power = [&](int d) {
        // Beyond the table the product continues from its last entry: d = 18 is p[16] times delta
        // twice.
        if (d <= kMaxPower) return p[d];
        double r = p[kMaxPower];
        for (int k = kMaxPower; k < d; ++k) r *= delta;
        return r;
    };
    // Indexed by l itself, so a term with g set needs l from 0 to kMaxTransportTerms.
    double e[kMaxTransportTerms + 1];   // exp(-delta^l) by l, formed once
    int formed = 0;                     // bit l: e[l] formed
    double sum = 0;
    for (int k = 0; k < c.count; ++k) {
        // tau^0 is 1: no exponential for it
        const double tau_t = c.t[k] == 0 ? 1.0 : std::exp(c.t[k] * log_tau);
        double term = c.n[k] * tau_t * power(c.d[k]);
        if (c.g[k]) {
            const int l = c.l[k];
            if (!(formed >> l & 1)) {
                e[l] = std::exp(-power(l));
                formed |= 1 << l;
            }
            term *= e[l];
        }
        sum += term;
    }
    return sum;
}

// The powers of tau for the residual part of eos: the power table when its
// exponents are eighths, otherwise tau and ln tau alone are read.
void powers_of_tau(const Fluid& eos, double tau, TauPowers& tp) {
    // Gaussian terms need the full table too. The choice depends on eos alone, so refilling the
    // same tp at another tau for one fluid takes the same branch.
    if (eos.power.eighths || eos.gaussian.count > 0) {
        tau_powers(tau, tp);
    } else {
        tp.tau = tau;
        tp.log_tau = std::log(tau);
    }
}

// Zero density is allowed and means the dilute gas; NaN fails through isfinite.
bool valid_state(double T, double rho) {
    return std::isfinite(T) && T > 0 && std::isfinite(rho) && rho >= 0;
}

}  // namespace

// Omega is summed as a polynomial in ln T*; at T = epsilon_k the logarithm is 0 and Omega is
// exp(a[0]).
double dilute_viscosity(const TransportFluid& f, double T) {
    const DiluteViscosity& c = f.dilute_viscosity;
    const double lnT = std::log(T / c.epsilon_k);
    double s = 0, p = 1;
    for (int k = 0; k < c.count; ++k) {
        s += c.a[k] * p;
        p *= lnT;
    }
    return c.C * std::sqrt(c.M_g * T) / (c.sigma_nm * c.sigma_nm * std::exp(s));
}

double residual_viscosity(const TransportFluid& f, double T, double rho) {
    return sum_terms(f.residual_viscosity, std::log(f.viscosity_T_red / T),
                     rho / f.viscosity_rho_red);
}

double dilute_conductivity(const TransportFluid& f, double T, double eta0) {
    const DiluteConductivity& c = f.dilute_conductivity;
    const double log_tau = std::log(f.T_red / T);
    // N[0] multiplies the viscosity in uPa s, so 1.8e-5 Pa s enters as 18; t[0] is not read.
    double l = c.N[0] * (eta0 * 1e6);
    for (int k = 1; k < c.count; ++k) l += c.N[k] * std::exp(c.t[k] * log_tau);
    return l;
}

double residual_conductivity(const TransportFluid& f, double T, double rho) {
    return sum_terms(f.residual_conductivity, std::log(f.T_red / T), rho / f.rho_red);
}

void residual_parts(const TransportFluid& f, double T, double rho, double& viscosity,
                    double& conductivity) {
    const double log_tau = std::log(f.T_red / T);
    // the viscosity's own reducing temperature is usually the equation's
    const double log_tau_eta =
        f.viscosity_T_red == f.T_red ? log_tau : std::log(f.viscosity_T_red / T);
    viscosity = sum_terms(f.residual_viscosity, log_tau_eta, rho / f.viscosity_rho_red);
    conductivity = sum_terms(f.residual_conductivity, log_tau, rho / f.rho_red);
}

double critical_enhancement(const CriticalEnhancement& c, double T, double rho, double eta,
                            const CriticalInputs& in) {
    // Written as negated comparisons so that NaN also returns 0, along with states where the
    // pressure slope is zero or negative.
    if (!(rho > 0) || !(in.dP_drho > 0) || !(in.dP_drho_ref > 0)) return 0;
    const double scale = c.p_c * rho / (c.rho_c * c.rho_c);
    const double X = scale / in.dP_drho;
    const double X_ref = scale / in.dP_drho_ref * c.T_ref / T;
    // A difference at or below zero would give pow a negative base or make xi zero, which is
    // divided by below. At T = T_ref the two terms cancel and the enhancement ends here.
    if (X - X_ref < 10 * DBL_EPSILON) return 0;
    const double xi = c.xi0 * std::pow((X - X_ref) / c.Gamma, c.nu / c.gamma);
    const double qx = c.q_D * xi;
    const double delta = rho / c.rho_c;
    const double omega =
        2 / kPi * ((in.cp - in.cv) / in.cp * std::atan(qx) + in.cv / in.cp * qx);
    const double omega0 = 2 / kPi * (1 - std::exp(-1 / (1 / qx + qx * qx / (3 * delta * delta))));
    return rho * in.cp * c.R0 * c.k_B * T / (6 * kPi * eta * xi) * (omega - omega0);
}

// One set of density powers serves both temperatures, since the reference slope is taken at the
// same rho.
CriticalInputs critical_inputs(const Fluid& eos, const CriticalEnhancement& c, double T,
                               double rho) {
    CriticalInputs in;
    DeltaPowers dp;
    delta_powers(rho / eos.rho_red, dp);
    TauPowers tp;
    const double tau = eos.T_red / T;
    powers_of_tau(eos, tau, tp);
    const Reduced r = residual(eos, tp, dp);
    const Reduced id = ideal(eos, tau, dp.delta);
    // With no residual part A = B = 1, which leaves the ideal-gas cp = cv + R and slope RT. Where
    // B reaches 0 cp diverges, but dP_drho is then 0 and critical_enhancement returns before using
    // cp.
    const double A = 1 + r.d1 - r.dt, B = 1 + 2 * r.d1 + r.d2;
    in.cv = -eos.R * (id.t2 + r.t2);
    in.cp = in.cv + eos.R * A * A / B;
    in.dP_drho = eos.R * T * B;
    // Overwrites tp, so r must already be formed.
    powers_of_tau(eos, eos.T_red / c.T_ref, tp);
    const Reduced ref = residual(eos, tp, dp, false);   // a, d1, d2 alone
    in.dP_drho_ref = eos.R * c.T_ref * (1 + 2 * ref.d1 + ref.d2);
    return in;
}

int fluid_transport(int fluid, double T, double rho, TransportParts& out) {
    out = TransportParts();
    // The index is checked before it reaches the tables; on failure out holds zeros, not NaN.
    if (fluid < 0 || fluid > kTransportAir || !valid_state(T, rho)) return kInvalid;
    const TransportFluid& f = kTransportFluids[fluid];
    const Fluid& eos = fluid == kTransportAir ? kAirPseudoPure : kFluids[fluid];
    out.viscosity_dilute = dilute_viscosity(f, T);
    out.conductivity_dilute = dilute_conductivity(f, T, out.viscosity_dilute);
    residual_parts(f, T, rho, out.viscosity_residual, out.conductivity_residual);
    // Both viscosity parts must be set by now, as out.viscosity() adds them. At zero density the
    // equation of state is not evaluated and the critical part stays 0.
    if (rho > 0)
        out.conductivity_critical = critical_enhancement(f.critical, T, rho, out.viscosity(),
                                                         critical_inputs(eos, f.critical, T, rho));
    return kOk;
}

namespace {

// 3t^2 - 2t^3 on [0, 1]: 0 and 1 with zero slope at the ends.
inline double smoothstep(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}

}  // namespace

namespace {

int phase_transport(const PhaseState& state, double& viscosity, double& conductivity,
                    PairSet pairs, const DiluteGas* dilute) {
    // Set first, so each early failure return below leaves NaN.
    viscosity = conductivity = NAN;
    double x[kComponents];
    if (!valid_state(state.T, state.rho) || !normalise(state.x, x)) return kInvalid;
    for (int i = 0; i < kComponents; ++i)
        if (x[i] == 1) {
            TransportParts p;
            const int rc = fluid_transport(i, state.T, state.rho, p);
            viscosity = p.viscosity();
            conductivity = p.conductivity();
            return rc;
        }
    double distance = 0;
    for (int i = 0; i < kComponents; ++i)
        distance = std::fmax(distance, std::fabs(x[i] - kAirComposition[i]));
    // A distance of 0.001 gives weight 1, 0.0055 gives t = 0.5 and weight 0.5, and 0.01 gives 0.
    const double w_air =
        smoothstep((kAirBlendEnd - distance) / (kAirBlendEnd - kAirTolerance));
    double eta = 0, lambda = 0;
    if (w_air > 0) {
        TransportParts p;
        // The return code can be ignored: the state passed the same check above and the index is
        // valid.
        fluid_transport(kTransportAir, state.T, state.rho, p);
        eta = w_air * p.viscosity();
        lambda = w_air * p.conductivity();
    }
    if (w_air < 1) {
        TransportParts p;
        const int rc = mixture_transport(x, state, pair_table(pairs), p, dilute);
        // The air share already in eta and lambda is dropped, because the outputs are assigned
        // after both routes succeed.
        if (rc != kOk) return rc;
        eta += (1 - w_air) * p.viscosity();
        lambda += (1 - w_air) * p.conductivity();
    }
    viscosity = eta;
    conductivity = lambda;
    return kOk;
}

}  // namespace

int transport(const PhaseState& state, double& viscosity, double& conductivity, PairSet pairs) {
    return phase_transport(state, viscosity, conductivity, pairs, nullptr);
}

int transport(const PhaseState& liquid, const PhaseState& vapour, double& liquid_viscosity,
              double& liquid_conductivity, double& vapour_viscosity, double& vapour_conductivity,
              PairSet pairs) {
    DiluteGas dilute;
    // Density 0 always passes, so this tests the temperature alone. When the temperatures differ,
    // each phase gets a null pointer and the mixture method forms its own dilute values.
    const bool shared = liquid.T == vapour.T && valid_state(liquid.T, 0);
    if (shared) dilute_gas(liquid.T, dilute);
    const DiluteGas* d = shared ? &dilute : nullptr;
    const int rc_l = phase_transport(liquid, liquid_viscosity, liquid_conductivity, pairs, d);
    if (rc_l != kOk) liquid_viscosity = liquid_conductivity = NAN;
    // The vapour is evaluated even after the liquid failed, so its values remain usable.
    const int rc_v = phase_transport(vapour, vapour_viscosity, vapour_conductivity, pairs, d);
    if (rc_v != kOk) vapour_viscosity = vapour_conductivity = NAN;
    return rc_l != kOk ? rc_l : rc_v;
}

}  // namespace reference
}  // namespace vorn
