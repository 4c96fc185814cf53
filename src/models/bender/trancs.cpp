// Transport properties by corresponding states: dilute-gas viscosities of
// the components by Stiel and Thodos, dilute conductivities by a modified
// Eucken relation mixed Wilke-fashion, and Stiel-Thodos density corrections
// on pseudo-critical (mole-fraction averaged) mixture constants.
//
// Internal units: viscosity kg/(m h) (1 cP = 3.6 kg/(m h)), conductivity
// kcal/(m h K) (1 cal/(cm s K) = 360 kcal/(m h K)), pressure atm, heat
// capacity cal/(mol K), gas constant dm3 atm/(mol K).
#include <cmath>

#include "models/bender/constants.h"
#include "models/bender/mixing.h"
#include "models/bender/transport.h"

namespace vorn {

namespace {

constexpr double kAtmInKPa = kAtm / 1000.0;
static_assert(kAtmInKPa == 101.325, "the divisor as it was written");

constexpr double kCpToKgPerMh = 3.6;            // cP -> kg/(m h)
constexpr double kCalCmSToKcalMh = 360.0;       // cal/(cm s K) -> kcal/(m h K)
constexpr double kKcalMhToWm = 1.163;           // kcal/(m h K) -> W/(m K)
constexpr double kKgPerMhToPaS = 0.000277778;   // kg/(m h) -> Pa s

// Stiel-Thodos dilute-gas viscosity times xi (cP):
//   Tr <= 1.5: c1 Tr^c2;   Tr > 1.5: c3 (c4 Tr + c5)^0.625.
struct DiluteViscosity {
    double c1, c2, c3, c4, c5;
};
constexpr DiluteViscosity kDilute = {0.00034, 0.94, 0.0001778, 4.58, -1.67};

// Dense-fluid conductivity excess (lambda - lambda0) Gamma Zc^5 in
// cal/(cm s K) by reduced density; the boundaries belong to the lower branch.
double dense_conductivity(double rr) {
    if (rr <= 0.5) return 1.4e-07 * (std::exp(0.535 * rr) - 1.0);
    if (rr <= 2.0) return 1.31e-07 * (std::exp(0.67 * rr) - 1.069);
    return 2.976e-08 * (std::exp(1.155 * rr) + 2.016);
}

// 1/xi = sqrt(M) Pc^(2/3) / Tc^(1/6) of component i (Pc in atm).
double xi_inverse(int i, double Pc_atm, double Tc) {
    return std::sqrt(kMolarMass[i]) * std::pow(Pc_atm, 2.0 / 3.0) / std::pow(Tc, 1.0 / 6.0);
}

// 1/xi of each component at the auxiliary data's critical constants (Pc in
// kPa as the auxiliary working set holds it), formed once: the values of
// xi_inverse for a call with those constants (a thread-safe static of
// constants, no working storage).
struct ComponentXi {
    double Pc[kComponents], Tc[kComponents], xi_inv[kComponents];
};
const ComponentXi& component_xi() {
    static const ComponentXi table = [] {
        ComponentXi t{};
        for (int i = 0; i < kComponents; ++i) {
            t.Pc[i] = kAuxiliaryPcBar[i] * kBarInKPa;
            t.Tc[i] = kAuxiliaryTc[i];
            t.xi_inv[i] = xi_inverse(i, t.Pc[i] * 1000.0 / kAtm, t.Tc[i]);
        }
        return t;
    }();
    return table;
}

// One phase of composition x and molar volume v (dm3/mol); lam in W/(m K),
// mu in Pa s.
void MIXTCS(double R_atm, double T, double v, int n, const double* x,
            const double (*phi)[kComponents], const double* lam0, const double* Tc,
            const double* Pc_atm, const double* Zc, const double* M, const DiluteViscosity& st,
            double& lam_out, double& mu_out) {
    // Dilute-gas conductivity, Wilke mixing.
    double lam = 0.0;
    for (int i = 0; i < n; ++i) {
        double den = x[i];
        for (int j = 0; j < n; ++j) {
            if (j != i) den += x[j] * phi[i][j];
        }
        lam += x[i] * lam0[i] / den;
    }

    // Pseudo-critical constants.
    double Tcm = 0.0, Pcm = 0.0, Zcm = 0.0, Mm = 0.0;
    for (int i = 0; i < n; ++i) {
        Tcm += x[i] * Tc[i];
        Pcm += x[i] * Pc_atm[i];
        Zcm += x[i] * Zc[i];
        Mm += x[i] * M[i];
    }
    const double rr = (Zcm * R_atm * Tcm / Pcm) / v;

    // Dense-fluid conductivity correction.
    // (Pcm^(2/3), Tcm^(1/6) and sqrt(Mm) serve both corrections.)
    const double Pc23 = std::pow(Pcm, 2.0 / 3.0);
    const double Tc16 = std::pow(Tcm, 1.0 / 6.0);
    const double sqrtM = std::sqrt(Mm);
    const double gamma_inv = Pc23 / (sqrtM * Tc16);
    lam = lam + kCalCmSToKcalMh * gamma_inv * dense_conductivity(rr) * std::pow(Zcm, -5.0);

    // Viscosity of the phase as a pseudo-pure fluid, with its dense-fluid term.
    const double xi_inv = sqrtM * Pc23 / Tc16;
    const double trm = T / Tcm;
    const double mu_xi = trm <= 1.5 ? st.c1 * std::pow(trm, st.c2)
                                    : st.c3 * std::pow(st.c4 * trm + st.c5, 0.625);
    const double mu =
        kCpToKgPerMh * xi_inv *
        (mu_xi + 0.000108 * (std::exp(1.439 * rr) - std::exp(-1.111 * std::pow(rr, 1.858))));

    lam_out = lam * kKcalMhToWm;
    mu_out = mu * kKgPerMhToPaS;
}

}  // namespace

void TRANCS(const TransportInput& in, TransportPhases phases, double vapour_fraction,
            TransportOutput& out) {
    const double R_atm = kGasConstant / kAtmInKPa;  // dm3 atm/(mol K)

    double Pc_atm[kComponents], cp[kComponents], Zc[kComponents];
    double mu0[kComponents], lam0[kComponents];
    for (int i = 0; i < kComponents; ++i) {
        Pc_atm[i] = in.Pc[i] * 1000.0 / kAtm;
        cp[i] = in.cpig[i] / kCalorie;
    }

    const ComponentXi& known = component_xi();
    for (int i = 0; i < kComponents; ++i) {
        Zc[i] = critical_compressibility(kRiedelAlpha[i]);
        // the constants' value when the inputs are those constants (positive,
        // so equal values are the same bits)
        const double xi_inv = in.Pc[i] == known.Pc[i] && in.Tc[i] == known.Tc[i]
                                  ? known.xi_inv[i]
                                  : xi_inverse(i, Pc_atm[i], in.Tc[i]);
        const double F = kCpToKgPerMh * xi_inv;
        const double tr = in.T / in.Tc[i];
        mu0[i] = tr <= 1.5
                     ? F * (kDilute.c1 * std::pow(tr, kDilute.c2))
                     : F * (kDilute.c3 * std::pow(kDilute.c4 * in.T / in.Tc[i] + kDilute.c5, 0.625));
        lam0[i] = (1.32 * cp[i] + 3.517 - 2.623) * mu0[i] / kMolarMass[i];
    }

    // Wilke matrix of the dilute-gas viscosities.
    double phi[kComponents][kComponents];
    wilke_matrix(mu0, phi);

    const auto liquid = [&] {
        MIXTCS(R_atm, in.T, in.vL, kComponents, in.xL, phi, lam0,
               in.Tc, Pc_atm, Zc, kMolarMass, kDilute, out.lamL, out.muL);
    };
    const auto vapour = [&] {
        MIXTCS(R_atm, in.T, in.vV, kComponents, in.xV, phi, lam0,
               in.Tc, Pc_atm, Zc, kMolarMass, kDilute, out.lamV, out.muV);
    };
    evaluate_phases(phases, vapour_fraction, liquid, vapour, out.lamL, out.muL, out.lamV, out.muV);
}

}  // namespace vorn
