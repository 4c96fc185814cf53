// Saturation points by Newton steps on the equations
//   y_k - K_k(T, P, x, y) x_k = 0  (k = 1..3),   sum(incipient) - 1 = 0
// in the unknowns (incipient composition, T) or (incipient composition, ln P).
// K follows the rule of the legacy routines (blend_kvalues): the K-value
// model below kBlendLow, its blend with the equation of state's K_E =
// phi_L/phi_V up to kBlendHigh, K_E above. The model K-values are taken at
// the liquid composition (the feed at a bubble point, the incipient liquid at
// a dew point), as TSATRF and PBUB take them.
//
// Derivatives in the Jacobian:
//   - the model K-values: analytic, with respect to T, ln P and the liquid
//     composition;
//   - the equation-of-state K-values: analytic with respect to T and ln P,
//     each phase's ln phi differentiated at fixed composition through its
//     density (d ln phi/dT|P = d mu/dT|rho + (d mu/d rho + 1/rho) d rho/dT|P
//     + 1/T); with respect to the incipient composition by forward
//     differences of ln phi (without them the steps converge only linearly,
//     too slowly next to the critical region). The residuals are the full
//     equations, converged to kSatNewtonTol.
//
// Safeguards: the step in T (or ln P) is limited; a step that leaves the
// bracket known so far (updated from the sign of the bubble or dew function
// once the composition equations are nearly met) is replaced by a bisection
// between the iterate and that bracket end; an incipient mole fraction that
// would turn negative is divided by 10 instead.
//
// The solve runs in two stages: first with the model K-values alone (cheap:
// no density searches), then, where the rule needs the equation of state,
// with the full rule from the first stage's point.
#include "newton/saturation.h"
#include "newton/eos_phase.h"

#include <cmath>
#include <utility>

#include "models/bender/eos.h"
#include "models/bender/kvalue.h"
#include "models/bender/phase.h"
#include "models/bender/constants.h"
#include "core/status.h"
#include "legacy/workspace.h"

namespace vorn {

namespace {

constexpr int n = kComponents;
constexpr int kIterations = 100;      // Newton steps per stage
constexpr double kMaxTStep = 10.0;    // K
constexpr double kMaxLnPStep = 0.7;   // ln P step
// With the equation of state in the rule the steps are shorter: near the
// critical region a full step from the model's point can land on the trivial
// solution (incipient phase = feed, K = 1) and stay there.
constexpr double kMaxTStepEos = 2.0;      // K
constexpr double kMaxLnPStepEos = 0.05;
constexpr double kMaxCompositionStepEos = 0.02;  // mole fraction
constexpr double kPLow = 1e-3;        // kPa, pressure range of the pressure solve
constexpr double kPHigh = 2e4;        // kPa

// One phase by the equation of state at T (K), P (kPa), composition x (eos
// set up at T): the density root polished to full precision and ln phi with
// its derivatives at fixed composition.
struct EosPhase {
    double rho = 0;
    MIXCOF mix;
    MIXDER der;
    double lnphi[3] = {}, dlnphi_dT[3] = {}, dlnphi_dlnP[3] = {};
};

// guess: the phase's density at the previous step (0: none), where the
// density's Newton steps start.
bool eos_phase(const EOSWRK& eos, double T, double P, const double* x, bool liquid, double guess,
               EosPhase& ph, int& status) {
    if (!newton_eos::density(eos, T, P, x, liquid, guess, ph.rho, ph.mix, status)) return false;
    EOSDER(eos, T, ph.rho, x, n, ph.mix, ph.der, 0);
    newton_eos::lnphi(eos, T, P, x, ph.rho, ph.mix, ph.der, ph.lnphi, ph.dlnphi_dT,
                      ph.dlnphi_dlnP);
    return true;
}

// Which K-values a stage uses.
enum class Rule { model, full };

// K-values and their derivatives with respect to theta (T, or ln P) and the
// incipient composition w.
struct KEval {
    double K[3];
    double dK_dtheta[3];
    double dK_dw[3][3];
};

void normalised(const double* x, double* out) {
    const double s = x[0] + x[1] + x[2];
    for (int k = 0; k < n; ++k) out[k] = x[k] / s;
}

// guess: the two phases' densities at the previous step (liquid, vapour; 0:
// none), updated to this step's.
bool kvalues(Workspace& ws, double T, double P, const double* xL, const double* xV, SatKind kind,
             SatGiven what, Rule rule, double (&guess)[2], KEval& e, int& status) {
    const bool dew = kind == SatKind::dew;
    const bool theta_is_T = what == SatGiven::pressure;
    double KM[3] = {}, dKM_dT[3] = {}, dKM_dx[3][3] = {};
    const bool eos_needed = rule == Rule::full && eos_kvalues_needed(P);
    const bool model_needed = !eos_needed || model_kvalues_needed(P, ModelAtBlendHigh::evaluated);
    if (model_needed) KVALUE_DERIV(P * 1000.0, T, xL, KM, dKM_dT, dKM_dx);
    double KE[3] = {}, dKE_dT[3] = {}, dKE_dlnP[3] = {}, dKE_dw[3][3] = {};
    if (eos_needed) {
        if (ws.eos.T != T || ws.eos.n != n) EOSSET(ws.eos, kCodes, n, T);
        double xLn[3], xVn[3];
        normalised(xL, xLn);
        normalised(xV, xVn);
        EosPhase liq, vap;
        if (!eos_phase(ws.eos, T, P, xLn, true, guess[0], liq, status)) return false;
        if (!eos_phase(ws.eos, T, P, xVn, false, guess[1], vap, status)) return false;
        guess[0] = liq.rho;
        guess[1] = vap.rho;
        for (int k = 0; k < n; ++k) {
            KE[k] = std::exp(liq.lnphi[k] - vap.lnphi[k]);
            dKE_dT[k] = KE[k] * (liq.dlnphi_dT[k] - vap.dlnphi_dT[k]);
            dKE_dlnP[k] = KE[k] * (liq.dlnphi_dlnP[k] - vap.dlnphi_dlnP[k]);
        }
        // The incipient phase's ln phi in its composition: forward differences
        // (the saturated phase is the feed, fixed).
        const double* w = dew ? xL : xV;
        const double* base = dew ? liq.lnphi : vap.lnphi;
        for (int j = 0; j < n; ++j) {
            double d[3];
            if (!newton_eos::lnphi_composition_slope(ws.eos, T, P, w, dew, base,
                                                     dew ? liq.rho : vap.rho, j, d, status))
                return false;
            for (int i = 0; i < n; ++i) dKE_dw[i][j] = dew ? KE[i] * d[i] : -KE[i] * d[i];
        }
    }
    if (!eos_needed) {
        for (int k = 0; k < n; ++k) e.K[k] = KM[k];
    } else {
        blend_kvalues(P, KM, KE, n, e.K);
    }
    // The weight of K_E in the rule and its derivative with respect to ln P.
    const double weight = eos_needed ? blend_weight(P) : 0.0;
    const double dweight_dlnP = eos_needed && P <= kBlendHigh ? P / kBlendWidth : 0.0;
    for (int i = 0; i < n; ++i) {
        const double dM = theta_is_T ? dKM_dT[i] : -KM[i];  // K_M is proportional to 1/P
        const double dE = theta_is_T ? dKE_dT[i] : dKE_dlnP[i];
        e.dK_dtheta[i] = dM + weight * (dE - dM);
        if (!theta_is_T) e.dK_dtheta[i] += dweight_dlnP * (KE[i] - KM[i]);
        for (int j = 0; j < n; ++j)
            e.dK_dw[i][j] = (dew ? (1.0 - weight) * dKM_dx[i][j] : 0.0) +  // model: liquid only
                            weight * dKE_dw[i][j];
    }
    return true;
}

enum class StageEnd { converged, not_converged, outside_range, failed };

// One stage of Newton steps from (w, theta). theta is T (K) or ln P (P kPa).
StageEnd newton_stage(Workspace& ws, const double* feed, SatKind kind, SatGiven what, Rule rule,
                      double fixed, double lo, double hi, double* w, double& theta,
                      double& residual, int& iterations, int& status) {
    const bool dew = kind == SatKind::dew;
    const bool theta_is_T = what == SatGiven::pressure;
    const double lo0 = lo, hi0 = hi;
    const bool eos_rule = rule == Rule::full;
    const double max_step = eos_rule ? (theta_is_T ? kMaxTStepEos : kMaxLnPStepEos)
                                     : (theta_is_T ? kMaxTStep : kMaxLnPStep);
    double guess[2] = {0.0, 0.0};  // the densities of the previous step
    for (int it = 0; it < kIterations; ++it) {
        const double T = theta_is_T ? theta : fixed;
        const double P = theta_is_T ? fixed : std::exp(theta);
        const double* xL = dew ? w : feed;
        const double* xV = dew ? feed : w;
        KEval e;
        if (!kvalues(ws, T, P, xL, xV, kind, what, rule, guess, e, status))
            return StageEnd::failed;

        double r[4];
        double g = 0.0;  // bubble: sum K x - 1; dew: 1 - sum y/K; both grow with T
        for (int i = 0; i < n; ++i) {
            if (dew) {
                r[i] = feed[i] - e.K[i] * w[i];
                g -= feed[i] / e.K[i];
            } else {
                r[i] = w[i] - e.K[i] * feed[i];
                g += e.K[i] * feed[i];
            }
        }
        g += dew ? 1.0 : -1.0;
        r[3] = w[0] + w[1] + w[2] - 1.0;
        double comp = 0.0;
        for (int i = 0; i < n; ++i) comp = std::fmax(comp, std::fabs(r[i]));
        residual = std::fmax(comp, std::fabs(r[3]));
        if (!std::isfinite(residual)) return StageEnd::not_converged;
        if (residual <= kSatNewtonTol) return StageEnd::converged;
        ++iterations;

        // The bracket, from the sign of g once the composition equations are
        // nearly met (g > 0: too much vapour, T too high or P too low).
        if (comp <= 1e-3 * std::fabs(g)) {
            if ((g > 0.0) == theta_is_T)
                hi = theta;
            else
                lo = theta;
        }

        double J[4][4], b[4], d[4];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                J[i][j] = dew ? -w[i] * e.dK_dw[i][j] : -feed[i] * e.dK_dw[i][j];
                if (i == j) J[i][j] += dew ? -e.K[i] : 1.0;
            }
            J[i][3] = dew ? -w[i] * e.dK_dtheta[i] : -feed[i] * e.dK_dtheta[i];
            b[i] = -r[i];
        }
        for (int j = 0; j < n; ++j) J[3][j] = 1.0;
        J[3][3] = 0.0;
        b[3] = -r[3];
        if (!newton_eos::solve_linear<4>(J, b, d)) return StageEnd::not_converged;

        if (eos_rule) {  // the whole step shortened, its direction kept
            double scale = 1.0;
            if (std::fabs(d[3]) > max_step) scale = max_step / std::fabs(d[3]);
            for (int i = 0; i < n; ++i)
                if (std::fabs(d[i]) * scale > kMaxCompositionStepEos)
                    scale = kMaxCompositionStepEos / std::fabs(d[i]);
            for (double& di : d) di *= scale;
        }
        double step = d[3];
        if (std::fabs(step) > max_step) step = std::copysign(max_step, step);
        double next = theta + step;
        if (!(next > lo && next < hi)) next = 0.5 * (theta + (step > 0.0 ? hi : lo));
        // Pressed against an end of the range that never moved: the
        // saturation point lies outside it.
        if ((hi == hi0 && hi - theta < 1e-9 * std::fabs(hi) && step > 0.0) ||
            (lo == lo0 && theta - lo < 1e-9 * std::fabs(lo) && step < 0.0))
            return StageEnd::outside_range;
        theta = next;
        for (int i = 0; i < n; ++i) {
            const double wi = w[i] + d[i];
            w[i] = wi > 0.0 || w[i] <= 0.0 ? wi : w[i] / 10.0;
        }
    }
    return StageEnd::not_converged;
}

// Starting point: Clausius-Clapeyron from each component's normal boiling
// point (temperature solve), or the ideal bubble or dew pressure of the
// auxiliary vapour-pressure correlation (pressure solve).
double start_theta(const AUXWRK& aux, const double* feed, double fixed, SatGiven what,
                   SatKind kind) {
    double total = feed[0] + feed[1] + feed[2];
    if (what == SatGiven::pressure) {
        double T = 0.0;
        for (int k = 0; k < n; ++k) {
            const double inv = 1.0 / aux.Tb[k] - kGasConstant * std::log(fixed * 1000.0 / kAtm) /
                                                      aux.dHv[k];
            T += feed[k] / total / inv;
        }
        return T;
    }
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        const double ps = PSATR(aux, fixed, 1.0, k);  // kPa
        s += kind == SatKind::bubble ? feed[k] * ps / total : feed[k] / total / ps;
    }
    return std::log(kind == SatKind::bubble ? s : 1.0 / s);
}

}  // namespace

namespace newton_eos {

namespace {
constexpr int kPolishSteps = 4;  // Newton steps on the density root after a search
constexpr int kGuessSteps = 8;   // from a guess, before falling back on the search
constexpr double kGuessMove = 0.2;  // relative move from the guess beyond which it is not trusted

// Newton steps on the pressure equation from rho; true when the last step
// was below 1e-15 relative.
bool polish(double T, double P, const MIXCOF& mix, int steps, double& rho) {
    const double R = kGasConstant;
    for (int i = 0; i < steps; ++i) {
        const double slope = DPDRHO(rho, R, T, mix);
        if (!(slope > 0.0)) return false;
        const double step = (PRESS(rho, R, T, mix) - P) / slope;
        if (!std::isfinite(step) || !(rho - step > 0.0)) return false;
        rho -= step;
        if (std::fabs(step) <= 1e-15 * rho) return true;
    }
    return false;
}

// Newton steps from a guess: the pressure and its slope with one exponential,
// converged once a step is below kQuadraticStop relative (the error left is
// of the order of its square).
constexpr double kQuadraticStop = 1e-9;
bool from_guess(double T, double P, const MIXCOF& mix, double& rho) {
    const double R = kGasConstant;
    for (int i = 0; i < kGuessSteps; ++i) {
        double p, slope;
        PRESS_AND_DPDRHO(rho, R, T, mix, p, slope);
        if (!(slope > 0.0)) return false;
        const double step = (p - P) / slope;
        if (!std::isfinite(step) || !(rho - step > 0.0)) return false;
        rho -= step;
        if (std::fabs(step) <= kQuadraticStop * rho) return true;
    }
    return false;
}
}  // namespace

bool density(const EOSWRK& eos, double T, double P, const double* x, bool liquid, double guess,
             double& rho, MIXCOF& mix, int& status) {
    const double R = kGasConstant;
    if (guess > 0.0) {
        EOSMIX(eos, x, n, mix);
        rho = guess;
        if (from_guess(T, P, mix, rho) && std::fabs(rho - guess) <= kGuessMove * guess)
            return true;
    }
    int st = 0;
    rho = liquid ? RHOLIQ(eos, R, T, P, x, n, mix, st) : RHOVAP(eos, R, T, P, x, n, mix, st);
    if (!(rho > 0.0) || !std::isfinite(rho)) {
        status = liquid ? status::kNoLiquidRoot : status::kNoVapourRoot;
        return false;
    }
    // The searches stop at 1e-5 (liquid) and 1e-4 (vapour) relative in the
    // density; the fugacity equations are solved to 1e-12, so the root is
    // polished by Newton steps on the pressure equation.
    polish(T, P, mix, kPolishSteps, rho);
    return true;
}

void lnphi(const EOSWRK& eos, double T, double P, const double* x, double rho, const MIXCOF& mix,
           const MIXDER& der, double* ln_phi, double* dlnphi_dT, double* dlnphi_dlnP) {
    const double R = kGasConstant;
    double mu[3], dmu_drho[3], dmu_dT[3];
    FUGLN_DERIV(eos, rho, R, T, x, n, mix, der, mu, dmu_drho, dmu_dT);
    const double slope = DPDRHO(rho, R, T, mix);
    const double drho_dT = -DPDT(rho, R, T, mix, der) / slope;
    const double lnZ = std::log(P / (rho * R * T));
    for (int k = 0; k < n; ++k) {
        const double m = dmu_drho[k] + 1.0 / rho;
        ln_phi[k] = mu[k] - lnZ;
        if (dlnphi_dT) dlnphi_dT[k] = dmu_dT[k] + m * drho_dT + 1.0 / T;
        if (dlnphi_dlnP) dlnphi_dlnP[k] = P * m / slope - 1.0;
    }
}

bool lnphi_only(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                double* ln_phi, int& status, double guess) {
    const double R = kGasConstant;
    double rho;
    MIXCOF mix;
    if (!density(eos, T, P, x, liquid, guess, rho, mix, status)) return false;
    double mu[3];
    FUGLN_ALL(eos, rho, R, T, x, n, mix, mu);
    const double lnZ = std::log(P / (rho * R * T));
    for (int k = 0; k < n; ++k) ln_phi[k] = mu[k] - lnZ;
    return true;
}

bool lnphi_composition_slope(const EOSWRK& eos, double T, double P, const double* x, bool liquid,
                             const double* base, double rho, int j, double* d, int& status) {
    double xp[3] = {x[0], x[1], x[2]}, xn[3], lp[3];
    xp[j] += kCompositionDifference;
    normalised(xp, xn);
    if (!lnphi_only(eos, T, P, xn, liquid, lp, status, rho)) return false;
    for (int i = 0; i < n; ++i) d[i] = (lp[i] - base[i]) / kCompositionDifference;
    return true;
}

}  // namespace newton_eos

bool SATNEWTON(Workspace& ws, const double* feed, double given, SatGiven what, SatKind kind,
               SatSolution& sol, int& status) {
    AUXSET(ws.aux, kCodes, n);
    const bool theta_is_T = what == SatGiven::pressure;
    const double fixed = theta_is_T ? given / 1000.0 : given;  // kPa or K
    const double lo = theta_is_T ? eos_t_low() : std::log(kPLow);
    const double hi = theta_is_T ? eos_t_high() : std::log(kPHigh);
    double theta = start_theta(ws.aux, feed, fixed, what, kind);
    if (!std::isfinite(theta)) theta = theta_is_T ? 90.0 : 0.0;
    theta = std::fmin(std::fmax(theta, lo + 1e-3 * (hi - lo)), hi - 1e-3 * (hi - lo));

    // The incipient phase from the model K-values at the start.
    double w[3];
    {
        const double T = theta_is_T ? theta : fixed;
        const double P = theta_is_T ? fixed : std::exp(theta);
        double K[3], dK_dT[3], dK_dx[3][3];
        KVALUE_DERIV(P * 1000.0, T, feed, K, dK_dT, dK_dx);
        for (int k = 0; k < n; ++k) w[k] = kind == SatKind::bubble ? feed[k] * K[k] : feed[k] / K[k];
        normalised(w, w);
    }

    sol.iterations = 0;
    StageEnd end = newton_stage(ws, feed, kind, what, Rule::model, fixed, lo, hi, w, theta,
                                sol.residual, sol.iterations, status);
    // The second stage where the rule takes the equation of state in.
    const double P_found = theta_is_T ? fixed : std::exp(theta);
    if (end == StageEnd::converged && eos_kvalues_needed(P_found))
        end = newton_stage(ws, feed, kind, what, Rule::full, fixed, lo, hi, w, theta,
                           sol.residual, sol.iterations, status);
    switch (end) {
        case StageEnd::converged: break;
        case StageEnd::failed: return false;
        case StageEnd::not_converged: status = status::kNewtonNotConverged; return false;
        case StageEnd::outside_range: status = status::kNewtonOutsideRange; return false;
    }
    sol.T = theta_is_T ? theta : fixed;
    sol.P = theta_is_T ? fixed : std::exp(theta);
    for (int k = 0; k < n; ++k) {
        sol.xL[k] = kind == SatKind::dew ? w[k] : feed[k];
        sol.xV[k] = kind == SatKind::dew ? feed[k] : w[k];
    }
    status = status::kOk;
    return true;
}

bool sat_newton_record(Workspace& ws, const SatSolution& sol, SatKind kind, double* rec,
                       int& status) {
    AUXSET(ws.aux, kCodes, n);
    EOSSET(ws.eos, kCodes, n, sol.T);
    PhaseState liq, vap;
    for (int k = 0; k < n; ++k) {
        liq.val.x[k] = sol.xL[k];
        vap.val.x[k] = sol.xV[k];
    }
    if (!newton_eos::density(ws.eos, sol.T, sol.P, liq.val.x, true, 0.0, liq.val.rho, liq.mix,
                             status))
        return false;
    if (!newton_eos::density(ws.eos, sol.T, sol.P, vap.val.x, false, 0.0, vap.val.rho, vap.mix,
                             status))
        return false;
    if (identical_phases(liq.val.rho, vap.val.rho) ||
        vap.val.rho * molar_mass(vap.val.x) > liq.val.rho * molar_mass(liq.val.x)) {
        status = status::kNewtonTrivial;
        return false;
    }
    const double L = kind == SatKind::bubble ? 1.0 : 0.0;
    saturated_record(ws.eos, ws.aux, sol.P, sol.T, liq, vap, L, 1.0 - L, rec);
    status = status::kOk;
    return true;
}

}  // namespace vorn
