// The phase envelope by continuation on the equilibrium equations at q = 0
// (the feed is the phase of composition x): after each point the tangent
// dU/dS = J^-1 e_spec gives the unknown that changes fastest, which is
// specified next, and a linear predictor along the tangent starts the next
// Newton. Across the critical point every ln K changes sign and the feed
// takes the vapour root: the line goes on as the dew line.
#include <cmath>
#include <initializer_list>

#include "models/reference/mixture.h"
#include "models/reference/saturation.h"
#include "models/reference/vle.h"

namespace vorn {
namespace reference {

namespace {

constexpr double kEnvelopeStartPressure = 1e5;

// The trivial solution itself (one phase twice). The identical-phase rule
// of the saturation routines (2e-2 in density, 1e-3 in composition) would
// stop the line short of the critical point of a nearly ideal pair such as
// Ar-O2, whose phases there differ by a few per cent in density and less
// than 1e-3 in composition.
bool collapsed(const EquilibriumEval& e) {
    double dx = 0;
    for (int c = 0; c < kN; ++c) dx = std::fmax(dx, std::fabs(e.x[c] - e.y[c]));
    return std::fabs(e.rho_liquid - e.rho_vapour) <= 1e-6 * e.rho_liquid && dx <= 1e-10;
}

struct Trace {
    EquilibriumSystem sys;
    EquilibriumPoint u;
    EquilibriumEval e;
};

int column_of(const EquilibriumSystem& sys, int var) {
    if (var < kN) {
        for (int a = 0; a < sys.present; ++a)
            if (sys.comp[a] == var) return a;
        return -1;
    }
    return sys.present + (var - kVarLnT);
}

int variable_of(const EquilibriumSystem& sys, int col) {
    return col < sys.present ? sys.comp[col] : kVarLnT + (col - sys.present);
}

// The tangent at a converged point: dU/dS for the specified unknown S.
bool tangent(const Trace& t, double* dU) {
    const int m = t.sys.present + 3;
    double A[kMaxUnknowns][kMaxUnknowns], b[kMaxUnknowns];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) A[i][j] = t.e.J[i][j];
        b[i] = 0;
    }
    b[t.sys.present + 1] = 1;   // the row of spec[0]
    return solve_linear(m, A, b, dU);
}

// Newton at the point t.u with spec[0] = (var, value); on success t holds
// the converged point (and its Jacobian).
int solve_at(Trace& t, int var, double value, int& iterations) {
    t.sys.spec[0] = var;
    t.sys.value[0] = value;
    t.u.v[var] = value;
    return equilibrium_newton(t.sys, t.u, t.e, iterations);
}

// The same from a converged point specified in var, its other unknowns
// moved along the tangent to the new value first; in short steps, and a
// point that lands more than 1e-2 in ln T or 5e-2 in ln P from the start
// is another part of the line (kNotConverged).
int solve_predicted(Trace& t, int var, double value, int& iterations) {
    double dU[kMaxUnknowns];
    const double lnT = t.u.v[kVarLnT], lnP = t.u.v[kVarLnP];
    if (t.sys.spec[0] == var && tangent(t, dU)) {
        const double d = value - t.u.v[var];
        for (int a = 0; a < t.sys.present + 3; ++a) t.u.v[variable_of(t.sys, a)] += d * dU[a];
    }
    t.sys.step_bound = 0.1;
    const int r = solve_at(t, var, value, iterations);
    t.sys.step_bound = 1;
    if (r == kOk && (std::fabs(t.u.v[kVarLnT] - lnT) > 1e-2 || std::fabs(t.u.v[kVarLnP] - lnP) > 5e-2))
        return kNotConverged;
    return r;
}

// The last points of the line, newest first, for the predictor near the
// critical point.
constexpr int kHistory = 4;
// a line crosses the critical point from where its phases' densities
// differ by at most this in ln rho
constexpr double kCrossingGap = 0.15;
struct Past {
    EquilibriumPoint u;
};

void remember(const Trace& t, Past* past, int& count) {
    for (int k = kHistory - 1; k > 0; --k) past[k] = past[k - 1];
    past[0].u = t.u;
    if (count < kHistory) ++count;
}

// The unknowns at var = s by the polynomial (at most a cubic) in var
// through the last points along which var runs monotonically; false with
// fewer than two such points.
bool extrapolate(const Past* past, int count, int var, double s, EquilibriumPoint& u) {
    int k = 1;
    while (k < count) {
        const double d = past[k - 1].u.v[var] - past[k].u.v[var];
        const double d0 = past[0].u.v[var] - past[1].u.v[var];
        if (!(d != 0) || (d > 0) != (d0 > 0)) break;
        ++k;
    }
    if (k < 2) return false;
    double w[kHistory];
    for (int i = 0; i < k; ++i) {
        w[i] = 1;
        for (int j = 0; j < k; ++j)
            if (j != i)
                w[i] *= (s - past[j].u.v[var]) / (past[i].u.v[var] - past[j].u.v[var]);
    }
    for (int v = 0; v < kVarQ; ++v) {
        double f = 0;
        for (int i = 0; i < k; ++i) f += w[i] * past[i].u.v[v];
        u.v[v] = f;
    }
    u.v[var] = s;
    for (int v = 0; v < kVarQ; ++v)
        if (!std::isfinite(u.v[v])) return false;
    return true;
}

// Unknown v of a point near the critical point within tol of its
// prediction, or of the point it came from (whose mirror it is), the
// tolerance widened to half the predicted change.
bool near_either(const EquilibriumPoint& u, const EquilibriumPoint& predicted,
                 const EquilibriumPoint& from, int v, double tol) {
    tol = std::fmax(tol, 0.5 * std::fabs(predicted.v[v] - from.v[v]));
    return std::fabs(u.v[v] - predicted.v[v]) <= tol || std::fabs(u.v[v] - from.v[v]) <= tol;
}

void record(const Trace& t, Envelope& out) {
    if (out.count >= kEnvelopePoints) return;
    EnvelopePoint& p = out.point[out.count++];
    p.T = t.e.T;
    p.P = t.e.P;
    for (int c = 0; c < kN; ++c) p.incipient[c] = t.e.y[c];
    p.rho_feed = t.e.rho_liquid;
    p.rho_incipient = t.e.rho_vapour;
    p.dew = t.sys.swapped ? 1 : 0;
}

// d(var_out)/d(var_in) along the line at a converged point specified in var_in.
bool slope(const Trace& t, int var_out, double& s) {
    double dU[kMaxUnknowns];
    if (!tangent(t, dU)) return false;
    s = dU[column_of(t.sys, var_out)];
    return std::isfinite(s);
}

// Where d(other)/d(spec) = 0 between two points of the line (a and b,
// converged with `spec` specified, slopes of opposite signs): regula falsi
// on the slope, each trial a Newton in `spec`.
bool extremum(Trace a, double sa, Trace b, double sb, int spec, int other, Trace& at) {
    int side = 0;
    for (int it = 0; it < 60; ++it) {
        const double va = a.u.v[spec], vb = b.u.v[spec];
        double v = va - sa * (vb - va) / (sb - sa);
        if (!(v > std::fmin(va, vb) && v < std::fmax(va, vb))) v = 0.5 * (va + vb);
        // start from the nearer end; across the critical point the ends
        // differ in which phase takes which root, and the other end's
        // labels may be the ones that hold at v
        const bool a_first = std::fabs(v - va) < std::fabs(v - vb);
        Trace t = a_first ? a : b;
        int n = 0;
        if (solve_predicted(t, spec, v, n) != kOk ||
            collapsed(t.e)) {
            t = a_first ? b : a;
            if (solve_predicted(t, spec, v, n) != kOk) return false;
        }
        double s;
        if (!slope(t, other, s)) return false;
        if (std::fabs(vb - va) < 1e-13 || std::fabs(s) < 1e-12) {
            at = t;
            return true;
        }
        // regula falsi, Illinois: an end kept twice has its slope halved
        if ((s > 0) == (sa > 0)) {
            a = t;
            sa = s;
            if (side == -1) sb *= 0.5;
            side = -1;
        } else {
            b = t;
            sb = s;
            if (side == 1) sa *= 0.5;
            side = 1;
        }
    }
    at = a;
    return false;
}

}  // namespace

namespace {

// Two ways across the critical point, tried in turn. The reflection: a line
// within 2e-3 of K = 1 in every ln K and heading there is reflected (every
// ln K negated at the same T and P), failing that mirrored along the
// tangent; a step whose predictor crosses K = 1 goes to the mirror of the
// point before. Where the phases differ by less than 1e-3 in composition
// over the last kelvin (argon-rich Ar-O2) that line can creep up to K = 1
// and stop; the stepped approach below goes on from there.
int trace_reflected(const double* z, Envelope& out, PairSet pairs) {
    out = Envelope();
    Trace t;
    if (!setup_system(z, pair_table(pairs), t.sys)) return kInvalid;
    if (t.sys.present < 2) return kInvalid;
    t.sys.stop_when_identical = false;
    t.sys.spec[1] = kVarQ;
    t.sys.value[1] = 0;
    // the first point: the bubble point at the start pressure
    Equilibrium start;
    const int r0 = bubble_temperature(t.sys.z, kEnvelopeStartPressure, start, pairs);
    if (r0 != kOk) return r0;
    for (int a = 0; a < t.sys.present; ++a) {
        const int c = t.sys.comp[a];
        t.u.v[c] = std::log(start.vapour[c] / t.sys.z[c]);
    }
    t.u.v[kVarLnT] = std::log(start.T);
    t.u.v[kVarLnP] = std::log(kEnvelopeStartPressure);
    t.u.v[kVarQ] = 0;
    t.e.rho_liquid = start.rho_liquid;
    t.e.rho_vapour = start.rho_vapour;
    int n = 0;
    if (solve_at(t, kVarLnP, t.u.v[kVarLnP], n) != kOk) return kNotConverged;
    record(t, out);

    const int np = t.sys.present, m = np + 3;
    double previous[kMaxUnknowns] = {};   // the last tangent, unit length
    bool have_previous = false;
    double scale = 1;
    double near_critical = 2e-3;   // halved after each crossing from near it that failed
    bool reflection_failed = false;
    Trace last = t;
    bool bracket[2] = {false, false};   // of the cricondenbar, the cricondentherm
    Trace lower[2] = {t, t}, upper[2] = {t, t};
    int bracket_spec[2] = {kVarLnP, kVarLnP};
    Trace critical_before = t, critical_beyond = t;
    int status = kNotConverged;
    for (int step = 0; step < 4 * kEnvelopePoints && out.count < kEnvelopePoints; ++step) {
        double dU[kMaxUnknowns];
        if (!tangent(t, dU)) break;
        // unit tangent, oriented along the way the line was going
        double norm = 0;
        for (int a = 0; a < m; ++a)
            if (a != np + 2) norm += dU[a] * dU[a];
        norm = std::sqrt(norm);
        for (int a = 0; a < m; ++a) dU[a] /= norm;
        dU[np + 2] = 0;
        double dot = 0;
        for (int a = 0; a < m; ++a) dot += dU[a] * previous[a];
        if (have_previous && dot < 0)
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        if (!have_previous && dU[np + 1] < 0)   // start upwards in pressure
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        // the line's largest P and T: the tangent's ln P (ln T) component
        // turns from rising to falling between the last point and this one
        if (have_previous) {
            for (int w = 0; w < 2; ++w) {
                const int c = np + 1 - w;   // ln P, then ln T
                if (bracket[w] || !(previous[c] > 0 && dU[c] <= 0)) continue;
                bracket[w] = true;
                lower[w] = last;
                upper[w] = t;
                int best = 0;
                for (int a = 1; a < np + 2; ++a)
                    if (std::fabs(previous[a]) > std::fabs(previous[best])) best = a;
                bracket_spec[w] = variable_of(t.sys, best);
            }
        }
        // the fastest-changing unknown is specified next
        int col = 0;
        for (int a = 1; a < np + 2; ++a)
            if (std::fabs(dU[a]) > std::fabs(dU[col])) col = a;
        // step length along the tangent: ln K and ln P by 0.1, ln T by 0.02
        double length = 1e300;
        for (int a = 0; a < np + 2; ++a) {
            const double lim = (a == np ? 0.02 : 0.1) * scale;
            if (std::fabs(dU[a]) * length > lim) length = lim / std::fabs(dU[a]);
        }
        Trace next = t;
        for (int a = 0; a < m; ++a) next.u.v[variable_of(t.sys, a)] += length * dU[a];
        // every ln K passes zero at the critical point
        // every ln K passes zero at the critical point. A step whose
        // predictor crosses it goes as far beyond as the point before lies
        // short of it; a line within 2e-3 of it in every ln K (less after a
        // crossing from there failed) and heading there is reflected: every
        // ln K negated at the same T and P, where the curve's near-symmetry
        // puts the point beyond; failing that, the mirror along the tangent. (Near the critical point the equations also hold
        // between two nearby roots of one branch; a line that creeps up to
        // K = 1 slides onto those.)
        int kf = 0;   // the component farthest from K = 1
        for (int a = 1; a < np; ++a)
            if (std::fabs(t.u.v[t.sys.comp[a]]) > std::fabs(t.u.v[t.sys.comp[kf]])) kf = a;
        const int vf = t.sys.comp[kf];
        const bool heading = t.u.v[vf] * dU[kf] < 0;
        const bool close = heading && std::fabs(t.u.v[vf]) < near_critical;
        // tried in turn: the reflection, then the mirror along the tangent
        const bool reflect = close && !reflection_failed;
        const bool crossing = close || (t.u.v[vf] > 0) != (next.u.v[vf] > 0);
        int col_next = col;
        if (close) col_next = kf;
        if (reflect) {
            next = t;
            for (int a = 0; a < np; ++a) next.u.v[t.sys.comp[a]] = -t.u.v[t.sys.comp[a]];
            col_next = kf;
        } else if (crossing) {
            // along the tangent to the mirror of this point's ln K
            const double to_mirror = -2 * t.u.v[vf] / dU[kf];
            next = t;
            for (int a = 0; a < m; ++a) next.u.v[variable_of(t.sys, a)] += to_mirror * dU[a];
        }
        if (crossing) {
            next.sys.swapped = !t.sys.swapped;
            next.e.rho_liquid = t.e.rho_vapour;
            next.e.rho_vapour = t.e.rho_liquid;
        }
        const int var = variable_of(t.sys, col_next);
        const EquilibriumPoint predicted = next.u;
        // the reflected point's corrector in short steps: near the critical
        // point the Jacobian is nearly singular in T and P
        next.sys.step_bound = close ? 0.02 : 1.0;
        const int r = solve_at(next, var, next.u.v[var], n);
        next.sys.step_bound = 1;
        // the corrector must stay near the predictor (within a fifth of
        // the step's limits), or it has found another part of the line
        bool near = r == kOk;
        for (int a = 0; a < np + 2 && near; ++a) {
            const int v = variable_of(t.sys, a);
            const double lim = (a == np ? 0.02 : 0.1) * scale * (crossing ? 1.0 : 0.2);
            near = std::fabs(next.u.v[v] - predicted.v[v]) <= lim;
        }
        if (!near || identical_phases(next.e.x, next.e.y, next.e.rho_liquid, next.e.rho_vapour)) {
            if (close) {
                if (reflection_failed) near_critical *= 0.5;
                reflection_failed = !reflection_failed;
            }
            scale *= 0.5;
            if (scale < 1e-4) break;
            continue;
        }
        if (crossing) {
            critical_before = t;
            critical_beyond = next;
            out.critical_after = out.count - 1;
        }
        for (int a = 0; a < m; ++a) previous[a] = dU[a];
        have_previous = true;
        if (n <= 3) scale = std::fmin(scale * 1.5, 2.0);
        last = t;
        t = next;
        record(t, out);
        if (t.sys.swapped && t.e.P <= kEnvelopeStartPressure) {
            status = kOk;
            break;
        }
        if (t.e.T < kTemperatureLow || t.e.T > kTemperatureHigh || t.e.P > kPressureHigh) break;
    }
    if (out.critical_after < 0) {
        // the line stopped short of crossing; within 2e-3 of K = 1 in every
        // ln K it stands next to the critical point, which is solved from
        // there (the dew side stays untraced: kNotConverged all the same)
        double far = 0;
        for (int a = 0; a < np; ++a) far = std::fmax(far, std::fabs(t.u.v[t.sys.comp[a]]));
        if (far < 2e-3)
            out.critical = critical_point(t.sys.z, t.e.T, 0.5 * (t.e.rho_liquid + t.e.rho_vapour),
                                          out.T_critical, out.rho_critical, out.P_critical,
                                          pairs) == kOk;
        return kNotConverged;
    }
    // the critical point from between the two points on either side of it
    const double Tc0 = 0.5 * (critical_before.e.T + critical_beyond.e.T);
    const double rc0 = 0.25 * (critical_before.e.rho_liquid + critical_before.e.rho_vapour +
                               critical_beyond.e.rho_liquid + critical_beyond.e.rho_vapour);
    out.critical = critical_point(t.sys.z, Tc0, rc0, out.T_critical, out.rho_critical,
                                  out.P_critical, pairs) == kOk;
    if (!out.critical) status = kNotConverged;
    // the cricondenbar and cricondentherm: where d ln P (d ln T) along the
    // line vanishes between their bracketing points, both specified in the
    // unknown that changed fastest there
    double* T_at[2] = {&out.T_cricondenbar, &out.T_cricondentherm};
    double* P_at[2] = {&out.P_cricondenbar, &out.P_cricondentherm};
    for (int w = 0; w < 2; ++w) {
        bool found = false;
        const int spec = bracket_spec[w], other = w == 0 ? kVarLnP : kVarLnT;
        Trace a = lower[w], b = upper[w];
        double sa = 0, sb = 0;
        bool ok = bracket[w] && solve_at(a, spec, a.u.v[spec], n) == kOk && slope(a, other, sa) &&
                  solve_at(b, spec, b.u.v[spec], n) == kOk && slope(b, other, sb) &&
                  (sa > 0) != (sb > 0);
        // a bracket across the critical point (a ln K through 0): closed in
        // on from both sides; a side whose slope changes sign holds an
        // extremum of its own; the larger of the two is the line's
        bool unresolved = false;   // nearer the critical point than Newton resolves
        double best = -1;
        auto keep = [&](const Trace& at) {
            const double v = w == 0 ? at.e.P : at.e.T;
            if (v > best) {
                best = v;
                *T_at[w] = at.e.T;
                *P_at[w] = at.e.P;
            }
        };
        if (ok && a.sys.swapped == b.sys.swapped) {
            Trace at;
            if (extremum(a, sa, b, sb, spec, other, at)) keep(at);
        }
        bool side_a = ok && a.sys.swapped != b.sys.swapped, side_b = side_a;
        for (int k = 0; (side_a || side_b) && k < 12; ++k) {
            Trace* end_[2] = {&a, &b};
            double* s_[2] = {&sa, &sb};
            bool* open_[2] = {&side_a, &side_b};
            for (int e2 = 0; e2 < 2; ++e2) {
                if (!*open_[e2]) continue;
                Trace inner = *end_[e2];
                double si = 0;
                if (!(spec < kN && solve_predicted(inner, spec, 0.3 * inner.u.v[spec], n) == kOk &&
                      slope(inner, other, si))) {
                    unresolved = true;
                    *open_[e2] = false;
                    continue;
                }
                if ((si > 0) != (*s_[e2] > 0)) {
                    Trace at;
                    if (extremum(*end_[e2], *s_[e2], inner, si, spec, other, at)) keep(at);
                    *open_[e2] = false;
                    continue;
                }
                *end_[e2] = inner;
                *s_[e2] = si;
            }
        }
        found = best > 0;
        if (!found && unresolved && out.critical) {
            // nearer the critical point than the Newton at fixed ln K
            // resolves: the extremum is the critical point itself
            *T_at[w] = out.T_critical;
            *P_at[w] = out.P_critical;
            found = true;
        }
        // a point of the line above the extremum found: not the line's
        if (found)
            for (int i = 0; i < out.count; ++i)
                if ((w == 0 ? out.point[i].P : out.point[i].T) > (w == 0 ? *P_at[w] : *T_at[w]))
                    found = false;
        if (!found) status = kNotConverged;
    }
    return status;
}


// The stepped approach: the line heading for K = 1 is specified in the
// ln K farthest from 0 once a step would come within near_critical of it,
// approaches in steps that at most halve it, predicted by the polynomial
// through the last points, and steps over to -ln K from there: first by
// reflection, then by the polynomial, then by reflection to -4 ln K, then
// from nearer.
int trace_stepped(const double* z, Envelope& out, PairSet pairs) {
    out = Envelope();
    Trace t;
    if (!setup_system(z, pair_table(pairs), t.sys)) return kInvalid;
    if (t.sys.present < 2) return kInvalid;
    t.sys.stop_when_identical = false;
    t.sys.spec[1] = kVarQ;
    t.sys.value[1] = 0;
    // the first point: the bubble point at the start pressure
    Equilibrium start;
    const int r0 = bubble_temperature(t.sys.z, kEnvelopeStartPressure, start, pairs);
    if (r0 != kOk) return r0;
    for (int a = 0; a < t.sys.present; ++a) {
        const int c = t.sys.comp[a];
        t.u.v[c] = std::log(start.vapour[c] / t.sys.z[c]);
    }
    t.u.v[kVarLnT] = std::log(start.T);
    t.u.v[kVarLnP] = std::log(kEnvelopeStartPressure);
    t.u.v[kVarQ] = 0;
    t.e.rho_liquid = start.rho_liquid;
    t.e.rho_vapour = start.rho_vapour;
    int n = 0;
    if (solve_at(t, kVarLnP, t.u.v[kVarLnP], n) != kOk) return kNotConverged;
    record(t, out);

    const int np = t.sys.present, m = np + 3;
    double previous[kMaxUnknowns] = {};   // the last tangent, unit length
    bool have_previous = false;
    double scale = 1;
    // every ln K passes 0 at the critical point. A line heading there is
    // specified in the ln K farthest from 0 once a step would come within
    // `near_critical` of it, and approaches in steps that at most halve
    // that ln K; from within near_critical it steps over to the mirror
    // value (-ln K), predicted by the polynomial through the last points.
    // A crossing that fails halves near_critical: the line goes nearer first.
    double near_critical = 1e-2;
    int attempt = 0;   // of the crossing from this point: 0 reflection, 1 polynomial, 2 farther
    double crossed = 0;   // the sign of the crossing ln K's change, the step after it
    int crossed_col = 0;
    int critical_col = 0;   // the column of the ln K that crossed 0
    Past past[kHistory];
    int remembered = 0;
    remember(t, past, remembered);
    Trace last = t;
    bool bracket[2] = {false, false};   // of the cricondenbar, the cricondentherm
    Trace lower[2] = {t, t}, upper[2] = {t, t};
    int bracket_spec[2] = {kVarLnP, kVarLnP};
    Trace critical_before = t, critical_beyond = t;
    int status = kNotConverged;
    for (int step = 0; step < 4 * kEnvelopePoints && out.count < kEnvelopePoints; ++step) {
        double dU[kMaxUnknowns];
        if (!tangent(t, dU)) break;
        // unit tangent, oriented along the way the line was going
        double norm = 0;
        for (int a = 0; a < m; ++a)
            if (a != np + 2) norm += dU[a] * dU[a];
        norm = std::sqrt(norm);
        for (int a = 0; a < m; ++a) dU[a] /= norm;
        dU[np + 2] = 0;
        double dot = 0;
        for (int a = 0; a < m; ++a) dot += dU[a] * previous[a];
        // just past the critical point the line can turn sharply in T and
        // P: there it goes on the way its ln K crossed 0
        if (crossed != 0) dot = dU[crossed_col] * crossed;
        if (have_previous && dot < 0)
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        if (!have_previous && dU[np + 1] < 0)   // start upwards in pressure
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        // the line's largest P and T: the tangent's ln P (ln T) component
        // turns from rising to falling between the last point and this one
        if (have_previous) {
            for (int w = 0; w < 2; ++w) {
                const int c = np + 1 - w;   // ln P, then ln T
                if (!(previous[c] > 0 && dU[c] <= 0)) continue;
                // next to the critical point the line bends in T and P
                // where its two sides fail to meet exactly; of several
                // turns the highest is the line's extreme
                const double v = c == np + 1 ? std::fmax(last.e.P, t.e.P)
                                             : std::fmax(last.e.T, t.e.T);
                if (bracket[w] && v <= (c == np + 1 ? std::fmax(lower[w].e.P, upper[w].e.P)
                                                    : std::fmax(lower[w].e.T, upper[w].e.T)))
                    continue;
                bracket[w] = true;
                lower[w] = last;
                upper[w] = t;
                // specified in the unknown that changed fastest, other than
                // the one whose extreme is sought
                int best = c == 0 ? 1 : 0;
                for (int a = 0; a < np + 2; ++a)
                    if (a != c && std::fabs(previous[a]) > std::fabs(previous[best])) best = a;
                bracket_spec[w] = variable_of(t.sys, best);
            }
        }
        // the fastest-changing unknown is specified next
        int col = 0;
        for (int a = 1; a < np + 2; ++a)
            if (std::fabs(dU[a]) > std::fabs(dU[col])) col = a;
        // step length along the tangent: ln K and ln P by 0.1, ln T by 0.02
        double length = 1e300;
        for (int a = 0; a < np + 2; ++a) {
            const double lim = (a == np ? 0.02 : 0.1) * scale;
            if (std::fabs(dU[a]) * length > lim) length = lim / std::fabs(dU[a]);
        }
        Trace next = t;
        for (int a = 0; a < m; ++a) next.u.v[variable_of(t.sys, a)] += length * dU[a];
        int kf = 0;   // the component farthest from K = 1
        for (int a = 1; a < np; ++a)
            if (std::fabs(t.u.v[t.sys.comp[a]]) > std::fabs(t.u.v[t.sys.comp[kf]])) kf = a;
        const int vf = t.sys.comp[kf];
        const double lnk = t.u.v[vf], reach = length * std::fabs(dU[kf]);
        const bool heading = lnk * dU[kf] < 0;
        // the phases' densities within kCrossingGap (in ln rho) as well:
        // where one ln K is still far larger than the other's (argon-rich
        // Ar-O2) a small ln K alone does not put the line near the critical point
        const double gap = std::fabs(std::log(t.e.rho_liquid / t.e.rho_vapour));
        const bool within = std::fabs(lnk) <= near_critical;
        const bool crossing = heading && within && gap <= kCrossingGap;
        const bool approach =
            heading && !crossing && (within || reach >= std::fabs(lnk) - near_critical);
        int var = variable_of(t.sys, col);
        double ln_rho_x = 0, ln_rho_y = 0;
        if (crossing || approach) {
            var = vf;
            const double to = crossing ? -lnk : std::copysign(std::fmax(std::fabs(lnk) - reach,
                                                                       0.5 * std::fabs(lnk)), lnk);
            if (crossing && attempt != 1) {
                // the reflection first: every ln K negated at the same T and
                // P. The line is nearly symmetric about the critical point
                // of a nearly ideal pair, where T and P along it are nearly
                // even in ln K and no polynomial from one side reaches over
                // (the third try goes four times as far beyond, past where
                // the line's two sides bend as they fail to meet exactly)
                const double f = attempt == 2 ? -4.0 : -1.0;
                for (int a = 0; a < np; ++a) next.u.v[t.sys.comp[a]] = f * t.u.v[t.sys.comp[a]];
            } else if (!extrapolate(past, remembered, vf, to, next.u)) {
                next = t;
                for (int a = 0; a < m; ++a)
                    next.u.v[variable_of(t.sys, a)] += (to - lnk) / dU[kf] * dU[a];
            }
            // the densities: this point's, exchanged across the critical
            // point, where the phases' near-symmetry puts the mirror point's
            // (the feed's density near its own critical point changes too
            // fast along the line for a polynomial)
            ln_rho_x = std::log(crossing ? t.e.rho_vapour : t.e.rho_liquid);
            ln_rho_y = std::log(crossing ? t.e.rho_liquid : t.e.rho_vapour);
            next.e.rho_liquid = std::exp(ln_rho_x);
            next.e.rho_vapour = std::exp(ln_rho_y);
            if (crossing) next.sys.swapped = !t.sys.swapped;
        }
        const EquilibriumPoint predicted = next.u;
        // near the critical point the corrector in short steps: the
        // Jacobian is nearly singular in T and P there
        next.sys.step_bound = crossing && attempt != 1 ? 0.02 : crossing || approach ? 0.1 : 1.0;
        const int r = solve_at(next, var, next.u.v[var], n);
        next.sys.step_bound = 1;
        bool good = r == kOk;
        if (crossing || approach) {
            // near the prediction, every ln K on the expected side of 0, the
            // feed the denser phase on the bubble side and the lighter beyond,
            // and each density nearer its own prediction than the other's:
            // the equations also hold between two nearby roots of one branch
            good = good && !collapsed(next.e) &&
                   near_either(next.u, predicted, t.u, kVarLnT, 2e-3) &&
                   near_either(next.u, predicted, t.u, kVarLnP, 1e-2) &&
                   (next.e.rho_liquid > next.e.rho_vapour) == !next.sys.swapped;
            for (int a = 0; a < np && good; ++a) {
                const int c = t.sys.comp[a];
                good = (next.u.v[c] > 0) == ((t.u.v[c] > 0) != crossing) && next.u.v[c] != 0;
            }
            const double gap =
                (crossing ? (attempt == 2 ? 2.5 : 0.5) : 1.0) * std::fabs(ln_rho_x - ln_rho_y);
            good = good && std::fabs(std::log(next.e.rho_liquid) - ln_rho_x) < gap &&
                   std::fabs(std::log(next.e.rho_vapour) - ln_rho_y) < gap;
        } else {
            // the corrector must stay near the predictor (within a fifth of
            // the step's limits), or it has found another part of the line
            for (int a = 0; a < np + 2 && good; ++a) {
                const int v = variable_of(t.sys, a);
                const double lim = (a == np ? 0.02 : 0.1) * scale * 0.2;
                good = std::fabs(next.u.v[v] - predicted.v[v]) <= lim;
            }
            good = good &&
                   !identical_phases(next.e.x, next.e.y, next.e.rho_liquid, next.e.rho_vapour);
        }
        if (!good) {
            if (crossing) {
                // the reflection, the polynomial, four times as far, then nearer
                attempt = (attempt + 1) % 3;
                if (attempt == 0) near_critical = 0.5 * std::fabs(lnk);
                if (near_critical < 1e-6) break;
            } else {
                scale *= 0.5;
                if (scale < 1e-4) break;
            }
            continue;
        }
        attempt = 0;
        crossed = crossing ? (lnk > 0 ? -1.0 : 1.0) : 0.0;
        crossed_col = kf;
        if (crossing) {
            critical_before = t;
            critical_col = kf;
            critical_beyond = next;
            out.critical_after = out.count - 1;
        }
        for (int a = 0; a < m; ++a) previous[a] = dU[a];
        have_previous = true;
        if (n <= 3) scale = std::fmin(scale * 1.5, 2.0);
        last = t;
        t = next;
        remember(t, past, remembered);
        record(t, out);
        if (t.sys.swapped && t.e.P <= kEnvelopeStartPressure) {
            status = kOk;
            break;
        }
        if (t.e.T < kTemperatureLow || t.e.T > kTemperatureHigh || t.e.P > kPressureHigh) break;
    }
    if (out.critical_after < 0) {
        // the line stopped short of crossing; within 2e-3 of K = 1 in every
        // ln K it stands next to the critical point, which is solved from
        // there (the dew side stays untraced: kNotConverged all the same)
        double far = 0;
        for (int a = 0; a < np; ++a) far = std::fmax(far, std::fabs(t.u.v[t.sys.comp[a]]));
        if (far < 2e-3)
            out.critical = critical_point(t.sys.z, t.e.T, 0.5 * (t.e.rho_liquid + t.e.rho_vapour),
                                          out.T_critical, out.rho_critical, out.P_critical,
                                          pairs) == kOk;
        return kNotConverged;
    }
    // the critical point from between the two points on either side of it
    const double Tc0 = 0.5 * (critical_before.e.T + critical_beyond.e.T);
    const double rc0 = 0.25 * (critical_before.e.rho_liquid + critical_before.e.rho_vapour +
                               critical_beyond.e.rho_liquid + critical_beyond.e.rho_vapour);
    out.critical = critical_point(t.sys.z, Tc0, rc0, out.T_critical, out.rho_critical,
                                  out.P_critical, pairs) == kOk;
    // the conditions of criticality have other roots near the line (Ar-O2
    // has several within 2 K): the line's own lies next to the points on
    // either side of it, its density between the feed's on the two sides
    // (the feed's density runs through the critical density along the line)
    bool next_to = out.rho_critical <= std::fmax(critical_before.e.rho_liquid,
                                                 critical_beyond.e.rho_liquid) &&
                   out.rho_critical >= std::fmin(critical_before.e.rho_liquid,
                                                 critical_beyond.e.rho_liquid);
    bool near_side = false;
    for (const Trace* side : {&critical_before, &critical_beyond})
        near_side = near_side || (std::fabs(std::log(out.T_critical / side->e.T)) <= 1e-3 &&
                                  std::fabs(std::log(out.P_critical / side->e.P)) <= 5e-3);
    next_to = next_to && near_side;
    if (out.critical && !next_to) out.critical = 0;
    if (!out.critical) status = kNotConverged;
    // the cricondenbar and cricondentherm: where d ln P (d ln T) along the
    // line vanishes between their bracketing points, both specified in the
    // unknown that changed fastest there
    double* T_at[2] = {&out.T_cricondenbar, &out.T_cricondentherm};
    double* P_at[2] = {&out.P_cricondenbar, &out.P_cricondentherm};
    for (int w = 0; w < 2; ++w) {
        bool found = false;
        // a bracket across the critical point in the ln K that crossed 0,
        // monotonic there where T and P turn
        const int spec = lower[w].sys.swapped != upper[w].sys.swapped
                             ? critical_before.sys.comp[critical_col]
                             : bracket_spec[w];
        const int other = w == 0 ? kVarLnP : kVarLnT;
        Trace a = lower[w], b = upper[w];
        double sa = 0, sb = 0;
        bool ok = bracket[w] && solve_at(a, spec, a.u.v[spec], n) == kOk && slope(a, other, sa) &&
                  solve_at(b, spec, b.u.v[spec], n) == kOk && slope(b, other, sb) &&
                  (sa > 0) != (sb > 0);
        // a bracket across the critical point (a ln K through 0): closed in
        // on from both sides; a side whose slope changes sign holds an
        // extremum of its own; the larger of the two is the line's
        bool unresolved = false;   // nearer the critical point than Newton resolves
        double best = -1;
        auto keep = [&](const Trace& at) {
            const double v = w == 0 ? at.e.P : at.e.T;
            if (v > best) {
                best = v;
                *T_at[w] = at.e.T;
                *P_at[w] = at.e.P;
            }
        };
        if (ok && a.sys.swapped == b.sys.swapped) {
            Trace at;
            if (extremum(a, sa, b, sb, spec, other, at)) keep(at);
        }
        bool side_a = ok && a.sys.swapped != b.sys.swapped, side_b = side_a;
        for (int k = 0; (side_a || side_b) && k < 12; ++k) {
            Trace* end_[2] = {&a, &b};
            double* s_[2] = {&sa, &sb};
            bool* open_[2] = {&side_a, &side_b};
            for (int e2 = 0; e2 < 2; ++e2) {
                if (!*open_[e2]) continue;
                Trace inner = *end_[e2];
                double si = 0;
                if (!(spec < kN && solve_predicted(inner, spec, 0.3 * inner.u.v[spec], n) == kOk &&
                      slope(inner, other, si))) {
                    unresolved = true;
                    *open_[e2] = false;
                    continue;
                }
                if ((si > 0) != (*s_[e2] > 0)) {
                    Trace at;
                    if (extremum(*end_[e2], *s_[e2], inner, si, spec, other, at)) keep(at);
                    *open_[e2] = false;
                    continue;
                }
                *end_[e2] = inner;
                *s_[e2] = si;
            }
        }
        found = best > 0;
        if (!found && unresolved && out.critical) {
            // nearer the critical point than the Newton at fixed ln K
            // resolves: the extremum is the critical point itself
            *T_at[w] = out.T_critical;
            *P_at[w] = out.P_critical;
            found = true;
        }
        // a point of the line above the extremum found: not the line's
        if (found)
            for (int i = 0; i < out.count; ++i)
                if ((w == 0 ? out.point[i].P : out.point[i].T) > (w == 0 ? *P_at[w] : *T_at[w]))
                    found = false;
        if (!found) status = kNotConverged;
    }
    return status;
}

}  // namespace

int phase_envelope(const double* z, Envelope& out, PairSet pairs) {
    const int r = trace_reflected(z, out, pairs);
    if (r != kNotConverged) return r;
    return trace_stepped(z, out, pairs);
}

}  // namespace reference
}  // namespace vorn
