// Enthalpy, entropy and heat capacities of a phase from the ideal-gas
// functions and the residual terms of the equation of state. The density
// must be positive (h divides by it, s takes its logarithm).
#include <cmath>

#include "models/bender/eos.h"

namespace vorn {

// P must be the pressure belonging to rho, in kPa with rho in mol/dm3, so that P / rho comes out
// in J/mol. mix must be formed at this composition, der at this density, temperature and
// composition, and hig at T.
double ENTHAL(double P, double rho, double R, double T, const double* x, const double* hig, int n,
              const MIXCOF& mix, const MIXDER& der) {
    double h = 0.0;
    for (int i = 0; i < n; ++i) h += x[i] * hig[i];
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    // Density integral of the temperature derivatives of the coefficients; integrating each power
    // of rho gives the divisors 2 to 5.
    const double bracket = -der.dBT * rho + der.dC * r2 / 2.0 + der.dD * r3 / 3.0 +
                           der.dE * r4 / 4.0 + der.dF * r5 / 5.0 +
                           (der.dG * der.I1 + der.dH * der.I2) / 2.0;
    // The b1 / T part of the second coefficient has the derivative b1 / T^2, whose T^2 cancels, so
    // it stands outside the bracket.
    return h + P / rho - R * T - mix.b1 * rho - T * T * bracket;
}

double ENTROP(double rho, double R, double T, const double* x, const double* sig, int n,
              const MIXCOF& mix, const MIXDER& der) {
    double s = 0.0;
    // An absent component is skipped because 0 * log(0) would be NaN. An equal two-component
    // mixture gains R ln 2 = 5.76 J/(mol K).
    for (int i = 0; i < n; ++i)
        if (x[i] > 0.0) s += x[i] * sig[i] - R * x[i] * std::log(x[i]);
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    // Each factor is the derivative of T times a coefficient; b1 is missing because T * b1 / T is
    // constant.
    const double bracket = (mix.b0 - mix.BT - T * der.dBT) * rho +
                           (mix.C + T * der.dC) * r2 / 2.0 + (mix.D + T * der.dD) * r3 / 3.0 +
                           (mix.E + T * der.dE) * r4 / 4.0 + (mix.F + T * der.dF) * r5 / 5.0 +
                           ((mix.G + T * der.dG) * der.I1 + (mix.H + T * der.dH) * der.I2) / 2.0;
    // rho R T is the ideal-gas pressure in kPa, taken relative to 100 kPa.
    return s - R * std::log(rho * R * T / 100.0) - bracket;
}

double CVMIX(double rho, double R, double T, const double* x, const double* cpig, int n,
             const MIXDER& der) {
    double cv = 0.0;
    for (int i = 0; i < n; ++i)
        if (x[i] > 0.0) cv += x[i] * cpig[i];
    const double r2 = rho * rho;
    const double bracket =
        -der.d2TBT * rho + der.d2TC * r2 / 2.0 + (der.d2TG * der.I1 + der.d2TH * der.I2) / 2.0;
    // Subtracting R turns the ideal-gas cp into cv.
    return cv - R - T * bracket;
}

double CPMIX(double rho, double R, double T, double cv, const MIXCOF& mix, const MIXDER& der) {
    const double r2 = rho * rho, r3 = r2 * rho, r4 = r3 * rho, r5 = r4 * rho;
    // dP/dT at constant density; the exponential has no cut-off here
    const double dPdT =
        rho * (R + (mix.b0 - mix.BT - T * der.dBT) * rho + (mix.C + T * der.dC) * r2 +
               (mix.D + T * der.dD) * r3 + (mix.E + T * der.dE) * r4 +
               (mix.F + T * der.dF) * r5 +
               ((mix.G + T * der.dG) + (mix.H + T * der.dH) * r2) * r2 *
                   std::exp(-mix.gamma * r2));
    // cv must come from the same state. For a dilute gas dPdT nears rho R and DPDRHO nears R T,
    // leaving cp = cv + R; where DPDRHO approaches 0, cp grows without bound.
    return cv + T * dPdT * dPdT / (r2 * DPDRHO(rho, R, T, mix));
}

}  // namespace vorn
