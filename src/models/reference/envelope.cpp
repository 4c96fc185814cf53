// The phase envelope by continuation on the equilibrium equations at q = 0
// (the feed is the phase of composition x): after each point the tangent
// dU/dS = J^-1 e_spec gives the unknown that changes fastest, which is
// specified next, and a linear predictor along the tangent starts the next
// Newton. Across the critical point every ln K changes sign and the feed
// takes the vapour root: the line goes on as the dew line. One tracer, two
// ways across the critical point (Rules), tried in turn.
#include <cmath>
#include <initializer_list>

#include "models/reference/envelope_steps.h"
#include "models/reference/mixture.h"
#include "models/reference/saturation.h"
#include "models/reference/vle.h"

namespace vorn {
namespace reference {

namespace {

constexpr double kEnvelopeStartPressure = 1e5;

using namespace tracer;

int column_of(const EquilibriumSystem& sys, int var) {
    if (var < kN) {
        for (int a = 0; a < sys.present; ++a)
            if (sys.comp[a] == var) return a;
        return -1;
    }
    return sys.present + (var - kVarLnT);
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

// A point's height on the line: its pressure for the cricondenbar
// (w = 0), its temperature for the cricondentherm (w = 1).
double height(const Trace& t, int w) { return w == 0 ? t.e.P : t.e.T; }
double height(const EnvelopePoint& p, int w) { return w == 0 ? p.P : p.T; }

// The conditions of criticality have other roots near the line (Ar-O2 has
// several within 2 K): the line's own lies next to the points on either
// side of it, its density between the feed's on the two sides (the feed's
// density runs through the critical density along the line).
bool own_root(const Envelope& out, const Trace& before, const Trace& beyond) {
    bool near_side = false;
    for (const Trace* side : {&before, &beyond})
        near_side = near_side || (std::fabs(std::log(out.T_critical / side->e.T)) <= 1e-3 &&
                                  std::fabs(std::log(out.P_critical / side->e.P)) <= 5e-3);
    return out.rho_critical <= std::fmax(before.e.rho_liquid, beyond.e.rho_liquid) &&
           out.rho_critical >= std::fmin(before.e.rho_liquid, beyond.e.rho_liquid) && near_side;
}

// The cricondenbar (w = 0) or cricondentherm (w = 1): where d ln P (d ln T)
// along the line vanishes between its bracketing points a and b, both
// specified in spec; false when there is none above every point traced.
bool line_extreme(int w, bool bracketed, Trace a, Trace b, int spec, Envelope& out) {
    double& T_at = w == 0 ? out.T_cricondenbar : out.T_cricondentherm;
    double& P_at = w == 0 ? out.P_cricondenbar : out.P_cricondentherm;
    const int other = w == 0 ? kVarLnP : kVarLnT;
    int n = 0;
    double sa = 0, sb = 0;
    const bool ok = bracketed && solve_at(a, spec, a.u.v[spec], n) == kOk &&
                    slope(a, other, sa) && solve_at(b, spec, b.u.v[spec], n) == kOk &&
                    slope(b, other, sb) && (sa > 0) != (sb > 0);
    // a bracket across the critical point (a ln K through 0): closed in on
    // from both sides; a side whose slope changes sign holds an extremum of
    // its own; the larger of the two is the line's
    bool unresolved = false;   // nearer the critical point than Newton resolves
    double best = -1;
    auto keep = [&](const Trace& at) {
        if (height(at, w) > best) {
            best = height(at, w);
            T_at = at.e.T;
            P_at = at.e.P;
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
    bool found = best > 0;
    if (!found && unresolved && out.critical) {
        // nearer the critical point than the Newton at fixed ln K resolves:
        // the extremum is the critical point itself
        T_at = out.T_critical;
        P_at = out.P_critical;
        found = true;
    }
    // a point of the line above the extremum found: not the line's
    if (found)
        for (int i = 0; i < out.count; ++i)
            if (height(out.point[i], w) > (w == 0 ? P_at : T_at)) found = false;
    return found;
}

int trace(const double* z, Envelope& out, PairSet pairs, const Rules& rules) {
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
    Crossing s;
    s.near_critical = rules.near_critical;
    remember(t, s.past, s.remembered);
    Trace last = t;
    bool bracket[2] = {false, false};   // of the cricondenbar, the cricondentherm
    Trace lower[2] = {t, t}, upper[2] = {t, t};
    int bracket_spec[2] = {kVarLnP, kVarLnP};
    Trace critical_before = t, critical_beyond = t;
    int critical_col = 0;   // the column of the ln K that crossed 0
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
        if (s.crossed != 0) dot = dU[s.crossed_col] * s.crossed;
        if (have_previous && dot < 0)
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        if (!have_previous && dU[np + 1] < 0)   // start upwards in pressure
            for (int a = 0; a < m; ++a) dU[a] = -dU[a];
        // the line's largest P and T: the tangent's ln P (ln T) component
        // turns from rising to falling between the last point and this one
        // (next to the critical point the line bends in T and P where its
        // two sides fail to meet exactly)
        if (have_previous) {
            for (int w = 0; w < 2; ++w) {
                const int c = np + 1 - w;   // ln P, then ln T
                if (!(previous[c] > 0 && dU[c] <= 0)) continue;
                if (bracket[w] &&
                    (!rules.highest_turn || std::fmax(height(last, w), height(t, w)) <=
                                                std::fmax(height(lower[w], w), height(upper[w], w))))
                    continue;
                bracket[w] = true;
                lower[w] = last;
                upper[w] = t;
                // specified in the unknown that changed fastest
                int best = 0;
                for (int a = 1; a < np + 2; ++a)
                    if ((!rules.highest_turn || a != c) &&
                        std::fabs(previous[a]) > std::fabs(previous[best]))
                        best = a;
                bracket_spec[w] = variable_of(t.sys, best);
            }
        }
        // the fastest-changing unknown is specified next
        int col = 0;
        for (int a = 1; a < np + 2; ++a)
            if (std::fabs(dU[a]) > std::fabs(dU[col])) col = a;
        double length = 1e300;
        for (int a = 0; a < np + 2; ++a) {
            const double lim = step_limit(a, np, scale);
            if (std::fabs(dU[a]) * length > lim) length = lim / std::fabs(dU[a]);
        }
        Trace next = t;
        for (int a = 0; a < m; ++a) next.u.v[variable_of(t.sys, a)] += length * dU[a];
        // every ln K passes 0 at the critical point
        Plan p;
        for (int a = 1; a < np; ++a)
            if (std::fabs(t.u.v[t.sys.comp[a]]) > std::fabs(t.u.v[t.sys.comp[p.kf]])) p.kf = a;
        p.lnk = t.u.v[t.sys.comp[p.kf]];
        rules.plan(s, t, dU, length, col, next, p);
        p.predicted = next.u;
        const int r = solve_at(next, p.var, next.u.v[p.var], n);
        next.sys.step_bound = 1;
        if (!(r == kOk && rules.accept(s, p, t, next, scale))) {
            if (!rules.retry(s, p, scale)) break;
            continue;
        }
        rules.advance(s, p);
        if (p.crossing) {
            critical_before = t;
            critical_col = p.kf;
            critical_beyond = next;
            out.critical_after = out.count - 1;
        }
        for (int a = 0; a < m; ++a) previous[a] = dU[a];
        have_previous = true;
        if (n <= 3) scale = std::fmin(scale * 1.5, 2.0);
        last = t;
        t = next;
        remember(t, s.past, s.remembered);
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
    if (rules.own_root && out.critical && !own_root(out, critical_before, critical_beyond))
        out.critical = 0;
    if (!out.critical) status = kNotConverged;
    // the cricondenbar and cricondentherm, each specified in the unknown
    // that changed fastest at its bracket (or in the ln K that crossed 0,
    // monotonic there where T and P turn)
    for (int w = 0; w < 2; ++w) {
        const int spec = rules.crossing_spec && lower[w].sys.swapped != upper[w].sys.swapped
                             ? critical_before.sys.comp[critical_col]
                             : bracket_spec[w];
        if (!line_extreme(w, bracket[w], lower[w], upper[w], spec, out)) status = kNotConverged;
    }
    return status;
}

}  // namespace

int phase_envelope(const double* z, Envelope& out, PairSet pairs) {
    const int r = trace(z, out, pairs, kReflected);
    if (r != kNotConverged) return r;
    return trace(z, out, pairs, kStepped);
}

}  // namespace reference
}  // namespace vorn
