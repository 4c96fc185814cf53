// The equilibrium state at (T, P, z): the stable density root, the
// tangent-plane stability test of that phase, and where it splits,
// successive substitution on the K-values followed by Newton's method on the
// vapour mole numbers to equal fugacities.
#include <cmath>
#include <utility>

#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

namespace {

constexpr double kFugacityTolerance = 1e-12;   // max |ln f_i^V - ln f_i^L| of a split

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

// Whether the symmetric n x n matrix A (n <= 3) is positive definite
// (Cholesky's factorisation exists); A is not changed.
bool positive_definite(int n, const double (*A)[kN]) {
    double L[kN][kN] = {};
    for (int j = 0; j < n; ++j) {
        double diag = A[j][j];
        for (int k = 0; k < j; ++k) diag -= L[j][k] * L[j][k];
        if (!(diag > 0)) return false;
        L[j][j] = std::sqrt(diag);
        for (int i = j + 1; i < n; ++i) {
            double v = A[i][j];
            for (int k = 0; k < j; ++k) v -= L[i][k] * L[j][k];
            L[i][j] = v / L[j][j];
        }
    }
    return true;
}

// Tangent-plane distance of a trial phase against the feed (d_i = ln z_i +
// ln phi_i(z)) from W to its stationary point: the modified distance
// tm = 1 - sum W there, and whether the trial returned to the feed's
// composition (trivial).
struct Trial {
    bool trivial = false;
    bool converged = false;
    double tm = 0;
    double W[kN] = {};     // as iterated (sum W = 1 - tm at the stationary point)
    double w[kN] = {};     // normalised
    double rho = 0;
    Phase phase = Phase::vapour;
};

// rho_start, other_start: starting roots of the trial's phase and of the
// other (where the trial's phase has no root), 0 for the phase's own start.
//
// The iteration is successive substitution, ln W_i <- d_i - ln phi_i(w),
// except where the trial's phase had no root at the last iterate and the
// other phase's stood in (a vapour-like trial of a compressed liquid, which
// then runs back to the feed on the liquid's branch, contracting fast):
// there Newton's method on the stationarity conditions in alpha_i =
// 2 sqrt(W_i). tm(W) = 1 + sum W_i (ln W_i + ln phi_i(w) - d_i - 1) has the
// gradient g_i = sqrt(W_i) h_i, h_i = ln W_i + ln phi_i(w) - d_i, and the
// Hessian H_ij = delta_ij (1 + h_i/2) + sqrt(W_i W_j) (n d ln phi_i/dn_j)/sum W.
// Both iterations have the same fixed points (h = 0) and the same stopping
// tests; a Newton step is taken only where H is positive definite (a descent
// direction of tm) and no W_i changes by a factor e or more, else the step is
// the substitution's.
void trial_phase(const double* z, const bool* active, const double* d, double* W, Phase phase,
                 double rho_start, double other_start, const PairSetTable& set, double T, double P,
                 Trial& out) {
    out = Trial();
    out.phase = phase;
    double y[kN] = {}, rho = rho_start, rho_other = other_start;
    bool on_other_branch = false;   // the last iterate's root was the other phase's
    for (int it = 0; it < 200; ++it) {
        const bool newton = on_other_branch;
        double sum = 0;
        for (int i = 0; i < kN; ++i) sum += W[i];
        double distance = 0;
        for (int i = 0; i < kN; ++i) {
            y[i] = W[i] / sum;
            if (active[i]) distance += (y[i] - z[i]) * (y[i] - z[i]);
        }
        // Back at the feed: the trial is trivial whatever the fugacities at
        // y would be, so they are not formed (the test reads only y). A
        // trivial trial is neither kept nor a sign of instability: the
        // caller reads nothing else of it.
        if (distance < 1e-10) {
            out.trivial = true;
            return;
        }
        PhaseFugacity pf;
        if (phase_fugacity(y, set, T, P, phase, newton, rho, pf, rho_other) != kOk) return;
        // each branch's last root starts its next search
        on_other_branch = pf.phase != phase;
        if (pf.phase == phase) {
            rho = pf.rho;
        } else {
            rho = 0;
            rho_other = pf.rho;
        }
        // h, its largest size (the substitution's change of ln W) and tm at W
        // itself (a Newton step's 1 - sum W is not tm anywhere)
        double change = 0, h[kN] = {}, tm_here = 1;
        for (int i = 0; i < kN; ++i) {
            if (!active[i]) continue;
            h[i] = std::log(W[i]) + pf.f.ln_phi[i] - d[i];
            change = std::fmax(change, std::fabs(h[i]));
            tm_here += W[i] * (h[i] - 1);
        }
        bool stepped = false;
        if (newton && change >= 1e-10) {
            int idx[kN], m = 0;
            for (int i = 0; i < kN; ++i)
                if (active[i]) idx[m++] = i;
            double H[kN][kN] = {}, g[kN] = {}, a[kN] = {}, step[kN] = {};
            for (int r = 0; r < m; ++r) {
                a[r] = std::sqrt(W[idx[r]]);
                g[r] = -a[r] * h[idx[r]];
            }
            for (int r = 0; r < m; ++r)
                for (int c = 0; c < m; ++c)
                    H[r][c] = (r == c ? 1 + 0.5 * h[idx[r]] : 0.0) +
                              a[r] * a[c] * pf.f.dn[idx[r]][idx[c]] / sum;
            if (positive_definite(m, H) && solve_linear(m, H, g, step)) {
                // alpha_i + step_i = 2 (a_i + step_i/2): W_i = (a_i + step_i/2)^2
                double next[kN] = {};
                bool short_step = true;
                for (int r = 0; r < m; ++r) {
                    const double root = a[r] + 0.5 * step[r];
                    next[r] = root * root;
                    short_step = short_step && root > 0 &&
                                 std::fabs(std::log(next[r] / W[idx[r]])) < 1;
                }
                if (short_step) {
                    for (int r = 0; r < m; ++r) W[idx[r]] = next[r];
                    stepped = true;
                }
            }
        }
        if (!stepped)
            for (int i = 0; i < kN; ++i)
                if (active[i]) W[i] = std::exp(d[i] - pf.f.ln_phi[i]);
        sum = 0;
        for (int i = 0; i < kN; ++i) sum += W[i];
        out.tm = stepped ? tm_here : 1 - sum;
        for (int i = 0; i < kN; ++i) {
            out.W[i] = W[i];
            out.w[i] = W[i] / sum;
        }
        out.rho = pf.rho;
        if (change < 1e-10) {
            out.converged = true;
            return;
        }
        // clearly negative: the feed splits, and the split's own iteration
        // refines these K-values faster than this one would
        if (out.tm < -1e-3) return;
    }
}

struct Split {
    double beta = 0;
    double x[kN] = {}, y[kN] = {};
    double rho_l = 0, rho_v = 0;
    double ln_phi_l[kN] = {}, ln_phi_v[kN] = {};
};

// Two phases from starting K-values (or, warm, from a converged split at a
// nearby state in out; out.rho_l, out.rho_v are the first roots' starts): kOk with the split, kTrivial when the phases became
// identical, kNoRoot when the iteration settles on one phase (beta outside
// (0, 1)), kNotConverged otherwise.
int split(const double* z, const bool* active, double* K, bool warm, const PairSetTable& set,
          double T, double P, Split& out, double newton_from = 1e-6) {
    PhaseFugacity L, V;
    double beta = 0.5;
    double rho_l = out.rho_l, rho_v = out.rho_v;   // starting roots (0: the phase's own start)
    if (warm) {
        beta = out.beta;
    } else {
        double lnK[kN] = {};
        for (int i = 0; i < kN; ++i) lnK[i] = active[i] ? std::log(K[i]) : 0;
        // successive substitution, accelerated every fifth step by the
        // dominant eigenvalue of the iteration (its geometric extrapolation)
        double prev[kN] = {};
        bool newton = false;
        for (int it = 0; it < 300 && !newton; ++it) {
            for (int i = 0; i < kN; ++i) K[i] = active[i] ? std::exp(lnK[i]) : 1;
            beta = rachford_rice(z, K, active, beta);
            if (beta == 2.0 || beta == -1.0) return kNoRoot;   // every K on one side of 1
            const bool inside = beta > 0 && beta < 1;
            double sx = 0, sy = 0;
            for (int i = 0; i < kN; ++i) {
                out.x[i] = active[i] ? z[i] / (1 + beta * (K[i] - 1)) : 0;
                out.y[i] = K[i] * out.x[i];
                sx += out.x[i];
                sy += out.y[i];
            }
            for (int i = 0; i < kN; ++i) {
                out.x[i] /= sx;
                out.y[i] /= sy;
            }
            if (phase_fugacity(out.x, set, T, P, Phase::liquid, false, rho_l, L) != kOk)
                return kNotConverged;
            if (phase_fugacity(out.y, set, T, P, Phase::vapour, false, rho_v, V) != kOk)
                return kNotConverged;
            rho_l = L.phase == Phase::liquid ? L.rho : 0;
            rho_v = V.phase == Phase::vapour ? V.rho : 0;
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
            if (change < newton_from && inside) newton = true;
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
    }

    // Newton on the vapour mole numbers v_i (per mole of feed):
    // g_i = ln(y_i phi_i^V) - ln(x_i phi_i^L), symmetric Jacobian
    // dg_i/dv_j = (delta_ij/y_i - 1 + n dln phi_i^V/dn_j)/V + (delta_ij/x_i - 1 + n dln phi_i^L/dn_j)/L.
    int idx[kN], m = 0;
    for (int i = 0; i < kN; ++i)
        if (active[i]) idx[m++] = i;
    double v[kN] = {};
    for (int i = 0; i < kN; ++i) v[i] = beta * out.y[i];
    // from a split at a nearby state Newton converges in a few steps, or
    // the state is not that split's
    const int max_steps = warm ? 8 : 50;
    for (int it = 0; it < max_steps; ++it) {
        double Vt = 0;
        for (int i = 0; i < kN; ++i) Vt += v[i];
        const double Lt = 1 - Vt;
        if (!(Vt > 0 && Lt > 0)) return kNoRoot;
        for (int i = 0; i < kN; ++i) {
            out.y[i] = active[i] ? v[i] / Vt : 0;
            out.x[i] = active[i] ? (z[i] - v[i]) / Lt : 0;
        }
        if (phase_fugacity(out.x, set, T, P, Phase::liquid, true, rho_l, L) != kOk) return kNotConverged;
        if (phase_fugacity(out.y, set, T, P, Phase::vapour, true, rho_v, V) != kOk) return kNotConverged;
        rho_l = L.phase == Phase::liquid ? L.rho : 0;
        rho_v = V.phase == Phase::vapour ? V.rho : 0;
        double g[kN], A[kN][kN], s[kN];
        double worst = 0;
        for (int a = 0; a < m; ++a) {
            const int i = idx[a];
            g[a] = V.f.ln_f[i] - L.f.ln_f[i];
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
        for (int i = 0; i < kN; ++i) {
            out.ln_phi_l[i] = L.f.ln_phi[i];
            out.ln_phi_v[i] = V.f.ln_phi[i];
        }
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

// Gibbs energy of a phase less the ideal gas's at (T, P) of the same amounts, over RT.
double reduced_gibbs(const double* x, const double* ln_phi) {
    double g = 0;
    for (int i = 0; i < kN; ++i)
        if (x[i] > 0) g += x[i] * (std::log(x[i]) + ln_phi[i]);
    return g;
}

}  // namespace

int tp_state(const double* z_in, double T, double P, TpState& out, Workset& work, PairSet pairs) {
    double z[kN];
    if (!normalise(z_in, z) || !std::isfinite(T) || !(T > 0) || !std::isfinite(P) || !(P > 0))
        return kInvalid;
    if (T < kTemperatureLow || T > kTemperatureHigh || P > kPressureHigh) return kOutsideRange;
    const PairSetTable& set = pair_table(pairs);
    bool active[kN];
    int n_active = 0;
    double T_crit_max = 0;
    for (int i = 0; i < kN; ++i) {
        active[i] = z[i] > 0;
        n_active += active[i];
        if (active[i]) T_crit_max = std::fmax(T_crit_max, kFluids[i].T_red);
    }
    // The last state's values are starting points when the feed and pair set
    // are the same and T, P are near.
    bool warm = work.valid == 1 && work.pairs == int(pairs) && std::fabs(T / work.T - 1) < 0.02 &&
                std::fabs(std::log(P / work.P)) < 0.05;
    for (int i = 0; i < kN; ++i) warm = warm && work.z[i] == z[i];
    if (!warm) work = Workset();

    out = TpState();
    const auto finish = [&](int rc) {
        work.valid = rc == kOk;
        work.pairs = int(pairs);
        for (int i = 0; i < kN; ++i) work.z[i] = z[i];
        work.T = T;
        work.P = P;
        return rc;
    };

    Reducing red;
    reducing(z, set, red);
    // Above every component's critical temperature (with a margin) these
    // mixtures do not split, and the isotherm has one root.
    // the feed's density dependence at T: its roots' searches and its
    // properties share it
    DensitySearch search;
    density_search(z, set, red, T, search, true);
    if (T > 1.05 * T_crit_max) {
        double rho = 0;
        const int rc = solve_density(search, red, T, P, Phase::vapour, work.rho_vapour, rho);
        if (rc != kOk) return finish(rc);
        work.rho_vapour = rho;
        work.rho_liquid = 0;
        work.split_valid = work.trial_valid = 0;
        out.phases = 1;
        out.vapour_fraction = 1;
        evaluate_phase(z, set, red, search, T, rho, out.vapour);
        return finish(kOk);
    }

    // the roots of both phases at the feed; the stable one has the lower
    // Gibbs energy
    double rho_l = 0, rho_v = 0, g_l = 0, g_v = 0;
    const int rc_l = solve_density(search, red, T, P, Phase::liquid, work.rho_liquid, rho_l, &g_l);
    const int rc_v = solve_density(search, red, T, P, Phase::vapour, work.rho_vapour, rho_v, &g_v);
    if (rc_l != kOk && rc_v != kOk) return finish(rc_l == kNoRoot ? rc_v : rc_l);
    work.rho_liquid = rc_l == kOk ? rho_l : 0;
    work.rho_vapour = rc_v == kOk ? rho_v : 0;
    const bool one_root = rc_l == kOk && rc_v == kOk && std::fabs(rho_l - rho_v) <= 1e-10 * rho_l;
    if (one_root && T < 1.03 * red.T) {
        // one root near or below T_r(x): as a start at a nearby state where
        // the isotherm has two, it could lead one phase's search to the
        // other's root; those searches start from their own sides
        work.rho_liquid = work.rho_vapour = 0;
    }
    double ideal_mixing = 0;   // sum z_i ln z_i, common to both roots
    for (int i = 0; i < kN; ++i)
        if (active[i]) ideal_mixing += z[i] * std::log(z[i]);
    bool liquid;
    if (one_root)
        liquid = rho_l > red.rho;   // liquid-like above the reducing density
    else if (rc_l != kOk || rc_v != kOk)
        liquid = rc_l == kOk;
    else
        liquid = g_l < g_v;
    if (n_active == 1 && rc_l == kOk && rc_v == kOk && !one_root &&
        std::fabs(g_l - g_v) < 1e-9) {
        // a pure fluid within rounding of its vapour pressure: the phase is
        // decided by P against the vapour pressure (at it, the vapour)
        int c = 0;
        while (!active[c]) ++c;
        double P_sat = 0, rl = 0, rv = 0;
        if (saturation_pure(c, T, P_sat, rl, rv) == kOk) liquid = P > P_sat;
    }
    const double g_feed = (liquid ? g_l : g_v) + ideal_mixing;
    const double rho = liquid ? rho_l : rho_v;
    PhaseState feed;

    bool feed_evaluated = false;
    const auto one_phase = [&]() {
        work.split_valid = 0;
        out = TpState();
        out.phases = 1;
        out.vapour_fraction = liquid ? 0.0 : 1.0;
        if (feed_evaluated)
            (liquid ? out.liquid : out.vapour) = feed;
        else
            evaluate_phase(z, set, red, search, T, rho, liquid ? out.liquid : out.vapour);
        return finish(kOk);
    };
    const auto two_phase = [&](Split sp) {
        if (sp.rho_l < sp.rho_v) {
            // near a critical point the iteration may have exchanged the
            // phases' roles: the liquid is the denser one
            for (int i = 0; i < kN; ++i) std::swap(sp.x[i], sp.y[i]);
            std::swap(sp.rho_l, sp.rho_v);
            sp.beta = 1 - sp.beta;
        }
        work.split_valid = 1;
        work.vapour_fraction = sp.beta;
        for (int i = 0; i < kN; ++i) {
            work.x[i] = sp.x[i];
            work.y[i] = sp.y[i];
        }
        work.rho_l = sp.rho_l;
        work.rho_v = sp.rho_v;
        out.phases = 2;
        out.vapour_fraction = sp.beta;
        evaluate_phase(sp.x, set, T, sp.rho_l, out.liquid);
        evaluate_phase(sp.y, set, T, sp.rho_v, out.vapour);
        return finish(kOk);
    };
    if (n_active == 1) return one_phase();

    // A split near the last one, converged again, of lower Gibbs energy than
    // the feed: the feed is unstable and this is its split.
    if (work.split_valid) {
        Split sp;
        sp.beta = work.vapour_fraction;
        for (int i = 0; i < kN; ++i) {
            sp.x[i] = work.x[i];
            sp.y[i] = work.y[i];
        }
        sp.rho_l = work.rho_l;
        sp.rho_v = work.rho_v;
        double K[kN] = {1, 1, 1};
        if (split(z, active, K, true, set, T, P, sp) == kOk) {
            // the split's ln phi at its roots, as its last Newton step formed them
            const double g = (1 - sp.beta) * reduced_gibbs(sp.x, sp.ln_phi_l) +
                             sp.beta * reduced_gibbs(sp.y, sp.ln_phi_v);
            if (g < g_feed - 1e-12) return two_phase(sp);
        }
        work.split_valid = 0;
    }

    // The stability test: the incipient phase of the other kind (vapour-like
    // trial for a liquid feed, liquid-like for a vapour feed; both where the
    // isotherm has one root), from the last stationary point where there is
    // one, else from Wilson's K-values.
    evaluate_phase(z, set, red, search, T, rho, feed);
    feed_evaluated = true;
    double d[kN] = {}, K[kN] = {1, 1, 1};
    for (int i = 0; i < kN; ++i) {
        if (!active[i]) continue;
        d[i] = std::log(z[i]) + feed.ln_phi[i];
        const Fluid& f = kFluids[i];
        K[i] = f.P_crit / P * std::exp(5.373 * (1 + f.acentric) * (1 - f.T_red / T));
    }
    double wilson_K[kN];
    for (int i = 0; i < kN; ++i) wilson_K[i] = K[i];
    Trial best;
    bool unstable = false;
    bool kept = false;
    for (int t = 0; t < 2; ++t) {
        const Phase phase = t == 0 ? Phase::vapour : Phase::liquid;
        if (!one_root && (phase == Phase::vapour) != liquid) continue;
        double W[kN] = {};
        double rho_start = 0;
        const bool from_last = work.trial_valid && work.trial_phase == int(phase);
        for (int i = 0; i < kN; ++i) {
            if (!active[i]) continue;
            if (from_last) {
                W[i] = work.trial_w[i];
            } else {
                W[i] = phase == Phase::vapour ? z[i] * K[i] : z[i] / K[i];
            }
        }
        // the trial starts from the last stationary point's root, else from
        // the feed's root of the same phase
        rho_start = from_last ? work.trial_rho : (phase == Phase::liquid ? work.rho_liquid : work.rho_vapour);
        const double other_start = phase == Phase::liquid ? work.rho_vapour : work.rho_liquid;
        Trial tr;
        trial_phase(z, active, d, W, phase, rho_start, other_start, set, T, P, tr);
        if (!tr.trivial && tr.converged && !kept) {
            work.trial_valid = 1;
            work.trial_phase = int(phase);
            for (int i = 0; i < kN; ++i) work.trial_w[i] = tr.W[i];
            work.trial_rho = tr.rho;
            kept = true;
        }
        if (!tr.trivial && tr.tm < -1e-10 && (!unstable || tr.tm < best.tm)) {
            unstable = true;
            best = tr;
        }
    }
    if (!kept) work.trial_valid = 0;
    if (!unstable) return one_phase();
    for (int i = 0; i < kN; ++i)
        if (active[i]) K[i] = best.phase == Phase::vapour ? best.w[i] / z[i] : z[i] / best.w[i];
    // the split's first roots start from the trial's and the feed's
    Split sp;
    sp.rho_l = best.phase == Phase::liquid ? best.rho : work.rho_liquid;
    sp.rho_v = best.phase == Phase::vapour ? best.rho : work.rho_vapour;
    int rc = split(z, active, K, false, set, T, P, sp);
    if (rc == kTrivial || rc == kNotConverged) {
        // Near a critical point the iteration from the stationary point can
        // fall onto the trivial solution or crawl: once more from Wilson's
        // K-values, switching to Newton's method sooner.
        for (int i = 0; i < kN; ++i) K[i] = active[i] ? wilson_K[i] : 1;
        sp = Split();
        rc = split(z, active, K, false, set, T, P, sp, 1e-3);
    }
    if (rc == kNoRoot) return one_phase();
    if (rc != kOk) return finish(rc);
    return two_phase(sp);
}

}  // namespace reference
}  // namespace vorn
