// Surface tension of the legacy model.
#pragma once

namespace vorn {

// Macleod-Sugden surface tension, N/m. Mass densities kg/m3, molar masses
// g/mol; 0.0 for n <= 0.
double SURFTN(double rho_mass_liquid, double rho_mass_vapour, double M_liquid, double M_vapour,
              const double* x, const double* y, int n);

}  // namespace vorn
