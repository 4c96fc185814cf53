// The saturation entry points of reference.h, on the equilibrium solver of
// vle.cpp (saturation.h): a pure fluid's vapour pressure at T, and a
// mixture's bubble or dew point at T or at P.
#include "models/reference/reference.h"
#include "models/reference/saturation.h"

namespace vorn {
namespace reference {

int saturation_pure(int component, double T, double& P, double& rho_liquid, double& rho_vapour) {
    PureSaturation s;
    const int r = saturation_pure_at_temperature(component, T, s);
    if (r != kOk) return r;
    P = s.P;
    rho_liquid = s.rho_liquid;
    rho_vapour = s.rho_vapour;
    return kOk;
}

namespace {

int point(const Equilibrium& e, int q, SaturationPoint& out) {
    out.T = e.T;
    out.P = e.P;
    const double* incipient = q == 0 ? e.vapour : e.liquid;
    for (int i = 0; i < kComponents; ++i) out.incipient[i] = incipient[i];
    out.rho_liquid = e.rho_liquid;
    out.rho_vapour = e.rho_vapour;
    return kOk;
}

}  // namespace

int saturation_at_temperature(const double* z, double T, int q, SaturationPoint& out,
                              PairSet pairs) {
    if (q != 0 && q != 1) return kInvalid;
    Equilibrium e;
    const int r = pressure_at_vapour_fraction(z, T, q, e, pairs);
    return r == kOk ? point(e, q, out) : r;
}

int saturation_at_pressure(const double* z, double P, int q, SaturationPoint& out,
                           PairSet pairs) {
    if (q != 0 && q != 1) return kInvalid;
    Equilibrium e;
    const int r = temperature_at_vapour_fraction(z, P, q, e, pairs);
    return r == kOk ? point(e, q, out) : r;
}

}  // namespace reference
}  // namespace vorn
