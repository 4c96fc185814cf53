#include <cmath>

#include "models/reference/phase.h"

#include "models/reference/transport.h"

namespace vorn {
namespace reference {

double pure_surface_tension(int component, double T) {
    if (component < 0 || component >= kComponents || !std::isfinite(T) || !(T > 0)) return NAN;
    const SurfaceTension& c = kTransportFluids[component].surface;
    if (T >= c.T_c) return 0;
    const double theta = 1 - T / c.T_c;
    double sigma = 0;
    for (int k = 0; k < c.count; ++k) sigma += c.a[k] * std::pow(theta, c.n[k]);
    return sigma;
}

// The mixture rule: a Macleod-Sugden form with the pure fluids' values at
// corresponding temperatures,
//   sigma^(1/4) = sum_i z_i sigma_i(T T_c,i / T_pc)^(1/4),
//   z_i = (x_i rho_L - y_i rho_V) / (rho_L - rho_V),   T_pc = sum_i z_i T_c,i,
// x, y the liquid and vapour mole fractions. The weights z (they sum to 1)
// are those the parachor form gives to each component; a pure fluid has
// z = its own and T_pc = its T_c, so the rule is its own correlation there.
double surface_tension(const PhaseState& liquid, const PhaseState& vapour) {
    const double T = liquid.T, rL = liquid.rho, rV = vapour.rho;
    double x[kComponents], y[kComponents];
    if (!std::isfinite(T) || !(T > 0) || !std::isfinite(vapour.T) ||
        std::fabs(vapour.T - T) > 1e-9 * T || !std::isfinite(rL) || !std::isfinite(rV) ||
        !(rV >= 0) || !(rL > rV) || !normalise(liquid.x, x) || !normalise(vapour.x, y))
        return NAN;
    double z[kComponents], T_pc = 0;
    for (int i = 0; i < kComponents; ++i) {
        z[i] = (x[i] * rL - y[i] * rV) / (rL - rV);
        T_pc += z[i] * kTransportFluids[i].surface.T_c;
    }
    if (!(T_pc > 0)) return 0;
    double root = 0;
    for (int i = 0; i < kComponents; ++i) {
        if (z[i] == 0) continue;
        const double Ti = T * (kTransportFluids[i].surface.T_c / T_pc);
        root += z[i] * std::sqrt(std::sqrt(pure_surface_tension(i, Ti)));
    }
    if (!(root > 0)) return 0;
    const double r2 = root * root;
    return r2 * r2;
}

}  // namespace reference
}  // namespace vorn
