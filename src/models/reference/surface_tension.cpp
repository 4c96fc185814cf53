#include <cmath>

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

}  // namespace reference
}  // namespace vorn
