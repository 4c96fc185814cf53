/*
 * Surface tension grows as the fourth power of the parachor-weighted liquid-minus-vapour molar
 * density difference, summed over components.
 */
#include "models/bender/surface.h"

#include "models/bender/constants.h"

namespace vorn {

double SURFTN(double rho_mass_liquid, double rho_mass_vapour, double M_liquid, double M_vapour,
              const double* x, const double* y, int n) {
    if (n <= 0) return 0.0;
    double S = 0.0;
    for (int i = 0; i < n; ++i) {
        // kg/m3 over g/mol is mol/dm3; 0.001 turns that into mol/cm3.
        S = S + (0.001 * kParachor[i]) *
                    ((rho_mass_liquid / M_liquid) * x[i] - (rho_mass_vapour / M_vapour) * y[i]);
    }
    return 0.001 * (S * S * S * S);
}

}  // namespace vorn
