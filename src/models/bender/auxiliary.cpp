// Auxiliary component data: reduced vapour-pressure correlation, ideal-gas
// heat capacity, normal boiling point and heat of vaporisation.
#include <cmath>

#include "models/bender/eos.h"
#include "models/bender/constants.h"

namespace vorn {

namespace {

// One component's constants in their source units: temperatures in K, pressure in bar, heat
// capacity coefficients and heat of vaporisation in calories. AUXSET converts them, so the rest of
// the code sees kPa and joules.
struct AuxConstants {
    double Tc, Pc_bar, VA, VB, VC, VD, VE, a, b, c, d, Tb, dHv_cal;
};

// nitrogen, argon, oxygen
constexpr AuxConstants kAux[3] = {
    {kAuxiliaryTc[0], kAuxiliaryPcBar[0], 6.58793955, -7.15286659, -2.94036766, 0.56492703, 6.07,
     6.999, -0.0005, 1.4e-06, -108.8, 77.3565, 1348.93},
    {kAuxiliaryTc[1], kAuxiliaryPcBar[1], 6.18664681, -6.7866474, -2.82964125, 0.60000058, 5.95,
     4.967, 0.0, 0.0, 0.0, 87.3011, 1562.57},
    {kAuxiliaryTc[2], kAuxiliaryPcBar[2], 6.40689388, -6.99253226, -2.88355634, 0.58563838, 6.035,
     7.0584, -0.0015, 4.6e-06, -204.5, 90.1792, 1644.57},
};
static_assert(kAux[0].Tc == 126.3 && kAux[1].Pc_bar == 48.65 && kAux[2].Tc == 154.78,
              "the critical constants as they were");

}  // namespace

// Has to run before IDGAS, PSATR and DLNPS, which read the set by position p in codes, not by
// component code. It leaves HIG, SIG and CPIG alone.
void AUXSET(AUXWRK& aux, const int* codes, int n) {
    aux.n = n;
    for (int p = 0; p < n; ++p) {
        const int idx = eos_table_index(codes[p]);
        if (idx < 0) {  // unknown code: no constants
            aux.Tc[p] = aux.Pc[p] = aux.VA[p] = aux.VB[p] = aux.VC[p] = aux.VD[p] = aux.VE[p] = 0.0;
            aux.a[p] = aux.b[p] = aux.c[p] = aux.d[p] = aux.Tb[p] = aux.dHv[p] = 0.0;
            continue;
        }
        const AuxConstants& k = kAux[idx];
        aux.Tc[p] = k.Tc;
        aux.Pc[p] = k.Pc_bar * kBarInKPa;
        aux.VA[p] = k.VA;
        aux.VB[p] = k.VB;
        aux.VC[p] = k.VC;
        aux.VD[p] = k.VD;
        aux.VE[p] = k.VE;
        aux.a[p] = k.a * kCalorie;
        aux.b[p] = k.b * kCalorie;
        aux.c[p] = k.c * kCalorie;
        aux.d[p] = k.d * kCalorie;
        aux.Tb[p] = k.Tb;
        aux.dHv[p] = k.dHv_cal * kCalorie;
    }
}

// Integrates cp = a + b T + c T^2 + d / T^2 from the normal boiling point T0. At T = T0 HIG equals
// the heat of vaporisation and SIG is 0. The results carry no record of T, so this must be
// repeated whenever T changes.
void IDGAS(AUXWRK& aux, int n, double T) {
    for (int p = 0; p < n; ++p) {
        const double a = aux.a[p], b = aux.b[p], c = aux.c[p], d = aux.d[p];
        const double T0 = aux.Tb[p];
        const double T2 = T * T, T02 = T0 * T0;
        aux.HIG[p] = a * (T - T0) + b * (T2 - T02) / 2.0 + c * (T2 * T - T02 * T0) / 3.0 -
                     d * (1.0 / T - 1.0 / T0) + aux.dHv[p];
        aux.SIG[p] = a * std::log(T / T0) + b * (T - T0) + c * (T2 - T02) / 2.0 -
                     d * (1.0 / T2 - 1.0 / T02) / 2.0;
        // For nitrogen at 300 K, before conversion from calories: 6.999 - 0.15 + 0.126 - 0.0012 =
        // 6.974.
        aux.CPIG[p] = a + b * T + c * T2 + d / T2;
    }
}

// Returns vapour pressure over P, which TPSTAT takes as its first K-value. P must be in kPa, like
// Pc.
double PSATR(const AUXWRK& aux, double T, double P, int k) {
    const double Tr = T / aux.Tc[k];
    if (Tr < 1.0)
        return std::exp(aux.VA[k] + aux.VB[k] / Tr + aux.VC[k] * std::log(Tr) +
                        aux.VD[k] * Tr * Tr * Tr) *
               aux.Pc[k] / P;
    // Above the critical temperature the curve is extrapolated. Both forms give Pc at Tr = 1, so
    // the value does not jump there.
    return std::exp(aux.VE[k] * (1.0 - 1.0 / Tr)) * aux.Pc[k] / P;
}

// Temperature derivative of PSATR, where f must be the PSATR value at the same T; f already
// contains P. Passing f = 1 gives the slope of the logarithm.
double DLNPS(const AUXWRK& aux, double T, double /*P*/, double f, int k) {
    const double Tr = T / aux.Tc[k];
    double slope;
    if (Tr < 1.0) {
        slope = -aux.VB[k] / (Tr * Tr) + aux.VC[k] / Tr + 3.0 * aux.VD[k] * Tr * Tr;
    } else {
        slope = aux.VE[k] / (Tr * Tr);
    }
    // The slope is taken with respect to Tr, hence the division by Tc.
    return f * slope / aux.Tc[k];
}

}  // namespace vorn
