// The state at given P and enthalpy or entropy. The saturation points at P
// bound the two-phase range: below the bubble point's h (or s) the feed is
// liquid, above the dew point's vapour, and between them one Newton on
// (ln K_i, ln T, q) solves equal fugacities, the Rachford-Rice sum and the
// energy balance h = (1 - q) h_L(x) + q h_V(y) together. Its energy row: at P,
// dh_phase = cp dT + sum_i (hbar_i - h) dx_i over the normalised fractions,
// with hbar_i = h_i(ideal gas) - R T (T d ln phi_i/dT); s the same with
// sbar_i - s = (hbar_i - h)/T - (mu_i - g)/T.
#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/saturation.h"
#include "models/reference/vle.h"

namespace vorn {
namespace reference {

namespace {

constexpr int kMaxSteps = 60;

double target_scale(bool entropy, double target, double R, double T) {
    return entropy ? std::fmax(std::fabs(target), R) : std::fmax(std::fabs(target), R * T);
}

void fill_one_phase(const PhaseState& ph, Phase phase, TpState& out) {
    out = TpState();
    out.phases = 1;
    if (phase == Phase::vapour) {
        out.vapour = ph;
        out.vapour_fraction = 1;
    } else {
        out.liquid = ph;
        out.vapour_fraction = 0;
    }
}

// One phase of feed z at P: Newton in T on h (slope cp) or s (slope cp/T)
// inside the bracket [lo, hi], bisecting when a step leaves it or the
// phase's root is lost.
int one_phase(const double* z, const PairSetTable& set, double P, double target, bool entropy,
              Phase phase, double T, double lo, double hi, TpState& out) {
    double rho = 0;
    const double R = gas_constant(z);
    for (int it = 0; it < kMaxSteps; ++it) {
        const int r = density_near(z, set, T, P, phase, rho, rho);
        double next;
        if (r != kOk) {
            // no root of this phase here: beyond the branch's end, on the far
            // side of the start; halve towards the start's side
            rho = 0;
            if (phase == Phase::liquid) hi = T;
            else lo = T;
            next = 0.5 * (lo + hi);
        } else {
            PhaseState ph;
            evaluate_phase(z, set, T, rho, ph);
            const double g = (entropy ? ph.s : ph.h) - target;
            const double slope = entropy ? ph.cp / T : ph.cp;
            if (std::fabs(g) <= 1e-12 * target_scale(entropy, target, R, T)) {
                fill_one_phase(ph, phase, out);
                return kOk;
            }
            if (g < 0) lo = T;
            else hi = T;
            next = T - g / slope;
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        }
        if (hi - lo <= 1e-15 * hi) return kNotConverged;
        T = next;
    }
    return kNotConverged;
}

// Partial molar enthalpies' differences between the phases over R T:
// dh_i = -(T dln phi_i^V/dT - T dln phi_i^L/dT), the ln T column of the
// fugacity rows.
int two_phase(const EquilibriumSystem& base, double P, double target, bool entropy,
              EquilibriumPoint u, EquilibriumEval e, TpState& out) {
    EquilibriumSystem sys = base;
    sys.spec[0] = kVarLnP;
    sys.value[0] = std::log(P);
    sys.spec[1] = kVarQ;   // its row is replaced by the energy balance
    const int np = sys.present, m = np + 3;
    const double R = gas_constant(sys.z);
    for (int it = 0; it < kMaxSteps; ++it) {
        sys.value[1] = u.v[kVarQ];
        const int r = equilibrium_residuals(sys, u, e);
        if (r != kOk) return r == kInvalid ? kInvalid : kNotConverged;
        const double T = e.T, q = u.v[kVarQ];
        PhaseState L, V;
        evaluate_phase(e.x, *sys.set, T, e.rho_liquid, L);
        evaluate_phase(e.y, *sys.set, T, e.rho_vapour, V);
        const double value = entropy ? (1 - q) * L.s + q * V.s : (1 - q) * L.h + q * V.h;
        const double scale = target_scale(entropy, target, R, T);
        const int row = np + 2;
        e.F[row] = (value - target) / scale;
        for (int j = 0; j < m; ++j) e.J[row][j] = 0;
        const double cp = (1 - q) * L.cp + q * V.cp;
        e.J[row][np] = (entropy ? cp : T * cp) / scale;
        // partial molar h (s) of each phase less the phase's own:
        // hbar_i = h_i(ideal gas, T) - R T (T d ln phi_i/dT);
        // sbar_i - s = (hbar_i - h)/T - (mu_i - g)/T, with
        // mu_i/T = mu0_i(T, P0)/T + R ln(x_i phi_i P/P0)
        const double RL = gas_constant(e.x), RV = gas_constant(e.y);
        const double YL = entropy ? L.s : L.h, YV = entropy ? V.s : V.h;
        double dL[kN] = {}, dV[kN] = {}, mu0[kN] = {}, gl = 0, gv = 0;
        for (int a = 0; a < np; ++a) {
            const int c = sys.comp[a];
            const Fluid& f = kFluids[c];
            const Reduced id = ideal(f, f.T_crit / T, 1e5 / (f.R * T * f.rho_crit));
            const double hig = f.R * T * (1 + id.t1);
            dL[c] = hig - RL * T * e.T_dT_x[c] - L.h;
            dV[c] = hig - RV * T * e.T_dT_y[c] - V.h;
            if (!entropy) continue;
            mu0[c] = f.R * (id.a + 1);
            gl += e.x[c] * (RL * (std::log(e.x[c]) + e.ln_phi_x[c]) + mu0[c]);
            gv += e.y[c] * (RV * (std::log(e.y[c]) + e.ln_phi_y[c]) + mu0[c]);
        }
        if (entropy)
            for (int a = 0; a < np; ++a) {
                const int c = sys.comp[a];
                dL[c] = dL[c] / T - (RL * (std::log(e.x[c]) + e.ln_phi_x[c]) + mu0[c] - gl);
                dV[c] = dV[c] / T - (RV * (std::log(e.y[c]) + e.ln_phi_y[c]) + mu0[c] - gv);
            }
        double dq = YV - YL;
        for (int a = 0; a < np; ++a) {
            const int c = sys.comp[a];
            const double K = std::exp(u.v[c]), D = 1 - q + q * K;
            const double b = q * K / D, ck = -(K - 1) / D;
            e.J[row][a] = (-(1 - q) * b * e.x[c] * dL[c] + q * (1 - b) * e.y[c] * dV[c]) / scale;
            dq += ck * ((1 - q) * e.x[c] * dL[c] + q * e.y[c] * dV[c]);
        }
        e.J[row][np + 2] = dq / scale;
        double fmax = 0;
        for (int i = 0; i < m; ++i) fmax = std::fmax(fmax, std::fabs(e.F[i]));
        if (!std::isfinite(fmax)) return kNotConverged;
        if (identical_phases(e.x, e.y, e.rho_liquid, e.rho_vapour)) return kTrivial;
        if (fmax <= 1e-12 && it > 0) {
            out = TpState();
            out.phases = 2;
            out.vapour_fraction = q;
            out.liquid = L;
            out.vapour = V;
            return kOk;
        }
        e.density_tolerance = std::fmin(1e-4, std::fmax(1e-8, 1e-3 * fmax));
        double A[kMaxUnknowns][kMaxUnknowns], rhs[kMaxUnknowns], s[kMaxUnknowns];
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) A[i][j] = e.J[i][j];
            rhs[i] = -e.F[i];
        }
        if (!solve_linear(m, A, rhs, s)) return kNotConverged;
        double k = 1;
        for (int a = 0; a < m; ++a) {
            const double lim = a < np ? 1.0 : (a == np ? 0.05 : (a == np + 1 ? 1.0 : 0.25));
            if (std::fabs(s[a]) * k > lim) k = lim / std::fabs(s[a]);
        }
        for (int a = 0; a < m; ++a) {
            const int var = a < np ? sys.comp[a] : kVarLnT + (a - np);
            u.v[var] += k * s[a];
        }
        if (u.v[kVarQ] < 0) u.v[kVarQ] = 0;
        if (u.v[kVarQ] > 1) u.v[kVarQ] = 1;
    }
    return kNotConverged;
}

int state_at(const double* z, double P, double target, bool entropy, TpState& out,
             PairSet pairs) {
    EquilibriumSystem sys;
    const PairSetTable& set = pair_table(pairs);
    if (!setup_system(z, set, sys) || !std::isfinite(P) || !(P > 0) || !std::isfinite(target))
        return kInvalid;
    if (P > kPressureHigh) return kOutsideRange;
    const double lo = kTemperatureLow, hi = kTemperatureHigh;
    if (sys.present > 1) {
        // the ends of the two-phase range estimated from the ideal solution:
        // a target well inside goes straight to the two-phase Newton
        EquilibriumPoint ub, ud;
        ub.v[kVarLnP] = ud.v[kVarLnP] = std::log(P);
        ideal_start(sys, 0.0, true, ub);
        ideal_start(sys, 1.0, true, ud);
        const double Tb = std::exp(ub.v[kVarLnT]), Td = std::exp(ud.v[kVarLnT]);
        EquilibriumEval guess_b, guess_d;   // the feed's densities from its curves
        starting_densities(sys, ub, guess_b);
        starting_densities(sys, ud, guess_d);
        double rl = 0, rv = 0;
        if (Td > Tb &&
            density_near(sys.z, set, Tb, P, Phase::liquid, guess_b.rho_liquid, rl) == kOk &&
            density_near(sys.z, set, Td, P, Phase::vapour, guess_d.rho_vapour, rv) == kOk) {
            PhaseState L, V;
            evaluate_phase(sys.z, set, Tb, rl, L);
            evaluate_phase(sys.z, set, Td, rv, V);
            const double a = entropy ? L.s : L.h, b = entropy ? V.s : V.h;
            const double q = (target - a) / (b - a);
            if (q > 0.02 && q < 0.98) {
                EquilibriumPoint u;
                u.v[kVarLnP] = std::log(P);
                u.v[kVarLnT] = std::log(Tb + q * (Td - Tb));
                u.v[kVarQ] = q;
                for (int k = 0; k < sys.present; ++k) {
                    const int c = sys.comp[k];
                    double lp, slope;
                    vapour_pressure_estimate(c, std::exp(u.v[kVarLnT]), lp, slope);
                    u.v[c] = lp - u.v[kVarLnP];
                }
                EquilibriumEval e;
                starting_densities(sys, u, e);
                TpState found;
                if (two_phase(sys, P, target, entropy, u, e, found) == kOk &&
                    found.vapour_fraction > 0 && found.vapour_fraction < 1) {
                    out = found;
                    return kOk;
                }
            }
        }
    }
    // the saturation points at P: the two-phase range's ends
    Equilibrium bubble, dew;
    const int rb = temperature_at_vapour_fraction(sys.z, P, 0.0, bubble, pairs);
    const int rd = rb == kOk ? temperature_at_vapour_fraction(sys.z, P, 1.0, dew, pairs) : rb;
    if (rb == kInvalid || rd == kInvalid) return kInvalid;
    if (rb != kOk || rd != kOk) {
        // no saturation point at P (above the critical region, or beyond
        // the line's ends): one phase, the root the density search finds
        double rho = 0;
        const Phase phase = density_near(sys.z, set, 200.0, P, Phase::vapour, 0, rho) == kOk
                                ? Phase::vapour
                                : Phase::liquid;
        return one_phase(sys.z, set, P, target, entropy, phase, 200.0, lo, hi, out);
    }
    PhaseState Lb, Vd;
    evaluate_phase(sys.z, set, bubble.T, bubble.rho_liquid, Lb);
    evaluate_phase(sys.z, set, dew.T, dew.rho_vapour, Vd);
    const double at_bubble = entropy ? Lb.s : Lb.h, at_dew = entropy ? Vd.s : Vd.h;
    if (target <= at_bubble)
        return one_phase(sys.z, set, P, target, entropy, Phase::liquid, bubble.T, lo, bubble.T,
                         out);
    if (target >= at_dew)
        return one_phase(sys.z, set, P, target, entropy, Phase::vapour, dew.T, dew.T, hi, out);
    // two phases; a pure fluid's are at its saturation temperature
    const double q = (target - at_bubble) / (at_dew - at_bubble);
    if (sys.present == 1) {
        PhaseState V;
        evaluate_phase(sys.z, set, bubble.T, bubble.rho_vapour, V);
        const double qv = (target - at_bubble) / ((entropy ? V.s : V.h) - at_bubble);
        out = TpState();
        out.phases = 2;
        out.vapour_fraction = qv;
        out.liquid = Lb;
        out.vapour = V;
        return kOk;
    }
    // start between the ends: T and ln K interpolated at the fraction q
    EquilibriumPoint u;
    u.v[kVarLnT] = std::log(bubble.T + q * (dew.T - bubble.T));
    u.v[kVarLnP] = std::log(P);
    u.v[kVarQ] = q;
    for (int a = 0; a < sys.present; ++a) {
        const int c = sys.comp[a];
        const double kb = std::log(bubble.vapour[c] / sys.z[c]);
        const double kd = std::log(sys.z[c] / dew.liquid[c]);
        u.v[c] = kb + q * (kd - kb);
    }
    EquilibriumEval e;
    e.rho_liquid = bubble.rho_liquid + q * (dew.rho_liquid - bubble.rho_liquid);
    e.rho_vapour = bubble.rho_vapour + q * (dew.rho_vapour - bubble.rho_vapour);
    return two_phase(sys, P, target, entropy, u, e, out);
}

}  // namespace

int state_at_enthalpy(const double* z, double P, double h, TpState& out, PairSet pairs) {
    return state_at(z, P, h, false, out, pairs);
}

int state_at_entropy(const double* z, double P, double s, TpState& out, PairSet pairs) {
    return state_at(z, P, s, true, out, pairs);
}

}  // namespace reference
}  // namespace vorn
