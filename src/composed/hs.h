// The enthalpy and entropy routines (vorn_ph, vorn_ps): the Newton solver of
// newton/hs.h with a fallback on the isothermal flash where it ends without
// a state. Templates on the model M (models/model.h) and the flash's steps F:
//   typename F::Memory                   the flash's memory (zeroed: empty)
//   f.state(mem, z, P, T, st, code)      the flash's state at (T, P) (no
//                                        transport; 1 when the flash failed)
//   f.enthalpy_split(z, h, P, T, V_a, h_a, V_b, h_b, st)
//   f.entropy_split(z, T, V_a, V_b, f_a, f_b, st)
//                                        the split where the value jumps
//   f.finish(P, T, st, enthalpy_searched, rec)
//                                        the state's remaining values and record
#pragma once

#include <cmath>

#include "core/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "models/model.h"
#include "newton/hs.h"

namespace vorn {
namespace composed {
namespace hs {
namespace detail {

using namespace newton::hs::detail;
using newton::hs::kHsNewtonTol;

// The fallback where the Newton paths above end without a state (next to the
// critical region, where the two-phase system can run onto the trivial
// solution and the saturation searches can miss one of the two points): the
// temperature by a bracketed search on the isothermal flash's mixture value,
// safeguarded Newton steps (the flash's cp, for two phases with the split's
// motion by the ideal K-values' slopes, then the secant) replaced by false
// position (Illinois) or bisection where they leave the bracket or stall,
// converged to kHsNewtonTol; where the bracket closes on a jump of the flash,
// the split at the jump by the rule of THVN (HSPLIT) or TSVN (the entropy
// lever). The flash runs on its own memory, started empty, so the
// workspace's flash memory (which the legacy routines keep between calls) is
// left alone and the state found does not depend on earlier calls. st is the
// flash's state at T (eos and aux set at T).
constexpr int kFlashSteps = 100;
constexpr double kBracketClosed = 1e-12;  // K

struct FlashTrial {
    double T = 0, value = 0, slope = 0, V = 0, q_l = 0, q_v = 0;
    bool two_phase = false;
};

template <class State>
FlashTrial flash_trial(const State& st, double T, bool entropy) {
    const double L = st.liq.frac, V = st.vap.frac;
    FlashTrial t;
    t.T = T;
    t.V = V;
    t.q_l = value_of(st.liq.val, entropy);
    t.q_v = value_of(st.vap.val, entropy);
    t.value = phase_share(L, t.q_l) + phase_share(V, t.q_v);
    t.two_phase = V > 0.0 && V < 1.0;
    const double cp = phase_share(L, st.liq.val.cp) + phase_share(V, st.vap.val.cp);
    t.slope = entropy ? cp / T : cp;
    return t;
}

// dV/dT of the flash's split at fixed P: the Rachford-Rice equation at the
// flash's K-values differentiated with d ln K / dT the vapour-pressure slope.
template <class M>
double split_rate(const M& m, const double* z, double P, double T, const typename M::State& st) {
    const double V = st.vap.frac;
    double num = 0.0, den = 0.0;
    for (int i = 0; i < n; ++i) {
        if (z[i] == 0.0) continue;
        const double K = st.K[i];
        const double d = 1.0 + V * (K - 1.0);
        num += z[i] * K * m.vapour_pressure_slope(T, P, i) / (d * d);
        den += z[i] * (K - 1.0) * (K - 1.0) / (d * d);
    }
    return den > 0.0 ? num / den : 0.0;
}

template <class M, class F>
bool flash_search(M& m, F& flash, const double* z, double P, double target, bool entropy,
                  const Present& p, typename M::State& st, double& T, int& status) {
    typename F::Memory mem;
    typename M::Phase liquid_a, vapour_b;  // the all-liquid lower end, the all-vapour upper end
    double a = kSearchTLow, b = kSearchTHigh;  // f(a) < 0 < f(b) once evaluated
    FlashTrial ta, tb, prev;
    double fa = 0, fb = 0;  // the ends' residuals (Illinois-weighted)
    int last_side = 0;
    double width = b - a;  // the bracket's width two steps back
    double width_last = b - a;
    bool have_a = false, have_b = false, have_prev = false;
    const Start start = start_estimate(m, z, P, entropy);
    T = std::fmin(std::fmax(0.5 * (start.T_bubble + start.T_dew), a), b);
    for (int step = 0; step < kFlashSteps; ++step) {
        int code = 0;
        if (flash.state(mem, z, P, T, st, code) == 1) {
            status = code;
            return false;
        }
        const FlashTrial t = flash_trial(st, T, entropy);
        const double f = t.value - target;
        if (!std::isfinite(f)) {
            status = status::kNotFinite;
            return false;
        }
        if (std::fabs(f) <= kHsNewtonTol * target_scale<M>(target, T, entropy)) return true;
        const int side = f < 0.0 ? -1 : 1;
        if (side < 0) {
            a = T, ta = t, fa = f, have_a = true;
            if (t.V == 0.0) liquid_a = st.liq;
            if (last_side < 0) fb *= 0.5;
        } else {
            b = T, tb = t, fb = f, have_b = true;
            if (t.V == 1.0) vapour_b = st.vap;
            if (last_side > 0) fa *= 0.5;
        }
        last_side = side;
        // The bracket closed on a jump of the value: the split there.
        if (b - a <= kBracketClosed || !(a < 0.5 * (a + b) && 0.5 * (a + b) < b)) {
            if (!have_a || !have_b) {
                status = status::kNewtonOutsideRange;
                return false;
            }
            if (ta.V == tb.V) {
                status = status::kNewtonNotConverged;
                return false;
            }
            if (p.m == 1 && ta.V == 0.0 && tb.V == 1.0) {
                // one component: the lever rule between its saturated phases
                st.liq = liquid_a;
                st.vap = vapour_b;
                st.vap.frac = (target - ta.value) / (tb.value - ta.value);
                st.liq.frac = 1.0 - st.vap.frac;
            } else if (entropy) {
                flash.entropy_split(z, T, ta.V, tb.V, ta.value - target, tb.value - target, st);
            } else {
                flash.enthalpy_split(z, target, P, T, ta.V, ta.value, tb.V, tb.value, st);
            }
            return true;
        }
        // The slope: one phase's cp; two phases the secant through the
        // previous two-phase trial, else the frozen split's part and the
        // split's motion.
        double slope = t.slope;
        if (t.two_phase && have_prev && prev.two_phase && prev.T != t.T)
            slope = (t.value - prev.value) / (t.T - prev.T);
        else if (t.two_phase)
            slope += (t.q_v - t.q_l) * split_rate(m, z, P, T, st);
        double next = T - f / slope;
        const bool stalled = have_prev && std::fabs(f) > 0.5 * std::fabs(prev.value - target);
        if (stalled || !(slope > 0.0) || !(next > a && next < b)) {
            next = have_a && have_b ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
            if (!(next > a && next < b)) next = 0.5 * (a + b);
        }
        if (b - a > 0.5 * width) next = 0.5 * (a + b);  // not halved in two steps
        width = width_last;
        width_last = b - a;
        prev = t;
        have_prev = true;
        T = next;
    }
    status = status::kNewtonNotConverged;
    return false;
}

// The fallback's state: the flash's state at the temperature found, then the
// model's state from it by the Newton system (two phases: the (ln K, T)
// system from the flash's K-values and split; one phase: Newton steps on that
// phase from T). Where those do not settle on a state of the same kind, the
// flash's state itself, whose target is met to kHsNewtonTol and whose phase
// equilibrium is the flash's own (K-value sums within 1e-5).
template <class M, class F>
bool flash_fallback(M& m, F& flash, const double* z, double P_pa, double target, bool entropy,
                    double* rec, int& status) {
    const double P = P_pa / 1000.0;  // kPa
    m.begin();
    const Present p = present_of(z);
    typename M::State st;
    double T = 0.0;
    if (!flash_search(m, flash, z, P, target, entropy, p, st, T, status)) return false;
    int polish = 0;  // the status of the model's solves (the flash's state stands when they fail)
    const double V = st.vap.frac;
    if (V > 0.0 && V < 1.0 && p.m > 1) {
        TwoPhase<M> s;
        s.T = T;
        s.V = V;
        for (int i = 0; i < n; ++i)
            if (z[i] > 0.0) s.lnK[i] = std::log(st.vap.val.x[i] / st.liq.val.x[i]);
        const TwoPhaseEnd e = two_phase_solve(m, z, P, target, entropy, kSearchTLow,
                                              kSearchTHigh, p, s, polish);
        if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0 &&
            !M::identical(s.liq.st.val.rho, s.vap.st.val.rho)) {
            write_record(m, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
            return true;
        }
    } else if (V == 0.0 || V == 1.0) {
        const bool liquid = V == 0.0;
        Phase<M> one;
        double Tn = T;
        const OnePhaseEnd e = one_phase_solve(m, z, P, target, entropy, liquid, kSearchTLow,
                                              kSearchTHigh, Tn, one, polish);
        if (e == OnePhaseEnd::converged) {
            write_record(m, P, Tn, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
    }
    m.set_temperature(T);
    flash.finish(P, T, st, !entropy, rec);
    return true;
}

}  // namespace detail

// The model's state at P (Pa) of the enthalpy (J/mol) or entropy (J/(mol K))
// target: newton::hs::solve, and where its Newton paths end without a state
// (any reason but a target outside the range), the fallback on the flash
// above. flash gives the isothermal flash and its splits at a jump (the
// legacy routines' adapter legacy::FlashSteps); its memory is the
// fallback's own. Returns as newton::hs::solve does.
template <class M, class F>
bool solve(M& m, F& flash, const double* z, double P_pa, double target, bool entropy,
           double* rec, int& status) {
    bool ok = newton::hs::solve(m, z, P_pa, target, entropy, rec, status);
    if (!ok && status != status::kNewtonOutsideRange)
        ok = detail::flash_fallback(m, flash, z, P_pa, target, entropy, rec, status);
    // a success is a success whatever a trial on the way left in status
    if (ok) status = status::kOk;
    return ok;
}

}  // namespace hs
}  // namespace composed
}  // namespace vorn
