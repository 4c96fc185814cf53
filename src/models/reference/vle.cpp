#include "models/reference/saturation.h"

#include <cmath>

#include "models/reference/vle.h"
#include "models/reference/mixture.h"
#include "models/reference/phase.h"

namespace vorn {
namespace reference {

// ---------------------------------------------------------------------------
// Starting values: the fluids' ancillary curves
// ---------------------------------------------------------------------------

double ancillary_value(const Ancillary& a, double T) {
    const double theta = 1 - T / a.T_r;
    double S = 0;
    for (int k = 0; k < a.count; ++k) S += a.n[k] * std::pow(theta, a.t[k]);
    if (!a.exp_form) return a.reducing * (1 + S);
    const double f = a.tau_r ? a.T_r / T : 1.0;
    return a.reducing * std::exp(f * S);
}

void vapour_pressure_estimate(int c, double T, double& ln_p, double& slope) {
    const Fluid& f = kFluids[c];
    const Ancillary& a = f.p_sat;
    if (T < a.T_r) {
        double theta = 1 - T / a.T_r;
        if (theta < 1e-9) theta = 1e-9;
        double S = 0, S1 = 0;
        for (int k = 0; k < a.count; ++k) {
            const double p = std::pow(theta, a.t[k]);
            S += a.n[k] * p;
            S1 += a.n[k] * a.t[k] * p / theta;
        }
        const double g = a.tau_r ? a.T_r / T : 1.0;
        ln_p = std::log(a.reducing) + g * S;
        slope = (a.tau_r ? -g * S : 0.0) - g * S1 * T / a.T_r;
    } else {
        // beyond the critical temperature: the corresponding-states line
        const double A = 5.373 * (1 + f.acentric);
        ln_p = std::log(f.P_crit) + A * (1 - f.T_crit / T);
        slope = A * f.T_crit / T;
    }
}

// ---------------------------------------------------------------------------
// Pure fluids: equal pressure and Gibbs energy in the two reduced densities
// ---------------------------------------------------------------------------

namespace {

constexpr int kPureIterations = 60;

// J = delta (1 + delta ar_delta) = P/(rho_r R T) and
// K = delta ar_delta + ar + ln delta = (g - g0(T))/(R T) + const; both
// have the same slope up to 1/delta: K_delta = J_delta / delta.
struct PureTerms {
    double J, K, J_d, h_res;   // h_res = tau ar_tau + delta ar_delta
};

PureTerms pure_terms(const Fluid& f, const TauPowers& tp, double delta) {
    DeltaPowers dp;
    delta_powers(delta, dp);
    const Reduced r = residual(f, tp, dp);
    PureTerms t;
    t.J = delta * (1 + r.d1);
    t.K = r.d1 + r.a + std::log(delta);
    t.J_d = 1 + 2 * r.d1 + r.d2;
    t.h_res = r.t1 + r.d1;
    return t;
}

// Newton in (delta_L, delta_V) at T from the given start.
int pure_at_temperature(int c, double T, double& dL, double& dV, double& P, double& dP_dT,
                        int& iterations) {
    const Fluid& f = kFluids[c];
    TauPowers tp;
    tau_powers(f.T_red / T, tp);
    for (int it = 0; it < kPureIterations; ++it) {
        const PureTerms L = pure_terms(f, tp, dL), V = pure_terms(f, tp, dV);
        const double F1 = L.J - V.J, F2 = L.K - V.K;
        const double a = L.J_d, b = -V.J_d, cc = L.J_d / dL, d = -V.J_d / dV;
        const double det = a * d - b * cc;
        iterations = it + 1;
        // at the level of rounding (the last digits of J and K): done
        if (std::fabs(F1) <= 4e-16 * std::fabs(L.J) &&
            std::fabs(F2) <= 4e-16 * (std::fabs(L.K) + 1))
            break;
        if (!(L.J_d > 0) || !(V.J_d > 0) || !(det != 0) || !std::isfinite(det))
            return kNotConverged;
        double sL = -(F1 * d - b * F2) / det, sV = -(a * F2 - cc * F1) / det;
        // keep both densities positive and on their own side
        double scale = 1;
        if (dL + sL < 0.5 * dL) scale = std::fmin(scale, -0.5 * dL / sL);
        if (dV + sV < 0.5 * dV) scale = std::fmin(scale, -0.5 * dV / sV);
        if (dV + sV > 0.5 * (dV + dL) && sV > 0) scale = std::fmin(scale, 0.5 * (dL - dV) / sV);
        sL *= scale;
        sV *= scale;
        dL += sL;
        dV += sV;
        if (std::fabs(sL) <= 1e-14 * dL && std::fabs(sV) <= 1e-14 * dV) break;
        if (it + 1 == kPureIterations) return kNotConverged;
    }
    const PureTerms L = pure_terms(f, tp, dL), V = pure_terms(f, tp, dV);
    const double RT = f.R * T;
    P = 0.5 * (L.J + V.J) * f.rho_red * RT;
    if (std::fabs(dL - dV) <= 2e-2 * dL) return kTrivial;
    // Clapeyron: dP/dT = (h_V - h_L) / (T (v_V - v_L)); the ideal parts cancel
    const double dh = RT * (V.h_res - L.h_res);
    const double dv = (1 / dV - 1 / dL) / f.rho_red;
    dP_dT = dh / (T * dv);
    return kOk;
}

bool pure_valid(int c) { return c >= 0 && c < kN; }

}  // namespace

int saturation_pure_at_temperature(int c, double T, PureSaturation& out) {
    if (!pure_valid(c) || !std::isfinite(T)) return kInvalid;
    const Fluid& f = kFluids[c];
    if (T < f.T_triple - 1e-9 || T >= f.T_crit) return kOutsideRange;
    double dL = ancillary_value(f.rho_liquid, T) / f.rho_red;
    double dV = ancillary_value(f.rho_vapour, T) / f.rho_red;
    double P = 0, slope = 0;
    int iterations = 0;
    const int r = pure_at_temperature(c, T, dL, dV, P, slope, iterations);
    if (r != kOk) return r;
    out.T = T;
    out.P = P;
    out.rho_liquid = dL * f.rho_red;
    out.rho_vapour = dV * f.rho_red;
    out.iterations = iterations;
    return kOk;
}

int saturation_pure_at_pressure(int c, double P, PureSaturation& out) {
    if (!pure_valid(c) || !std::isfinite(P) || !(P > 0)) return kInvalid;
    const Fluid& f = kFluids[c];
    // the ancillary curve inverted for the start: Newton in ln T
    double lnT = std::log(0.5 * (f.T_triple + f.T_crit));
    const double lo = std::log(f.T_triple), hi = std::log(f.T_crit);
    for (int it = 0; it < 30; ++it) {
        double lp, slope;
        vapour_pressure_estimate(c, std::exp(lnT), lp, slope);
        const double step = -(lp - std::log(P)) / slope;
        lnT = std::fmin(std::fmax(lnT + step, lo), hi - 1e-6);
        if (std::fabs(step) < 1e-12) break;
    }
    double T = std::exp(lnT);
    double dL = ancillary_value(f.rho_liquid, T) / f.rho_red;
    double dV = ancillary_value(f.rho_vapour, T) / f.rho_red;
    int total = 0;
    for (int it = 0; it < 40; ++it) {
        double Ps = 0, slope = 0;
        int iterations = 0;
        const int r = pure_at_temperature(c, T, dL, dV, Ps, slope, iterations);
        total += iterations;
        if (r != kOk) return r;
        // Newton in T on ln P_sat(T) = ln P, the slope from Clapeyron
        const double step = -(std::log(Ps) - std::log(P)) * Ps / slope;
        if (std::fabs(step) <= 2e-14 * T || std::fabs(Ps - P) <= 1e-14 * P) {
            out.T = T;
            out.P = Ps;
            out.rho_liquid = dL * f.rho_red;
            out.rho_vapour = dV * f.rho_red;
            out.iterations = total;
            return kOk;
        }
        double next = T + step;
        if (next >= f.T_crit) next = 0.5 * (T + f.T_crit);
        if (next < f.T_triple - 5) return kOutsideRange;
        // the densities of the last point start the next
        T = next;
    }
    return kNotConverged;
}

// ---------------------------------------------------------------------------
// Mixtures: Newton on (ln K_i, ln T, ln P, q) with two of them specified
// ---------------------------------------------------------------------------

int density_near(const double* x, const PairSetTable& set, double T, double P, Phase phase,
                 double guess, double& rho, double tolerance) {
    Reducing red;
    reducing(x, set, red);
    DensitySearch search;
    density_search(x, set, red, T, search);
    return density_near(search, red, T, P, phase, guess, rho, tolerance);
}

int density_near(const DensitySearch& search, const Reducing& red, double T, double P,
                 Phase phase, double guess, double& rho, double tolerance) {
    if (guess > 0) {
        double r = guess;
        for (int it = 0; it < 12; ++it) {
            const Pressure p = pressure(search, r);
            if (!(p.dP_drho > 0) || (phase == Phase::vapour && !(p.P > 0))) break;
            const double step = phase == Phase::vapour
                                    ? -std::log(p.P / P) * p.P / (r * p.dP_drho)
                                    : -(p.P - P) / (r * p.dP_drho);
            // from below the vapour branch is climbed safely in bounded
            // steps; a liquid start that far off is not trusted
            if (!(std::fabs(step) < 0.3)) {
                if (phase != Phase::vapour || !(step > 0)) break;
                r *= std::exp(0.3);
                continue;
            }
            r *= std::exp(step);
            // Newton's error after a step s is of order s^2
            if (std::fabs(step) < tolerance) {
                rho = r;
                return kOk;
            }
        }
    }
    return solve_density(search, red, T, P, phase, 0.0, rho);
}

constexpr int kMaxNewton = 60;

bool solve_linear(int n, double (*A)[kMaxUnknowns], double* b, double* s) {
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        if (!(std::fabs(A[p][k]) > 0) || !std::isfinite(A[p][k])) return false;
        if (p != k) {
            for (int j = 0; j < n; ++j) {
                const double t = A[k][j];
                A[k][j] = A[p][j];
                A[p][j] = t;
            }
            const double t = b[k];
            b[k] = b[p];
            b[p] = t;
        }
        for (int i = k + 1; i < n; ++i) {
            const double m = A[i][k] / A[k][k];
            if (m == 0) continue;
            for (int j = k; j < n; ++j) A[i][j] -= m * A[k][j];
            b[i] -= m * b[k];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double v = b[i];
        for (int j = i + 1; j < n; ++j) v -= A[i][j] * s[j];
        s[i] = v / A[i][i];
        if (!std::isfinite(s[i])) return false;
    }
    return true;
}

int equilibrium_residuals(const EquilibriumSystem& sys, const EquilibriumPoint& u,
                          EquilibriumEval& e) {
    const int np = sys.present;
    const double T = std::exp(u.v[kVarLnT]), P = std::exp(u.v[kVarLnP]), b = u.v[kVarQ];
    double x[kN] = {0, 0, 0}, y[kN] = {0, 0, 0}, K[kN], D[kN];
    double Sx = 0, Sy = 0;
    for (int a = 0; a < np; ++a) {
        const int c = sys.comp[a];
        K[c] = std::exp(u.v[c]);
        D[c] = 1 - b + b * K[c];
        if (!(D[c] > 0)) return kNotConverged;
        x[c] = sys.z[c] / D[c];
        y[c] = K[c] * x[c];
        Sx += x[c];
        Sy += y[c];
    }
    double xh[kN], yh[kN];
    for (int c = 0; c < kN; ++c) {
        xh[c] = x[c] / Sx;
        yh[c] = y[c] / Sy;
    }
    const PairSetTable& set = *sys.set;
    const Phase px = sys.swapped ? Phase::vapour : Phase::liquid;
    const Phase py = sys.swapped ? Phase::liquid : Phase::vapour;
    // each phase's reducing state and density polynomial at T formed once:
    // the root's Newton steps evaluate the polynomial, the fugacities reuse
    // its powers of tau
    Reducing rx, ry;
    reducing(xh, set, rx);
    reducing(yh, set, ry);
    DensitySearch sx, sy;
    density_search(xh, set, rx, T, sx);
    density_search(yh, set, ry, T, sy);
    int r = density_near(sx, rx, T, P, px, e.rho_liquid, e.rho_liquid, e.density_tolerance);
    if (r != kOk) return r;
    r = density_near(sy, ry, T, P, py, e.rho_vapour, e.rho_vapour, e.density_tolerance);
    if (r != kOk) return r;
    Fugacity fl, fv;
    fugacity(xh, set, rx, sx.tp, T, e.rho_liquid, true, fl);
    fugacity(yh, set, ry, sy.tp, T, e.rho_vapour, true, fv);
    // ln phi = (ln phi + ln Z) - ln Z with Z = P/(rho R T) at the given P: the
    // liquid's Z from its density alone is 1 + delta ar_delta, a difference of
    // nearly equal numbers at low pressure
    const double zl = std::log(fl.Z) - std::log(P / (e.rho_liquid * gas_constant(xh) * T));
    const double zv = std::log(fv.Z) - std::log(P / (e.rho_vapour * gas_constant(yh) * T));
    for (int c = 0; c < kN; ++c) {
        fl.ln_phi[c] += zl;
        fv.ln_phi[c] += zv;
    }
    const int m = np + 3;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) e.J[i][j] = 0;
    // columns: 0..np-1 ln K of the present components, then ln T, ln P, q
    const int cT = np, cP = np + 1, cQ = np + 2;
    double rr_q = 0;
    for (int a = 0; a < np; ++a) {
        const int c = sys.comp[a];
        const double bk = b * K[c] / D[c], ck = -(K[c] - 1) / D[c];
        e.F[a] = u.v[c] + fv.ln_phi[c] - fl.ln_phi[c];
        double dq = 0;
        for (int k = 0; k < np; ++k) {
            const int ck2 = sys.comp[k];
            const double bkk = b * K[ck2] / D[ck2], ckk = -(K[ck2] - 1) / D[ck2];
            e.J[a][k] = (a == k ? 1.0 : 0.0) + yh[ck2] * fv.dn[c][ck2] * (1 - bkk) +
                        xh[ck2] * fl.dn[c][ck2] * bkk;
            dq += ckk * (yh[ck2] * fv.dn[c][ck2] - xh[ck2] * fl.dn[c][ck2]);
        }
        e.J[a][cT] = fv.T_dT[c] - fl.T_dT[c];
        e.J[a][cP] = fv.P_dP[c] - fl.P_dP[c];
        e.J[a][cQ] = dq;
        e.J[np][a] = y[c] * (1 - bk) + x[c] * bk;
        rr_q -= sys.z[c] * ck * ck;
    }
    e.F[np] = Sy - Sx;
    e.J[np][cQ] = rr_q;
    for (int s = 0; s < 2; ++s) {
        const int var = sys.spec[s];
        int col = -1;
        if (var < kN) {
            for (int a = 0; a < np; ++a)
                if (sys.comp[a] == var) col = a;
        } else {
            col = np + (var - kVarLnT);
        }
        if (col < 0) return kInvalid;
        e.F[np + 1 + s] = u.v[var] - sys.value[s];
        e.J[np + 1 + s][col] = 1;
    }
    for (int c = 0; c < kN; ++c) {
        e.x[c] = xh[c];
        e.y[c] = yh[c];
        e.ln_phi_x[c] = fl.ln_phi[c];
        e.ln_phi_y[c] = fv.ln_phi[c];
        e.T_dT_x[c] = fl.T_dT[c];
        e.T_dT_y[c] = fv.T_dT[c];
    }
    e.T = T;
    e.P = P;
    return kOk;
}

bool identical_phases(const double* x, const double* y, double rho_liquid, double rho_vapour) {
    double dx = 0;
    for (int c = 0; c < kN; ++c) dx = std::fmax(dx, std::fabs(x[c] - y[c]));
    return std::fabs(rho_liquid - rho_vapour) <= 2e-2 * std::fmax(rho_liquid, rho_vapour) &&
           dx <= 1e-3;
}

int equilibrium_newton(const EquilibriumSystem& sys, EquilibriumPoint& u, EquilibriumEval& e,
                       int& iterations) {
    const int np = sys.present, m = np + 3;
    iterations = 0;
    for (int it = 0; it < kMaxNewton; ++it) {
        int r = equilibrium_residuals(sys, u, e);
        if (r != kOk) {
            // the last step left a phase's branch: back along it by halves
            bool recovered = false;
            if (it > 0) {
                for (int h = 0; h < 6 && !recovered; ++h) {
                    for (int a = 0; a < m; ++a) {
                        const int var = a < np ? sys.comp[a] : kVarLnT + (a - np);
                        e.step[a] *= 0.5;
                        u.v[var] -= e.step[a];
                    }
                    recovered = equilibrium_residuals(sys, u, e) == kOk;
                }
            }
            if (!recovered) return r == kInvalid ? kInvalid : kNotConverged;
        }
        double fmax = 0;
        for (int i = 0; i < m; ++i) fmax = std::fmax(fmax, std::fabs(e.F[i]));
        if (!std::isfinite(fmax)) return kNotConverged;
        if (sys.stop_when_identical && identical_phases(e.x, e.y, e.rho_liquid, e.rho_vapour))
            return kTrivial;
        if (fmax <= 1e-12 && it > 0) return kOk;
        // the next point's densities as close as its residuals need (the
        // residuals themselves tell: a loose density shows in them)
        e.density_tolerance = std::fmin(1e-4, std::fmax(1e-8, 1e-3 * fmax));
        double A[kMaxUnknowns][kMaxUnknowns], b[kMaxUnknowns], s[kMaxUnknowns];
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) A[i][j] = e.J[i][j];
            b[i] = -e.F[i];
        }
        if (!solve_linear(m, A, b, s)) return kNotConverged;
        // bound the step: ln K and ln P by 1, ln T by 0.05, q by 0.25
        double scale = 1;
        for (int a = 0; a < m; ++a) {
            const double lim =
                sys.step_bound * (a < np ? 1.0 : (a == np ? 0.05 : (a == np + 1 ? 1.0 : 0.25)));
            if (std::fabs(s[a]) * scale > lim) scale = lim / std::fabs(s[a]);
        }
        for (int a = 0; a < m; ++a) {
            const int var = a < np ? sys.comp[a] : kVarLnT + (a - np);
            e.step[a] = scale * s[a];
            u.v[var] += e.step[a];
        }
        ++iterations;
    }
    return kNotConverged;
}

bool setup_system(const double* z, const PairSetTable& set, EquilibriumSystem& sys) {
    if (!normalise(z, sys.z)) return false;
    sys.present = 0;
    for (int c = 0; c < kN; ++c)
        if (sys.z[c] > 0) sys.comp[sys.present++] = c;
    sys.set = &set;
    return true;
}

// ---------------------------------------------------------------------------
// Ideal-solution starting values: K_i = p_sat,i(T) / P, with
// g = sum z (K - 1) / (1 - q + q K) = 0 solved for ln T (P given) or ln P
// ---------------------------------------------------------------------------

namespace {

// ln p_sat of the components at T: the ancillary curves (accurate: false,
// the corresponding-states line, cheaper, for a first solve) and slopes.
void vapour_pressures(const EquilibriumSystem& sys, double T, bool accurate, double* lp,
                      double* slope) {
    for (int a = 0; a < sys.present; ++a) {
        const int c = sys.comp[a];
        if (accurate) {
            vapour_pressure_estimate(c, T, lp[c], slope[c]);
        } else {
            const Fluid& f = kFluids[c];
            const double A = 5.373 * (1 + f.acentric);
            lp[c] = std::log(f.P_crit) + A * (1 - f.T_crit / T);
            slope[c] = A * f.T_crit / T;
        }
    }
}

// Newton with bisection on g(v) = sum z (K - 1)/(1 - q + q K) = 0 in v = ln T
// or ln P, inside [lo, hi], to |step| < tol; lp: ln p_sat at the v returned
// (the last one evaluated).
double ideal_solve(const EquilibriumSystem& sys, double q, bool solve_T, bool accurate,
                   double lnT, double lnP, double lo, double hi, double tol, double* lp) {
    double slope[kN] = {};
    if (!solve_T) vapour_pressures(sys, std::exp(lnT), accurate, lp, slope);
    double v = solve_T ? lnT : lnP;
    for (int it = 0; it < 60; ++it) {
        if (solve_T) vapour_pressures(sys, std::exp(v), accurate, lp, slope);
        const double lP = solve_T ? lnP : v;
        double g = 0, dg = 0;
        for (int a = 0; a < sys.present; ++a) {
            const int c = sys.comp[a];
            const double K = std::exp(lp[c] - lP), D = 1 - q + q * K;
            g += sys.z[c] * (K - 1) / D;
            const double dK = solve_T ? K * slope[c] : -K;   // dK/dv
            dg += sys.z[c] * dK / (D * D);
        }
        // g increases with T and decreases with P
        if (solve_T ? g < 0 : g > 0) lo = v;
        else hi = v;
        double next = v - g / dg;
        if (!(next > lo && next < hi) || !std::isfinite(next)) next = 0.5 * (lo + hi);
        if (std::fabs(next - v) < tol) break;
        v = next;
    }
    return v;
}

}  // namespace

void ideal_start(const EquilibriumSystem& sys, double q, bool solve_T, EquilibriumPoint& u) {
    double lnT = u.v[kVarLnT], lnP = u.v[kVarLnP];
    double lp[kN] = {};
    if (solve_T) {
        // the corresponding-states line first (no powers), then the curves
        const double lo = std::log(40.0), hi = std::log(400.0);
        lnT = ideal_solve(sys, q, true, false, std::log(90.0), lnP, lo, hi, 1e-3, lp);
        lnT = ideal_solve(sys, q, true, true, lnT, lnP, lo, hi, 1e-6, lp);
    } else {
        lnP = ideal_solve(sys, q, false, true, lnT, std::log(1e5), std::log(1e-2), std::log(1e9),
                          1e-6, lp);
    }
    u.v[kVarLnT] = lnT;
    u.v[kVarLnP] = lnP;
    u.v[kVarQ] = q;
    for (int a = 0; a < sys.present; ++a) u.v[sys.comp[a]] = lp[sys.comp[a]] - lnP;
}

// Starting densities for the first Newton step, of the phases' estimated
// compositions: the liquid's from the components' saturated-liquid curves
// (molar volumes added; a component above its critical temperature at 5 K
// below it), the vapour's the ideal gas, below its root on the vapour branch.
void starting_densities(const EquilibriumSystem& sys, const EquilibriumPoint& u,
                        EquilibriumEval& e) {
    const double T = std::exp(u.v[kVarLnT]), P = std::exp(u.v[kVarLnP]), q = u.v[kVarQ];
    double x[kN] = {0, 0, 0}, y[kN] = {0, 0, 0}, Sx = 0, Sy = 0;
    for (int a = 0; a < sys.present; ++a) {
        const int c = sys.comp[a];
        const double K = std::exp(u.v[c]);
        x[c] = sys.z[c] / (1 - q + q * K);
        y[c] = K * x[c];
        Sx += x[c];
        Sy += y[c];
    }
    double v = 0;
    for (int a = 0; a < sys.present; ++a) {
        const int c = sys.comp[a];
        const double Tc = std::fmin(T, kFluids[c].T_crit - 5);
        v += x[c] / Sx / ancillary_value(kFluids[c].rho_liquid, Tc);
    }
    for (int c = 0; c < kN; ++c) y[c] /= Sy;
    e.rho_liquid = 1 / v;
    e.rho_vapour = P / (gas_constant(y) * T);
}

namespace {

void fill_equilibrium(const EquilibriumEval& e, double q, int iterations, Equilibrium& out) {
    out.T = e.T;
    out.P = e.P;
    out.q = q;
    for (int c = 0; c < kN; ++c) {
        out.liquid[c] = e.x[c];
        out.vapour[c] = e.y[c];
    }
    out.rho_liquid = e.rho_liquid;
    out.rho_vapour = e.rho_vapour;
    out.iterations = iterations;
}

void fill_pure(const EquilibriumSystem& sys, const PureSaturation& p, double q, Equilibrium& out) {
    out.T = p.T;
    out.P = p.P;
    out.q = q;
    for (int c = 0; c < kN; ++c) out.liquid[c] = out.vapour[c] = sys.z[c];
    out.rho_liquid = p.rho_liquid;
    out.rho_vapour = p.rho_vapour;
    out.iterations = p.iterations;
}

int at_vapour_fraction(const double* z, double value, double q, bool solve_T, Equilibrium& out,
                       PairSet pairs) {
    EquilibriumSystem sys;
    if (!setup_system(z, pair_table(pairs), sys) || !std::isfinite(value) || !(value > 0) ||
        !(q >= 0 && q <= 1))
        return kInvalid;
    if (solve_T && value > kPressureHigh) return kOutsideRange;
    if (!solve_T && (value < kTemperatureLow || value > kTemperatureHigh)) return kOutsideRange;
    if (sys.present == 1) {
        PureSaturation p;
        const int r = solve_T ? saturation_pure_at_pressure(sys.comp[0], value, p)
                              : saturation_pure_at_temperature(sys.comp[0], value, p);
        if (r != kOk) return r;
        fill_pure(sys, p, q, out);
        return kOk;
    }
    EquilibriumPoint u;
    if (solve_T) u.v[kVarLnP] = std::log(value);
    else u.v[kVarLnT] = std::log(value);
    ideal_start(sys, q, solve_T, u);
    sys.spec[0] = solve_T ? kVarLnP : kVarLnT;
    sys.value[0] = std::log(value);
    sys.spec[1] = kVarQ;
    sys.value[1] = q;
    EquilibriumEval e;
    starting_densities(sys, u, e);
    int iterations = 0;
    int r = equilibrium_newton(sys, u, e, iterations);
    if (r != kOk && r != kInvalid) {
        // near the critical region the ideal-solution start can fall outside
        // Newton's reach: start where it does not (the temperature 15 K
        // lower, or the pressure halved) and march to the value asked for,
        // each point starting the next
        const double target = std::log(value);
        const double from = solve_T ? target - std::log(2.0) : target - std::log(1.15);
        EquilibriumPoint w;
        w.v[solve_T ? kVarLnP : kVarLnT] = from;
        ideal_start(sys, q, solve_T, w);
        EquilibriumSystem along = sys;
        along.value[0] = from;
        EquilibriumEval f;
        int total = 0, more = 0;
        r = equilibrium_newton(along, w, f, more);
        total += more;
        double at = from, step = (target - from) / 4;
        for (int k = 0; k < 40 && r == kOk && at != target; ++k) {
            const EquilibriumPoint saved = w;
            const EquilibriumEval saved_eval = f;
            const double next = std::fabs(target - at) <= std::fabs(step) * 1.0001 ? target : at + step;
            along.value[0] = next;
            w.v[along.spec[0]] = next;
            r = equilibrium_newton(along, w, f, more);
            total += more;
            if (r == kOk) {
                at = next;
                step *= 1.5;
            } else if (std::fabs(step) > 1e-4 * std::fabs(target - from)) {
                w = saved;
                f = saved_eval;
                step *= 0.25;
                r = kOk;
            }
        }
        if (r == kOk && at != target) r = kNotConverged;
        e = f;
        iterations = total;
    }
    if (r != kOk) return r;
    // the phase that the liquid root was asked for came out the lighter: the
    // point lies beyond the critical point, on the branch of the other phase
    if (!(e.rho_liquid > e.rho_vapour)) return kNotConverged;
    if (!solve_T && (e.T < kTemperatureLow || e.T > kTemperatureHigh)) return kOutsideRange;
    fill_equilibrium(e, q, iterations, out);
    return kOk;
}

}  // namespace

int temperature_at_vapour_fraction(const double* z, double P, double q, Equilibrium& out,
                                   PairSet pairs) {
    return at_vapour_fraction(z, P, q, true, out, pairs);
}

int pressure_at_vapour_fraction(const double* z, double T, double q, Equilibrium& out,
                                PairSet pairs) {
    return at_vapour_fraction(z, T, q, false, out, pairs);
}

}  // namespace reference
}  // namespace vorn
