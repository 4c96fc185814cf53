// Temperature from enthalpy or entropy at fixed pressure by Newton steps on
// the model's state itself: the phase equilibrium of the K-value rule (the
// K-value model below kBlendLow, its blend with the equation of state's
// K-values up to kBlendHigh, the equation of state above) solved to 1e-12
// together with the energy (entropy) balance, the densities solved to full
// precision.
//
// Two phases below kBlendLow: the K-values are the model's alone, so the
// feed's two-phase states form a path in the split V, each point (T, K) of it
// solved by Newton steps without the equation of state; the target is the
// root of the nearly linear q(V) along the path, by Newton steps in V with the
// exact slope along the path (split_solve).
//
// Two phases from kBlendLow up: one Newton system in the unknowns ln K_i
// (each component of the feed) and T, with the split V and the compositions
// x = z / (1 + V (K - 1)), y = K x from the Rachford-Rice equation solved
// exactly at every iterate:
//   F_i = ln K_i - ln K_rule_i(T, P, x, y) = 0,   q(T, x, y, V) - target = 0.
// Jacobian: the K-value model's derivatives analytic (T and x); the equation
// of state's ln phi analytic in T and by forward differences in the
// composition; the energy row: at fixed amounts dq/dT = (L cp_L + V cp_V)
// (over T for s), and moving one mole of component i from liquid to vapour
// changes h by the difference of its partial molar enthalpies, taken as
// -R T^2 (d ln phi_i^V/dT - d ln phi_i^L/dT) at fixed P and composition (for
// s that difference minus R T ln(K_i phi_i^V / phi_i^L), over T). The
// equation of state's h is not exactly consistent with its ln phi, so this row
// is an approximation: it slows the last steps, the residuals are exact.
//
// One phase: Newton steps in T with the analytic slope cp (cp / T), inside the
// range where the model's state is that phase (below the bubble point for the
// liquid, above the dew point for the vapour). One component: the saturation
// temperature and the lever rule between the two saturated phases.
//
// Templates on the model (models/model.h), instantiated by their callers.
#pragma once

#include "newton/hs_one_phase.h"
#include "newton/hs_path.h"
#include "newton/hs_phase.h"
#include "newton/hs_start.h"
#include "newton/hs_two_phase.h"
#include "newton/saturation.h"

namespace vorn {
namespace newton {
namespace hs {
namespace detail {

// From kBlendLow up the rule needs the equation of state: the model's bubble
// and dew points first (the saturation solver of vorn_tsat), the values of the
// saturated feed there, and from them the branch; two phases by the Newton
// system in (ln K, T) inside [T_bubble, T_dew] from the K-values and
// temperature interpolated between the two points at the lever fraction.
template <class M>
bool eos_rule_state(M& m, const double* z, double P, double target, bool entropy,
                    const Present& p, double* rec, int& status) {
    // Where the start puts the target between its bubble and dew values, the
    // two-phase system first, from the model's split at the start's lever
    // fraction: kept when it ends on a split in [0, 1] with two distinct
    // phases; otherwise the bubble and dew points settle the branch.
    const Start start = start_estimate(m, z, P, entropy);
    if (target > start.q_bubble && target < start.q_dew) {
        const double w = (target - start.q_bubble) / (start.q_dew - start.q_bubble);
        const double V0 = std::fmin(std::fmax(w, 0.02), 0.98);
        TwoPhase<M> s;
        split_start(m, start, z, P, V0, start.T_bubble + w * (start.T_dew - start.T_bubble), s);
        int st = 0;
        if (model_at_split(m, z, P, V0, p, s, nullptr, 1e-9)) {
            for (int i = 0; i < n; ++i) s.lnK[i] = std::log(s.K[i]);
            const TwoPhaseEnd e = two_phase_solve(m, z, P, target, entropy, kSearchTLow,
                                                  kSearchTHigh, p, s, st);
            if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0 &&
                !M::identical(s.liq.st.val.rho, s.vap.st.val.rho)) {
                write_record(m, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
                return true;
            }
        }
    }
    SatSolution bub, dew;
    int st_bub = 0, st_dew = 0;
    const bool have_bub =
        saturation::solve(m, z, P * 1000.0, SatGiven::pressure, SatKind::bubble, bub, st_bub);
    const bool have_dew =
        saturation::solve(m, z, P * 1000.0, SatGiven::pressure, SatKind::dew, dew, st_dew);
    // One of the two found and not the other (next to the critical region,
    // where the saturation solver can end on the trivial solution): the
    // branch cannot be settled; its reason is the routine's.
    if (have_bub != have_dew) {
        status = have_bub ? st_dew : st_bub;
        return false;
    }
    Phase<M> one;
    const auto one_phase = [&](bool liquid, double lo, double hi, double T) {
        const OnePhaseEnd e =
            one_phase_solve(m, z, P, target, entropy, liquid, lo, hi, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(m, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
        if (e != OnePhaseEnd::failed) status = status::kNewtonOutsideRange;
        return false;
    };
    if (!have_bub || !(bub.T > kSearchTLow && dew.T < kSearchTHigh && bub.T <= dew.T))
        return one_phase(false, kSearchTLow, kSearchTHigh, 0.5 * (kSearchTLow + kSearchTHigh));
    Phase<M> liq, vap;
    m.set_temperature(bub.T);
    if (!evaluate_phase(m, bub.T, P, z, true, false, entropy, liq, status)) return false;
    const double q_bub = value_of(liq.st.val, entropy);
    m.set_temperature(dew.T);
    if (!evaluate_phase(m, dew.T, P, z, false, false, entropy, vap, status)) return false;
    const double q_dew = value_of(vap.st.val, entropy);
    if (target < q_bub) return one_phase(true, kSearchTLow, bub.T, bub.T);
    if (target > q_dew) return one_phase(false, dew.T, kSearchTHigh, dew.T);
    const double w = q_dew > q_bub ? (target - q_bub) / (q_dew - q_bub) : 0.5;
    TwoPhase<M> s;
    s.T = bub.T + w * (dew.T - bub.T);
    s.V = w;
    for (int i = 0; i < n; ++i) {
        if (z[i] <= 0.0) continue;
        const double lnK_bub = std::log(bub.xV[i] / bub.xL[i]);
        const double lnK_dew = std::log(dew.xV[i] / dew.xL[i]);
        s.lnK[i] = (1.0 - w) * lnK_bub + w * lnK_dew;
    }
    const TwoPhaseEnd e = two_phase_solve(m, z, P, target, entropy, bub.T, dew.T, p, s,
                                          status);
    if (e == TwoPhaseEnd::converged && s.V >= 0.0 && s.V <= 1.0) {
        if (M::identical(s.liq.st.val.rho, s.vap.st.val.rho)) {
            status = status::kNewtonTrivial;
            return false;
        }
        write_record(m, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
        return true;
    }
    // a split just beyond an end: the target is that end's value within rounding
    if (e == TwoPhaseEnd::converged)
        return s.V < 0.0 ? one_phase(true, kSearchTLow, bub.T, bub.T)
                         : one_phase(false, dew.T, kSearchTHigh, dew.T);
    if (e != TwoPhaseEnd::failed) status = status::kNewtonNotConverged;
    return false;
}

}  // namespace detail

// The temperature (K) at which the model's state at P (Pa) has the mixture
// enthalpy (J/mol) or entropy (J/(mol K)) target, inside [63.15, 373.15] K.
// The state is the model's own, not the flash's approximation of it: two
// phases in equilibrium by the K-value rule to 1e-12 (the model alone below
// the blend range, its blend with the equation of state's K-values, the
// equation of state above), densities solved to full precision, the target
// met to kHsNewtonTol; one phase below the model's bubble point (liquid) or
// above its dew point (vapour); a one-component feed split by the lever rule
// at its saturation temperature. rec is the record builder's (all-phases
// flag 0, transport of the phases present) at that state. False with status
// 81 (target outside the range), 80 (no convergence), 82 (the two phases
// found identical), 56/57 or VORN_NOT_FINITE; rec then untouched. (Where
// these Newton paths end without a state, composed::hs::solve falls back on
// the isothermal flash.)
template <class M>
bool solve(M& m, const double* z, double P_pa, double target, bool entropy, double* rec,
           int& status) {
    using namespace detail;
    status = 0;
    const double P = P_pa / 1000.0;  // kPa
    m.begin();
    const Present p = present_of(z);
    Phase<M> one;

    if (p.m == 1) {
        // One component: saturated at T_sat between the values of its two
        // saturated phases, liquid below, vapour above.
        const double Ts = saturation_temperature(m, z, P, SatKind::bubble);
        double T = 0.5 * (kSearchTLow + kSearchTHigh);
        bool liquid = false;
        if (std::isfinite(Ts) && Ts > kSearchTLow && Ts < kSearchTHigh) {
            Phase<M> liq, vap;
            m.set_temperature(Ts);
            if (!evaluate_phase(m, Ts, P, z, true, false, entropy, liq, status) ||
                !evaluate_phase(m, Ts, P, z, false, false, entropy, vap, status))
                return false;
            const double qL = value_of(liq.st.val, entropy), qV = value_of(vap.st.val, entropy);
            if (target >= qL && target <= qV) {
                const double V = (target - qL) / (qV - qL);
                write_record(m, P, Ts, liq.st, vap.st, 1.0 - V, entropy, rec);
                return true;
            }
            liquid = target < qL;
            const double lo = liquid ? kSearchTLow : Ts, hi = liquid ? Ts : kSearchTHigh;
            T = Ts + (target - (liquid ? qL : qV)) /
                         (entropy ? (liquid ? liq : vap).st.val.cp / Ts : (liquid ? liq : vap).st.val.cp);
            T = std::fmin(std::fmax(T, lo), hi);
            one = liquid ? liq : vap;
            const OnePhaseEnd e =
                one_phase_solve(m, z, P, target, entropy, liquid, lo, hi, T, one, status);
            if (e == OnePhaseEnd::converged) {
                write_record(m, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
                return true;
            }
            if (e != OnePhaseEnd::failed) status = liquid == (e == OnePhaseEnd::below)
                                                       ? status::kNewtonOutsideRange
                                                       : status::kNewtonNotConverged;
            return false;
        }
        // No saturation point at this pressure: one phase over the range.
        const OnePhaseEnd e = one_phase_solve(m, z, P, target, entropy, false, kSearchTLow,
                                              kSearchTHigh, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(m, P, T, one.st, one.st, 0.0, entropy, rec);
            return true;
        }
        if (e != OnePhaseEnd::failed) status = status::kNewtonOutsideRange;
        return false;
    }

    if (M::uses_fugacities(P)) return eos_rule_state(m, z, P, target, entropy, p, rec, status);
    const Start start = start_estimate(m, z, P, entropy);
    // Below the blend range the K-values need no equation of state: the
    // two-phase states are solved along the model's path in V.
    Branch branch = Branch::two_phase;
    double T0 = 0.5 * (start.T_bubble + start.T_dew), V0 = 0.5;
    // one phase: the start's cp (7 R liquid, 3.5 R vapour) from its bubble or dew point
    const double R = M::gas_constant();
    const auto one_phase_start = [&](double T_end, double q_end, double cp) {
        const double d = (target - q_end) / cp;
        const double T = entropy ? T_end * std::exp(std::fmax(std::fmin(d, 2.0), -1.0)) : T_end + d;
        return std::isfinite(T) ? std::fmin(std::fmax(T, kSearchTLow), kSearchTHigh) : T_end;
    };
    if (target < start.q_bubble) {
        branch = Branch::liquid;
        T0 = one_phase_start(start.T_bubble, start.q_bubble, 7.0 * R);
    } else if (target > start.q_dew) {
        branch = Branch::vapour;
        T0 = one_phase_start(start.T_dew, start.q_dew, 3.5 * R);
    } else if (start.q_dew > start.q_bubble) {
        const double w = (target - start.q_bubble) / (start.q_dew - start.q_bubble);
        T0 = start.T_bubble + w * (start.T_dew - start.T_bubble);
        V0 = std::fmin(std::fmax(w, 0.02), 0.98);
    }
    double T_bubble = std::nan(""), T_dew = std::nan("");
    TwoPhase<M> s;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (branch == Branch::two_phase) {
            split_start(m, start, z, P, V0, T0, s);
            const SplitEnd e = split_solve(m, z, P, target, entropy, V0, p, s, status);
            if (e == SplitEnd::failed) return false;
            if (e == SplitEnd::converged) {
                if (M::identical(s.liq.st.val.rho, s.vap.st.val.rho)) {
                    status = status::kNewtonTrivial;
                    return false;
                }
                write_record(m, P, s.T, s.liq.st, s.vap.st, 1.0 - s.V, entropy, rec);
                return true;
            }
            // the bubble (dew) point found on the way is the one-phase range's end
            const bool liquid = e == SplitEnd::liquid;
            (liquid ? T_bubble : T_dew) = s.T;
            branch = liquid ? Branch::liquid : Branch::vapour;
            T0 = s.T;
            continue;
        }
        const bool liquid = branch == Branch::liquid;
        double& bound = liquid ? T_bubble : T_dew;
        if (attempt == 0) {
            // The start's branch: first inside the phase's range by the
            // start's bubble (dew) temperature with 5 K to spare. A liquid
            // found is the model's state where the model's bubble function
            // sum z K(T, z) - 1 is negative there (below the bubble point); a
            // vapour 10 K or more above the start's dew temperature is taken
            // as above the model's dew point (below the blend range the two
            // lie within a few tenths of a kelvin). Otherwise the bound is
            // solved for and the phase searched again within it.
            const double lo = liquid ? kSearchTLow : std::fmax(kSearchTLow, start.T_dew - 5.0);
            const double hi = liquid ? std::fmin(kSearchTHigh, start.T_bubble + 5.0) : kSearchTHigh;
            double T = std::fmin(std::fmax(T0, lo), hi);
            int st = 0;
            const OnePhaseEnd e =
                one_phase_solve(m, z, P, target, entropy, liquid, lo, hi, T, one, st);
            if (e == OnePhaseEnd::converged &&
                (liquid ? bubble_function(m, z, P, T) < 0.0 : T >= start.T_dew + 10.0)) {
                write_record(m, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
                return true;
            }
            if ((liquid && e == OnePhaseEnd::below) || (!liquid && e == OnePhaseEnd::above)) {
                status = status::kNewtonOutsideRange;  // beyond the range's own end
                return false;
            }
            if (e == OnePhaseEnd::converged) T0 = T;
        }
        if (std::isnan(bound)) {
            model_start(m, z, P, T0, s);
            bound = model_at_split(m, z, P, liquid ? 0.0 : 1.0, p, s, nullptr, kModelTol) ? s.T
                                                                                 : std::nan("");
        }
        const bool has_bound = std::isfinite(bound) && bound > kSearchTLow && bound < kSearchTHigh;
        const double lo = liquid || !has_bound ? kSearchTLow : bound;
        const double hi = !liquid || !has_bound ? kSearchTHigh : bound;
        double T = std::fmin(std::fmax(T0, lo), hi);
        const OnePhaseEnd e =
            one_phase_solve(m, z, P, target, entropy, liquid, lo, hi, T, one, status);
        if (e == OnePhaseEnd::converged) {
            write_record(m, P, T, one.st, one.st, liquid ? 1.0 : 0.0, entropy, rec);
            return true;
        }
        if (e == OnePhaseEnd::failed) return false;
        // Beyond the range's end, or beyond the saturation point into two phases.
        if ((liquid && e == OnePhaseEnd::below) || (!liquid && e == OnePhaseEnd::above) ||
            !has_bound) {
            status = status::kNewtonOutsideRange;
            return false;
        }
        branch = Branch::two_phase;
        T0 = liquid ? bound + 1e-3 : bound - 1e-3;
        V0 = liquid ? 0.02 : 0.98;
    }
    status = status::kNewtonNotConverged;
    return false;
}
}  // namespace hs
}  // namespace newton
}  // namespace vorn
