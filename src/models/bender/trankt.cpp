// Transport properties by kinetic theory: Chapman-Enskog viscosities of the
// components (Lennard-Jones parameters, Neufeld-Janzen-Aziz collision
// integral), a modified Eucken conductivity, Wilke mixing of both, the
// Stiel-Thodos density corrections on mixture critical constants (the
// critical volume averaged, the pseudo-critical pressure following from it)
// and, for the liquid viscosity, an Andrade-type correlation per component
// mixed harmonically.
//
// Internal units: viscosity micropoise, conductivity cal/(cm s K),
// pressure Pa.
#include <cmath>

#include "models/bender/constants.h"
#include "models/bender/mixing.h"
#include "models/bender/transport.h"

namespace vorn {

namespace {

// Component constants: Lennard-Jones sigma (Angstrom) and epsilon/k (K),
// held in single precision, and the Andrade-type liquid viscosity
// log10(mu / Pa s) = A + B/T.
struct KineticConstants {
    double sigma, eps_k, A, B;
};
constexpr KineticConstants kNitrogen = {double(3.798f), double(71.4f), -5.0773, 98.994};
constexpr KineticConstants kArgon = {double(3.542f), double(93.3f), -4.8888, 113.6};
constexpr KineticConstants kOxygen = {double(3.467f), double(106.7f), -4.8315, 100.95};

// Code 3 nitrogen, 5 argon, any other code oxygen.
const KineticConstants& constants_for(int code) {
    if (code == kCodeNitrogen) return kNitrogen;
    if (code == kCodeArgon) return kArgon;
    return kOxygen;
}

// Collision integral, single-precision constants.
constexpr double kOmA = double(1.16145f);
constexpr double kOmB = double(0.14874f);
constexpr double kOmC = double(0.52487f);
constexpr double kOmD = double(0.7732f);
constexpr double kOmE = double(2.16178f);
constexpr double kOmF = double(2.43787f);

constexpr double kChapmanEnskog = double(26.69f);
constexpr double kEucken1 = double(1.32f);
constexpr double kEucken2 = double(3.52f);
constexpr double kMicropoiseToGCmS = 1e-06;
constexpr double kMicropoiseToPaS = 1e-07;

// Dense-gas viscosity term (mu - mu0) xi = c1 (exp(c2 rr) - exp(-c3 rr^c4)),
// micropoise, single-precision constants.
constexpr double kDenseMu1 = double(1.08f);
constexpr double kDenseMu2 = double(1.439f);
constexpr double kDenseMu3 = double(1.111f);
constexpr double kDenseMu4 = double(1.858f);
// Exponents of the viscosity parameter xi, computed in single precision.
constexpr double kTwoThirdsSingle = double(2.0f / 3.0f);
constexpr double kOneSixthSingle = double(1.0f / 6.0f);

// The values these single-precision literals stood for as long decimals.
static_assert(kNitrogen.sigma == 3.7980000972747803 && kNitrogen.eps_k == 71.400001525878906 &&
                  kArgon.sigma == 3.5420000553131104 && kArgon.eps_k == 93.300003051757812 &&
                  kOxygen.sigma == 3.4670000076293945 && kOxygen.eps_k == 106.69999694824219,
              "Lennard-Jones constants");
static_assert(kOmA == 1.1614500284194946 && kOmB == 0.14873999357223511 &&
                  kOmC == 0.52486997842788696 && kOmD == 0.77319997549057007 &&
                  kOmE == 2.1617801189422607 && kOmF == 2.4378700256347656,
              "collision-integral constants");
static_assert(kChapmanEnskog == 26.690000534057617 && kEucken1 == 1.3200000524520874 &&
                  kEucken2 == 3.5199999809265137,
              "Chapman-Enskog and Eucken constants");
static_assert(kDenseMu1 == 1.0800000429153442 && kDenseMu2 == 1.4390000104904175 &&
                  kDenseMu3 == 1.1109999418258667 && kDenseMu4 == 1.8580000400543213 &&
                  kTwoThirdsSingle == 0.66666668653488159 && kOneSixthSingle == 0.1666666716337204,
              "dense-gas viscosity constants");

double collision_integral(double ts) {
    return kOmA / std::pow(ts, kOmB) + kOmC / std::exp(kOmD * ts) + kOmE / std::exp(kOmF * ts);
}

// Dense-fluid conductivity excess (lambda - lambda0) Gamma Zc^5 in
// cal/(cm s K) by reduced density; the boundaries belong to the lower branch.
double dense_conductivity(double rr) {
    if (rr <= 0.5) return 1.4e-07 * (std::exp(0.535 * rr) - 1.0);
    if (rr <= 2.0) return 1.31e-07 * (std::exp(0.67 * rr) - 1.069);
    return 2.976e-08 * (std::exp(1.155 * rr) + 2.016);
}

constexpr int kLiquid = 1;
constexpr int kVapour = 0;

// One phase (kLiquid or kVapour) of composition x and molar volume v
// (dm3/mol); lam in W/(m K), mu in Pa s.
void MIXTKT(int phase, double R, double T, double v, int n, const double* x,
            const double (*phi)[kComponents], const double* lam0, const double* mu,
            const double* Tc, const double* Pc, const double* Zc, const double* M,
            const int* codes, double& lam_out, double& mu_out) {
    // Dilute-gas conductivity and viscosity, Wilke mixing.
    double lam = 0.0, muW = 0.0;
    for (int i = 0; i < n; ++i) {
        double den = x[i];
        for (int j = 0; j < n; ++j) {
            if (j != i) den += x[j] * phi[i][j];
        }
        lam += x[i] * lam0[i] / den;
        muW += x[i] * mu[i] / den;
    }

    double Mm = 0.0, Tcm = 0.0, Zcm = 0.0;
    for (int i = 0; i < n; ++i) {
        Mm += x[i] * M[i];
        Tcm += x[i] * Tc[i];
        Zcm += x[i] * Zc[i];
    }

    // Mixture critical volume (m3/mol) and the pseudo-critical pressure (Pa)
    // that follows from it.
    double Vc = 0.0;
    for (int i = 0; i < n; ++i) Vc += x[i] * R * Zc[i] * Tc[i] / Pc[i];
    const double Pcm = Zcm * R * Tcm / Vc;
    const double rr = 1000.0 * Vc / v;

    // Dense-fluid conductivity correction.
    const double gamma_inv =
        std::pow(Pcm / kAtm, 2.0 / 3.0) / (std::sqrt(Mm) * std::pow(Tcm, 1.0 / 6.0));
    lam = lam + gamma_inv * dense_conductivity(rr) * std::pow(Zcm, -5.0);
    lam_out = lam * kCalorie15 * 100.0;

    if (phase == kVapour) {
        const double xi_inv =
            std::sqrt(Mm) * std::pow(Pcm / kAtm, kTwoThirdsSingle) / std::pow(Tcm, kOneSixthSingle);
        mu_out = (muW + kDenseMu1 * xi_inv *
                            (std::exp(kDenseMu2 * rr) - std::exp(-kDenseMu3 * std::pow(rr, kDenseMu4)))) *
                 kMicropoiseToPaS;
    } else {
        double fluidity = 0.0;
        for (int i = 0; i < n; ++i) {
            const KineticConstants& c = constants_for(codes[i]);
            fluidity += x[i] / std::pow(10.0, c.A + c.B / T);
        }
        mu_out = 1.0 / fluidity;
    }
}

}  // namespace

void TRANKT(const TransportInput& in, TransportPhases phases, double vapour_fraction,
            TransportOutput& out) {
    double Pc_pa[kComponents], Zc[kComponents], mu[kComponents], lam0[kComponents];
    for (int i = 0; i < kComponents; ++i) Pc_pa[i] = in.Pc[i] * 1000.0;

    for (int i = 0; i < kComponents; ++i) {
        const KineticConstants& c = constants_for(kCodes[i]);
        Zc[i] = critical_compressibility(kRiedelAlpha[i]);
        const double ts = in.T / c.eps_k;
        mu[i] = kChapmanEnskog * std::sqrt(in.T * kMolarMass[i]) /
                (c.sigma * c.sigma * collision_integral(ts));
        lam0[i] = (kEucken1 * (in.cpig[i] - kGasConstant) / kCalorie15Single + kEucken2) * mu[i] *
                  kMicropoiseToGCmS / kMolarMass[i];
    }

    // Wilke matrix of the component viscosities.
    double phi[kComponents][kComponents];
    wilke_matrix(mu, phi);

    const auto liquid = [&] {
        MIXTKT(kLiquid, kGasConstant, in.T, in.vL, kComponents, in.xL, phi,
               lam0, mu, in.Tc, Pc_pa, Zc, kMolarMass, kCodes, out.lamL, out.muL);
    };
    const auto vapour = [&] {
        MIXTKT(kVapour, kGasConstant, in.T, in.vV, kComponents, in.xV, phi,
               lam0, mu, in.Tc, Pc_pa, Zc, kMolarMass, kCodes, out.lamV, out.muV);
    };
    evaluate_phases(phases, vapour_fraction, liquid, vapour, out.lamL, out.muL, out.lamV, out.muV);
}

}  // namespace vorn
