// Saturation of a pure fluid on the reference model: the liquid and vapour
// densities of equal pressure and equal Gibbs energy at T, by Newton's
// method from the fluid's ancillary curves.
#include <cmath>

#include "models/reference/mixture.h"
#include "models/reference/reference.h"

namespace vorn {
namespace reference {

namespace {

double ancillary(const Ancillary& a, double T) {
    const double theta = 1 - T / a.T_r;
    double sum = 0;
    for (int k = 0; k < a.count; ++k) sum += a.n[k] * std::pow(theta, a.t[k]);
    if (!a.exp_form) return a.reducing * (1 + sum);
    return a.reducing * std::exp((a.tau_r ? a.T_r / T : 1.0) * sum);
}

}  // namespace

int saturation_pure(int component, double T, double& P, double& rho_liquid, double& rho_vapour) {
    if (component < 0 || component >= kComponents || !std::isfinite(T)) return kInvalid;
    const Fluid& f = kFluids[component];
    if (T < f.T_triple || T >= f.T_red) return kOutsideRange;
    double x[kComponents] = {0, 0, 0};
    x[component] = 1;
    const PairSetTable& set = pair_table(PairSet::lemmon2000);
    Reducing red;
    reducing(x, set, red);
    const double RT = f.R * T;
    double rl = ancillary(f.rho_liquid, T), rv = ancillary(f.rho_vapour, T);
    // P_L = P_V and g_L = g_V, with g/RT = ln rho + alphar + Z (+ the same
    // function of T for both phases); d(g/RT)/d rho = (dP/d rho)/(rho RT).
    for (int it = 0; it < 100; ++it) {
        const Pressure L = pressure(x, set, red, T, rl, true);
        const Pressure V = pressure(x, set, red, T, rv, true);
        if (!(L.dP_drho > 0 && V.dP_drho > 0)) return kNotConverged;
        const double F1 = (L.P - V.P) / RT;
        const double F2 = std::log(rl / rv) + L.alphar + L.Z - V.alphar - V.Z;
        // in ln rho: dF1/d ln rho = rho (dP/d rho)/RT, dF2/d ln rho = (dP/d rho)/RT
        const double a = rl * L.dP_drho / RT, b = -rv * V.dP_drho / RT;
        const double c = L.dP_drho / RT, d = -V.dP_drho / RT;
        const double det = a * d - b * c;
        if (!(std::fabs(det) > 0)) return kNotConverged;
        double sl = -(F1 * d - b * F2) / det, sv = -(a * F2 - c * F1) / det;
        const double big = std::fmax(std::fabs(sl), std::fabs(sv));
        if (big > 0.5) {   // keep the phases apart while far from the solution
            sl *= 0.5 / big;
            sv *= 0.5 / big;
        }
        rl *= std::exp(sl);
        rv *= std::exp(sv);
        if (big < 1e-13) {
            rho_liquid = rl;
            rho_vapour = rv;
            P = pressure(x, set, red, T, rv).P;
            return std::fabs(rl / rv - 1) < 1e-6 ? kTrivial : kOk;
        }
    }
    return kNotConverged;
}

}  // namespace reference
}  // namespace vorn
