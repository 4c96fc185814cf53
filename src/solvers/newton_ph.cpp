// Temperature from enthalpy or entropy at fixed pressure by safeguarded Newton
// steps on the isothermal flash's mixture value, the same flash and state as
// HTVN at each trial.
#include <cmath>

#include "model/constants.h"
#include "model/record.h"
#include "model/status.h"
#include "solvers/newton.h"
#include "solvers/thvn.h"
#include "solvers/workspace.h"

namespace vorn {

namespace {

constexpr int kSteps = 100;
// Width (K) below which the bracket counts as closed: the value jumps there.
constexpr double kBracketClosed = 1e-12;

// The mixture value (h or s) of a state, and its temperature derivative at
// fixed pressure where it is known analytically: cp (cp / T for s) of the one
// phase present; for two phases the frozen-split part L cp_L + V cp_V (over T
// for s), the motion of the split and of the compositions left out.
struct Trial {
    double T = 0, value = 0, slope = 0, V = 0, q_l = 0, q_v = 0;
    bool two_phase = false;
};

Trial evaluate(const TpState& st, double T, bool entropy) {
    const double L = st.liq.frac, V = st.vap.frac;
    const double q_l = entropy ? st.liq.val.s : st.liq.val.h;
    const double q_v = entropy ? st.vap.val.s : st.vap.val.h;
    Trial t;
    t.T = T;
    t.V = V;
    t.q_l = q_l;
    t.q_v = q_v;
    t.value = phase_share(L, q_l) + phase_share(V, q_v);
    t.two_phase = V > 0.0 && V < 1.0;
    const double cp = phase_share(L, st.liq.val.cp) + phase_share(V, st.vap.val.cp);
    t.slope = entropy ? cp / T : cp;
    return t;
}

// The bubble (dew) temperature of the feed at P (kPa) for ideal K-values
// (vapour pressure over pressure): a start estimate only, by a few Newton steps
// on ln sum z K = 0 (ln sum z / K = 0), kept inside [kSearchTLow, kSearchTHigh].
double ideal_saturation(const AUXWRK& aux, const double* z, double P, bool dew) {
    double T = 90.0;
    for (int it = 0; it < 8; ++it) {
        double sum = 0.0, dsum = 0.0;
        for (int i = 0; i < kComponents; ++i) {
            if (z[i] == 0.0) continue;
            const double K = PSATR(aux, T, P, i);
            const double dlnK = DLNPS(aux, T, P, 1.0, i);
            const double term = dew ? z[i] / K : z[i] * K;
            sum += term;
            dsum += dew ? -term * dlnK : term * dlnK;
        }
        const double step = std::log(sum) / (dsum / sum);
        if (!std::isfinite(step)) break;
        T = std::fmin(std::fmax(T - step, kSearchTLow), kSearchTHigh);
        if (std::fabs(step) < 1e-3) break;
    }
    return T;
}

// dV/dT of the two-phase split at fixed P: the Rachford-Rice equation
// sum z (K - 1) / (1 + V (K - 1)) = 0 at the flash's K-values, differentiated
// with dln K / dT taken as the vapour-pressure slope dln Psat / dT.
double split_rate(const AUXWRK& aux, const double* z, double P, double T, const TpState& st) {
    const double V = st.vap.frac;
    double num = 0.0, den = 0.0;
    for (int i = 0; i < kComponents; ++i) {
        if (z[i] == 0.0) continue;
        const double K = st.K[i];
        const double d = 1.0 + V * (K - 1.0);
        num += z[i] * K * DLNPS(aux, T, P, 1.0, i) / (d * d);
        den += z[i] * (K - 1.0) * (K - 1.0) / (d * d);
    }
    return den > 0.0 ? num / den : 0.0;
}

}  // namespace

bool HS_NEWTON(Workspace& ws, const double* z, double P_pa, double target, bool entropy,
               double* rec, int& status) {
    status = 0;
    const double P = P_pa / 1000.0;  // kPa
    const double R = kGasConstant;
    TpState st;
    PhaseState liquid_a, vapour_b;  // the all-liquid lower end, the all-vapour upper end
    double a = kSearchTLow, b = kSearchTHigh;  // f(a) < 0 < f(b) once evaluated
    Trial ta, tb, prev;
    double fa = 0, fb = 0;  // residuals at the ends (Illinois-weighted)
    int last_side = 0;
    double width[3] = {b - a, b - a, b - a};  // bracket widths after the last three steps
    bool have_a = false, have_b = false, have_prev = false;
    // Start inside the two-phase range of ideal K-values; the width of that
    // range scales the split's motion in the first two-phase slope.
    AUXSET(ws.aux, kCodes, kComponents);
    const double T_bubble = ideal_saturation(ws.aux, z, P, false);
    const double T_dew = ideal_saturation(ws.aux, z, P, true);
    double T = 0.5 * (T_bubble + T_dew);

    for (int step = 0; step < kSteps; ++step) {
        int st_code = 0;
        if (TPSTAT(ws.eos, ws.aux, ws.flash, z, P, T, st, st_code, false) == 1) {
            status = st_code;
            return false;
        }
        Trial t = evaluate(st, T, entropy);
        const double f = t.value - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return false;
        }
        const double scale = std::fmax(std::fabs(target), entropy ? R : R * T);
        if (std::fabs(f) <= kHsNewtonTol * scale) {
            transport_pair(ws.aux, T, st.liq.val, st.vap.val, TransportPhases::present,
                           st.vap.frac);
            state_record(P, T, st, rec);
            return true;
        }
        // The new trial replaces one bracket end; the end kept twice in a row
        // has its residual halved for the false-position step (Illinois).
        const int side = f < 0.0 ? -1 : 1;
        if (side < 0) {
            a = T;
            ta = t;
            fa = f;
            if (t.V == 0.0) liquid_a = st.liq;
            have_a = true;
            if (last_side < 0) fb *= 0.5;
        } else {
            b = T;
            tb = t;
            fb = f;
            if (t.V == 1.0) vapour_b = st.vap;
            have_b = true;
            if (last_side > 0) fa *= 0.5;
        }
        last_side = side;

        // The bracket has closed on a jump of the value (a one-component feed
        // at its saturation temperature, or a flash that jumps): split the
        // feed there by the rule of the legacy routine.
        if (b - a <= kBracketClosed || !(a < 0.5 * (a + b) && 0.5 * (a + b) < b)) {
            if (!have_a || !have_b) {
                status = status::kNewtonOutsideRange;
                return false;
            }
            if (ta.V == tb.V) {
                status = status::kNewtonNotConverged;
                return false;
            }
            int present = 0;
            for (int i = 0; i < kComponents; ++i)
                if (z[i] != 0.0) ++present;
            if (present == 1 && ta.V == 0.0 && tb.V == 1.0) {
                // One component: the lever rule between the liquid at the
                // lower end and the vapour at the upper end, with their own values.
                st.liq = liquid_a;
                st.vap = vapour_b;
                st.vap.frac = (target - ta.value) / (tb.value - ta.value);
                st.liq.frac = 1.0 - st.vap.frac;
            } else if (entropy) {
                entropy_lever(ws, z, T, ta.V, tb.V, ta.value - target, tb.value - target, st);
            } else {
                double KE[3], KM[3];
                for (int i = 0; i < kComponents; ++i) KE[i] = KM[i] = st.K[i];
                SplitBracket bracket = {ta.V, ta.value, tb.V, tb.value};
                HSPLIT(ws.eos, ws.aux, z, target, P, T, bracket, st, KE, KM);
            }
            finish_temperature_search(ws.eos, ws.aux, P, T, st, !entropy, rec);
            return true;
        }

        // The slope: analytic for one phase; for two phases the secant through
        // the previous two-phase trial when there is one, else the frozen-split part.
        double slope = t.slope;
        if (t.two_phase && have_prev && prev.two_phase && prev.T != t.T)
            slope = (t.value - prev.value) / (t.T - prev.T);
        else if (t.two_phase)
            slope += (t.q_v - t.q_l) * split_rate(ws.aux, z, P, T, st);
        double next = T - f / slope;
        // A step that leaves the bracket, or follows one that did not halve
        // the residual, is replaced by false position between the bracket
        // ends (bisection while one end has not been evaluated); where the
        // bracket has not halved in two steps, by bisection.
        const bool stalled = have_prev && std::fabs(f) > 0.5 * std::fabs(prev.value - target);
        if (stalled || !(slope > 0.0) || !(next > a && next < b)) {
            next = have_a && have_b ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
            if (!(next > a && next < b)) next = 0.5 * (a + b);
        }
        if (b - a > 0.5 * width[1]) next = 0.5 * (a + b);
        width[2] = width[1];
        width[1] = width[0];
        width[0] = b - a;
        prev = t;
        have_prev = true;
        T = next;
    }
    status = status::kNewtonNotConverged;
    return false;
}

}  // namespace vorn
