#include "model/record.h"

#include <cmath>

#include "model/constants.h"

namespace vorn {

namespace {

// One phase's share of a mixture value. When the record shows only the
// present phases (all_phases 0), a phase of zero weight is absent and
// contributes nothing: the solvers keep an absent phase's values from an
// earlier call, and those may be NaN or infinite (a call at the edge of the
// model), which a plain product would carry into every later record. For a
// finite value the product itself is formed, so the signed zero it gives is
// the one the sum always had. With all_phases 1 both phases belong to this
// call and are weighted as they are.
inline double share(double weight, double value, int all_phases) {
    if (all_phases != 1 && weight == 0.0 && !std::isfinite(value)) return weight * 0.0;
    return weight * value;
}

}  // namespace

void FILLREC(const PhaseValues& liquid, const PhaseValues& vapour, double aL, double aV, double P,
             double T, double sigma, int all_phases, double* rec) {
    for (int i = 0; i < kRecordFields; ++i) rec[i] = 0.0;

    // The vapour weight is formed from aL, not from the vapour fraction passed.
    const double wV = 1.0 - aL;
    const double h_mix = share(wV, vapour.h, all_phases) + share(aL, liquid.h, all_phases);
    const double s_mix = share(wV, vapour.s, all_phases) + share(aL, liquid.s, all_phases);
    const double M_mix = share(wV, vapour.M, all_phases) + share(aL, liquid.M, all_phases);

    double phi, rho_mix, visc_cs_mix, visc_kt_mix;
    if (aL > 0.0 && aL < 1.0) {
        phi = (aL / liquid.rho) / ((1.0 - aL) / vapour.rho + aL / liquid.rho);
        rho_mix = (1.0 - phi) * vapour.mass_density + phi * liquid.mass_density;
        visc_cs_mix = (1.0 - phi) * vapour.visc_cs + phi * liquid.visc_cs;
        visc_kt_mix = (1.0 - phi) * vapour.visc_kt + phi * liquid.visc_kt;
    } else if (aL == 0.0) {
        phi = 0.0;
        rho_mix = vapour.mass_density;
        visc_cs_mix = vapour.visc_cs;
        visc_kt_mix = vapour.visc_kt;
    } else {
        phi = 1.0;
        rho_mix = liquid.mass_density;
        visc_cs_mix = liquid.visc_cs;
        visc_kt_mix = liquid.visc_kt;
    }

    if (all_phases == 1 || aL != 0.0) {
        rec[4] = liquid.h;
        rec[6] = liquid.s;
        rec[8] = liquid.mass_density;
        rec[10] = liquid.v;
        rec[12] = liquid.rho;
        rec[14] = liquid.cv;  // callers pass the liquid cp in this slot
        rec[16] = liquid.cp;
        rec[18] = liquid.Z;
        rec[20] = liquid.visc_cs;
        rec[22] = liquid.cond_cs;
        rec[34] = liquid.visc_kt;
        rec[36] = liquid.cond_kt;
        rec[39] = liquid.x[0];
        rec[40] = liquid.x[1];
        rec[41] = liquid.x[2];
        rec[30] = liquid.M / 1000.0;
    }
    if (all_phases == 1 || aL != 1.0) {
        rec[5] = vapour.h;
        rec[7] = vapour.s;
        rec[9] = vapour.mass_density;
        rec[11] = vapour.v;
        rec[13] = vapour.rho;
        rec[15] = vapour.cv;
        rec[17] = vapour.cp;
        rec[19] = vapour.Z;
        rec[21] = vapour.visc_cs;
        rec[23] = vapour.cond_cs;
        rec[35] = vapour.visc_kt;
        rec[37] = vapour.cond_kt;
        rec[59] = vapour.x[0];
        rec[60] = vapour.x[1];
        rec[61] = vapour.x[2];
        rec[31] = vapour.M / 1000.0;
    }

    rec[0] = P * 1000.0;
    rec[1] = T;
    rec[2] = aL;
    rec[3] = aV;
    rec[24] = h_mix;
    rec[25] = s_mix;
    rec[26] = rho_mix;
    rec[27] = visc_cs_mix;
    rec[28] = M_mix / 1000.0;
    rec[32] = phi;
    rec[38] = visc_kt_mix;

    if (all_phases == 1 || (aL != 0.0 && aL != 1.0)) rec[29] = sigma;
}

double SURFTN(double rho_mass_liquid, double rho_mass_vapour, double M_liquid, double M_vapour,
              const double* x, const double* y, int n) {
    if (n <= 0) return 0.0;
    double S = 0.0;
    for (int i = 0; i < n; ++i) {
        S = S + (0.001 * kParachor[i]) *
                    ((rho_mass_liquid / M_liquid) * x[i] - (rho_mass_vapour / M_vapour) * y[i]);
    }
    return 0.001 * (S * S * S * S);
}

}  // namespace vorn
