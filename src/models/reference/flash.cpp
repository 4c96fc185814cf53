// The equilibrium state at (T, P, z): the stable density root, the
// tangent-plane stability test of that phase, and where it splits,
// successive substitution on the K-values followed by Newton's method on the
// vapour mole numbers to equal fugacities.
#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

namespace {

constexpr double kFugacityTolerance = 1e-12;   // max |ln f_i^V - ln f_i^L| of a split

// One phase of composition x at (T, P): its density root and fugacity coefficients.
struct PhaseFugacity {
    double rho = 0;
    Phase phase = Phase::vapour;   // the root found (the other one where none of the asked phase)
    Fugacity f;
};

int phase_fugacity(const double* x, const PairSetTable& set, double T, double P, Phase want,
                   bool slopes, PhaseFugacity& out) {
    Reducing red;
    reducing(x, set, red);
    double rho = 0;
    int rc = solve_density(x, set, red, T, P, want, rho);
    Phase got = want;
    if (rc != kOk) {
        got = want == Phase::vapour ? Phase::liquid : Phase::vapour;
        rc = solve_density(x, set, red, T, P, got, rho);
        if (rc != kOk) return rc;
    }
    out.rho = rho;
    out.phase = got;
    fugacity(x, set, T, rho, slopes, out.f);
    return kOk;
}

double dot(const double* a, const double* b) {
    double s = 0;
    for (int i = 0; i < kN; ++i) s += a[i] * b[i];
    return s;
}

// Rachford-Rice: sum z_i (K_i - 1)/(1 + beta (K_i - 1)) = 0 for beta between
// the poles (a negative flash is allowed; the caller judges the result).
double rachford_rice(const double* z, const double* K, const bool* active, double beta) {
    double kmin = 1e300, kmax = -1e300;
    for (int i = 0; i < kN; ++i) {
        if (!active[i]) continue;
        kmin = std::fmin(kmin, K[i]);
        kmax = std::fmax(kmax, K[i]);
    }
    if (!(kmax > 1) || !(kmin < 1)) return kmax > 1 ? 2.0 : -1.0;   // every K on one side of 1
    double lo = 1 / (1 - kmax), hi = 1 / (1 - kmin);
    const double span = hi - lo;
    lo += 1e-14 * span;
    hi -= 1e-14 * span;
    if (!(beta > lo && beta < hi)) beta = 0.5 * (lo + hi);
    for (int it = 0; it < 100; ++it) {
        double g = 0, dg = 0;
        for (int i = 0; i < kN; ++i) {
            if (!active[i]) continue;
            const double c = K[i] - 1, d = 1 + beta * c;
            g += z[i] * c / d;
            dg -= z[i] * c * c / (d * d);
        }
        if (g > 0) lo = beta; else hi = beta;   // g decreases with beta
        double next = beta - g / dg;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - beta) <= 1e-15 * (1 + std::fabs(beta))) return next;
        beta = next;
    }
    return beta;
}

// Solves A s = b for n <= 3 unknowns (Gaussian elimination, partial pivoting).
bool solve_linear(int n, double A[kN][kN], double* b, double* s) {
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
        if (!(std::fabs(A[p][c]) > 0)) return false;
        if (p != c) {
            for (int k = 0; k < n; ++k) std::swap(A[c][k], A[p][k]);
            std::swap(b[c], b[p]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double m = A[r][c] / A[c][c];
            for (int k = c; k < n; ++k) A[r][k] -= m * A[c][k];
            b[r] -= m * b[c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double v = b[r];
        for (int k = r + 1; k < n; ++k) v -= A[r][k] * s[k];
        s[r] = v / A[r][r];
    }
    return true;
}

// Tangent-plane distance of trial phases against the feed (d_i = ln z_i +
// ln phi_i(z)), each trial by successive substitution from its start. The
// most negative modified distance tm = 1 - sum W and its composition; a
// trial that returns to the feed's composition counts as stable.
struct Stability {
    bool unstable = false;
    double tm = 0;
    double w[kN] = {};
    Phase phase = Phase::vapour;
};

void stability(const double* z, const bool* active, const double* d, const double* K_wilson,
               const PairSetTable& set, double T, double P, Stability& out) {
    out = Stability();
    for (int trial = 0; trial < 2; ++trial) {
        const Phase phase = trial == 0 ? Phase::vapour : Phase::liquid;
        double W[kN] = {}, y[kN] = {};
        for (int i = 0; i < kN; ++i)
            if (active[i]) W[i] = trial == 0 ? z[i] * K_wilson[i] : z[i] / K_wilson[i];
        double tm = 0;
        bool trivial = false;
        for (int it = 0; it < 200; ++it) {
            double sum = 0;
            for (int i = 0; i < kN; ++i) sum += W[i];
            for (int i = 0; i < kN; ++i) y[i] = W[i] / sum;
            PhaseFugacity pf;
            if (phase_fugacity(y, set, T, P, phase, false, pf) != kOk) break;
            double change = 0, distance = 0;
            for (int i = 0; i < kN; ++i) {
                if (!active[i]) continue;
                const double lnW = d[i] - pf.f.ln_phi[i];
                change = std::fmax(change, std::fabs(lnW - std::log(W[i])));
                W[i] = std::exp(lnW);
                distance += (y[i] - z[i]) * (y[i] - z[i]);
            }
            sum = 0;
            for (int i = 0; i < kN; ++i) sum += W[i];
            tm = 1 - sum;
            if (distance < 1e-10) {   // back at the feed
                trivial = true;
                break;
            }
            if (change < 1e-10) break;
        }
        if (!trivial && tm < -1e-10 && tm < out.tm) {
            out.unstable = true;
            out.tm = tm;
            out.phase = phase;
            double sum = 0;
            for (int i = 0; i < kN; ++i) sum += W[i];
            for (int i = 0; i < kN; ++i) out.w[i] = W[i] / sum;
        }
    }
}

struct Split {
    double beta = 0;
    double x[kN] = {}, y[kN] = {};
    double rho_l = 0, rho_v = 0;
};

// Two phases from starting K-values: kOk with the split, kTrivial when the
// phases became identical, kNotConverged otherwise (or one phase: beta
// outside (0, 1), reported as kNoRoot to the caller, which keeps the feed).
int split(const double* z, const bool* active, int n_active, double* K, const PairSetTable& set,
          double T, double P, Split& out) {
    double beta = 0.5;
    PhaseFugacity L, V;
    double lnK[kN] = {};
    for (int i = 0; i < kN; ++i) lnK[i] = active[i] ? std::log(K[i]) : 0;
    // successive substitution, accelerated every fifth step by the dominant
    // eigenvalue of the iteration (its geometric extrapolation)
    double prev[kN] = {};
    bool newton = false;
    for (int it = 0; it < 300 && !newton; ++it) {
        for (int i = 0; i < kN; ++i) K[i] = active[i] ? std::exp(lnK[i]) : 1;
        beta = rachford_rice(z, K, active, beta);
        if (beta == 2.0 || beta == -1.0) return kNoRoot;   // every K on one side of 1
        const bool inside = beta > 0 && beta < 1;
        for (int i = 0; i < kN; ++i) {
            out.x[i] = active[i] ? z[i] / (1 + beta * (K[i] - 1)) : 0;
            out.y[i] = K[i] * out.x[i];
        }
        double sx = 0, sy = 0;
        for (int i = 0; i < kN; ++i) {
            sx += out.x[i];
            sy += out.y[i];
        }
        for (int i = 0; i < kN; ++i) {
            out.x[i] /= sx;
            out.y[i] /= sy;
        }
        if (phase_fugacity(out.x, set, T, P, Phase::liquid, false, L) != kOk) return kNotConverged;
        if (phase_fugacity(out.y, set, T, P, Phase::vapour, false, V) != kOk) return kNotConverged;
        double change = 0, size = 0;
        double next[kN] = {};
        for (int i = 0; i < kN; ++i) {
            if (!active[i]) continue;
            next[i] = L.f.ln_phi[i] - V.f.ln_phi[i];
            change = std::fmax(change, std::fabs(next[i] - lnK[i]));
            size = std::fmax(size, std::fabs(next[i]));
        }
        if (size < 1e-4) return kTrivial;
        // a negative flash (beta outside (0, 1)) may pass on the way; one
        // that settles there is a feed of one phase
        if (change < 1e-6 && inside) newton = true;
        if (change < 1e-10 && !inside) return kNoRoot;
        if (it % 5 == 4 && !newton) {
            // lambda = (d_k . d_k-1)/(d_k-1 . d_k-1); lnK += d_k lambda/(1 - lambda)
            double dk[kN] = {}, dk1[kN] = {};
            for (int i = 0; i < kN; ++i) {
                if (!active[i]) continue;
                dk[i] = next[i] - lnK[i];
                dk1[i] = lnK[i] - prev[i];
            }
            const double lambda = dot(dk, dk1) / dot(dk1, dk1);
            if (lambda > 0 && lambda < 0.98)
                for (int i = 0; i < kN; ++i)
                    if (active[i]) next[i] += dk[i] * lambda / (1 - lambda);
        }
        for (int i = 0; i < kN; ++i) {
            prev[i] = lnK[i];
            if (active[i]) lnK[i] = next[i];
        }
    }
    if (!newton) return kNotConverged;

    // Newton on the vapour mole numbers v_i (per mole of feed):
    // g_i = ln(y_i phi_i^V) - ln(x_i phi_i^L), symmetric Jacobian
    // dg_i/dv_j = (delta_ij/y_i - 1 + n dln phi_i^V/dn_j)/V + (delta_ij/x_i - 1 + n dln phi_i^L/dn_j)/L.
    int idx[kN], m = 0;
    for (int i = 0; i < kN; ++i)
        if (active[i]) idx[m++] = i;
    (void)n_active;
    double v[kN] = {};
    for (int i = 0; i < kN; ++i) v[i] = beta * out.y[i];
    for (int it = 0; it < 50; ++it) {
        double Vt = 0;
        for (int i = 0; i < kN; ++i) Vt += v[i];
        const double Lt = 1 - Vt;
        for (int i = 0; i < kN; ++i) {
            out.y[i] = active[i] ? v[i] / Vt : 0;
            out.x[i] = active[i] ? (z[i] - v[i]) / Lt : 0;
        }
        if (phase_fugacity(out.x, set, T, P, Phase::liquid, true, L) != kOk) return kNotConverged;
        if (phase_fugacity(out.y, set, T, P, Phase::vapour, true, V) != kOk) return kNotConverged;
        double g[kN], A[kN][kN], s[kN];
        double worst = 0;
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            g[a] = std::log(out.y[i]) + V.f.ln_phi[i] - std::log(out.x[i]) - L.f.ln_phi[i];
            worst = std::fmax(worst, std::fabs(g[a]));
            for (int b = 0; b < m; ++b) {
                const int j = idx[b];
                const double e = i == j ? 1.0 : 0.0;
                A[a][b] = (e / out.y[i] - 1 + V.f.dn[i][j]) / Vt +
                          (e / out.x[i] - 1 + L.f.dn[i][j]) / Lt;
            }
        }
        out.beta = Vt;
        out.rho_l = L.rho;
        out.rho_v = V.rho;
        if (worst <= kFugacityTolerance) {
            double size = 0;
            for (int a = 0; a < m; ++a)
                size = std::fmax(size, std::fabs(std::log(out.y[idx[a]] / out.x[idx[a]])));
            return size < 1e-6 ? kTrivial : kOk;
        }
        for (int a = 0; a < m; ++a) g[a] = -g[a];
        if (!solve_linear(m, A, g, s)) return kNotConverged;
        // keep 0 < v_i < z_i: shorten the step where it would leave
        double scale = 1;
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            const double nv = v[i] + s[a];
            if (nv <= 0) scale = std::fmin(scale, 0.9 * v[i] / -s[a]);
            if (nv >= z[i]) scale = std::fmin(scale, 0.9 * (z[i] - v[i]) / s[a]);
        }
        for (int a = 0; a < m; ++a) v[idx[a]] += scale * s[a];
    }
    return kNotConverged;
}

}  // namespace

int tp_state(const double* z_in, double T, double P, TpState& out, Workset& work, PairSet pairs) {
    (void)work;
    double z[kN];
    if (!normalise(z_in, z) || !std::isfinite(T) || !(T > 0) || !std::isfinite(P) || !(P > 0))
        return kInvalid;
    if (T < kTemperatureLow || T > kTemperatureHigh || P > kPressureHigh) return kOutsideRange;
    const PairSetTable& set = pair_table(pairs);
    bool active[kN];
    int n_active = 0;
    for (int i = 0; i < kN; ++i) {
        active[i] = z[i] > 0;
        n_active += active[i];
    }

    // the roots of both phases at the feed; the stable one has the lower
    // Gibbs energy, g - g_ideal(T, P) = RT sum z_i ln phi_i
    Reducing red;
    reducing(z, set, red);
    double rho_l = 0, rho_v = 0;
    const int rc_l = solve_density(z, set, red, T, P, Phase::liquid, rho_l);
    const int rc_v = solve_density(z, set, red, T, P, Phase::vapour, rho_v);
    if (rc_l != kOk && rc_v != kOk) return rc_l == kNoRoot ? rc_v : rc_l;
    Fugacity fl, fv;
    double g_l = 1e300, g_v = 1e300;
    if (rc_l == kOk) {
        fugacity(z, set, T, rho_l, false, fl);
        g_l = dot(z, fl.ln_phi);
    }
    if (rc_v == kOk) {
        fugacity(z, set, T, rho_v, false, fv);
        g_v = dot(z, fv.ln_phi);
    }
    bool liquid;
    if (rc_l == kOk && rc_v == kOk && std::fabs(rho_l - rho_v) <= 1e-10 * rho_l)
        liquid = rho_l > red.rho;   // one root: liquid-like above the reducing density
    else
        liquid = g_l < g_v;
    const double rho = liquid ? rho_l : rho_v;
    const Fugacity& feed = liquid ? fl : fv;

    out = TpState();
    auto one_phase = [&]() {
        out.phases = 1;
        out.vapour_fraction = liquid ? 0.0 : 1.0;
        evaluate_phase(z, set, T, rho, liquid ? out.liquid : out.vapour);
        return kOk;
    };
    if (n_active == 1) return one_phase();

    double d[kN] = {}, K[kN] = {1, 1, 1};
    for (int i = 0; i < kN; ++i) {
        if (!active[i]) continue;
        d[i] = std::log(z[i]) + feed.ln_phi[i];
        const Fluid& f = kFluids[i];
        K[i] = f.P_crit / P * std::exp(5.373 * (1 + f.acentric) * (1 - f.T_red / T));
    }
    Stability st;
    stability(z, active, d, K, set, T, P, st);
    if (!st.unstable) return one_phase();
    for (int i = 0; i < kN; ++i)
        if (active[i]) K[i] = st.phase == Phase::vapour ? st.w[i] / z[i] : z[i] / st.w[i];
    Split sp;
    const int rc = split(z, active, n_active, K, set, T, P, sp);
    if (rc == kNoRoot) return one_phase();
    if (rc != kOk) return rc;
    out.phases = 2;
    out.vapour_fraction = sp.beta;
    evaluate_phase(sp.x, set, T, sp.rho_l, out.liquid);
    evaluate_phase(sp.y, set, T, sp.rho_v, out.vapour);
    return kOk;
}

}  // namespace reference
}  // namespace vorn
