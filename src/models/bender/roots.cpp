// Density roots to full precision and ln phi with its slopes, for the
// Newton solvers (through bender::Model).
#include "models/bender/roots.h"

#include <cmath>

#include "core/status.h"
#include "models/bender/constants.h"

namespace vorn {

namespace {
constexpr int n = kComponents;
void normalised(const double* x, double* out) {
    const double s = x[0] + x[1] + x[2];
    for (int k = 0; k < n; ++k) out[k] = x[k] / s;
}
}  // namespace

namespace bender {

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
        pressure_and_slope(rho, R, T, mix, p, slope);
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
    if (!dlnphi_dT && !dlnphi_dlnP) {  // the values alone (the same bits)
        double mu[3];
        FUGLN_ALL(eos, rho, R, T, x, n, mix, mu);
        const double lnZ = std::log(P / (rho * R * T));
        for (int k = 0; k < n; ++k) ln_phi[k] = mu[k] - lnZ;
        return;
    }
    double mu[3], dmu_drho[3], dmu_dT[3];
    fugacity_derivatives(eos, rho, R, T, x, n, mix, der, mu, dmu_drho,
                         dlnphi_dT ? dmu_dT : nullptr);
    const double slope = DPDRHO(rho, R, T, mix);
    const double drho_dT = dlnphi_dT ? -pressure_dt(rho, R, T, mix, der) / slope : 0.0;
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

// With z = x / s (s = sum x), raising x_j by h moves z by h (e_j - z) / s:
// d[i][j] = (g[i][j] - sum_k z_k g[i][k]) / s, g the slopes in independent
// fractions at z.
void lnphi_composition_slopes(const EOSWRK& eos, double T, const double* x, double rho,
                              const MIXCOF& mix, double (*d)[3]) {
    const double s = x[0] + x[1] + x[2];
    double z[3], g[3][3];
    normalised(x, z);
    fugacity_composition_slopes(eos, rho, kGasConstant, T, z, n, mix, g);
    for (int i = 0; i < n; ++i) {
        const double along = z[0] * g[i][0] + z[1] * g[i][1] + z[2] * g[i][2];
        for (int j = 0; j < n; ++j) d[i][j] = (g[i][j] - along) / s;
    }
}

}  // namespace bender

}  // namespace vorn
