// Phase split at a temperature where the mixture enthalpy jumps: the vapour
// fraction that matches the target enthalpy, with the phase compositions
// brought to equilibrium at that fraction.
#include <cmath>

#include "models/bender/kvalue.h"
#include "models/bender/constants.h"
#include "legacy/thvn.h"

namespace vorn {

namespace {

constexpr int kIterations = 60;
// Settling test of the K substitution.
constexpr double kKChangeTol = double(1e-6f);  // held in single precision
static_assert(kKChangeTol == 9.999999974752427e-07, "the single-precision tolerance");
// Enthalpy residual (J/mol, absolute) and relative width of the vapour-fraction bracket.
constexpr double kTol = 1.0e-6;

}  // namespace

void HSPLIT(const EOSWRK& eos, const AUXWRK& aux, const double* z, double h_t, double P, double T,
            SplitBracket& bracket, TpState& st, double* KE, double* KM) {
    const double R = kGasConstant;
    const int n = kComponents;
    const double* hig = aux.HIG;
    double* K = st.K;
    PhaseState& vap = st.vap;
    PhaseState& liq = st.liq;
    double& V_a = bracket.V_a;
    double& V_b = bracket.V_b;
    const double h_a = bracket.h_a;
    const double h_b = bracket.h_b;
    double& V = vap.frac;
    double& L = liq.frac;
    double* x = liq.val.x;
    double* y = vap.val.x;

    // Lever rule between the states at the two ends of the closed bracket.
    V = V_a + (V_b - V_a) * (h_t - h_a) / (h_b - h_a);
    L = 1.0 - V;

    int present = 0;
    for (int i = 0; i < n; ++i)
        if (z[i] != 0.0) ++present;
    // One component: the phases cannot differ in composition, the lever rule is the answer.
    if (n == 1 || present == 1) return;

    KvalueAtT model_at_T;
    bool model_ready = false;
    for (int it = 0; it < kIterations; ++it) {
        const double Vc = V;
        L = 1.0 - Vc;

        // Phase compositions at the current K and vapour fraction, each scaled to sum 1.
        double sx = 0.0, sy = 0.0;
        for (int i = 0; i < n; ++i) {
            x[i] = z[i] / (K[i] * Vc + L);
            y[i] = K[i] * x[i];
        }
        for (int i = 0; i < n; ++i) {
            sx += x[i];
            sy += y[i];
        }
        for (int i = 0; i < n; ++i) {
            x[i] = x[i] / sx;
            y[i] = y[i] / sy;
        }

        // The split's own status word: the caller's status is not touched and
        // the densities are not tested.
        int status_own = 0;
        vap.val.rho = RHOVAP(eos, R, T, P, y, n, vap.mix, status_own);
        liq.val.rho = RHOLIQ(eos, R, T, P, x, n, liq.mix, status_own);
        const double rhoV = vap.val.rho, rhoL = liq.val.rho;

        double K_old[3];
        for (int i = 0; i < n; ++i) K_old[i] = K[i];

        // Equation-of-state K-values for the components present in both
        // phases; the others keep the value they had.
        if (eos_kvalues_needed(P)) {
            double gV[3], gL[3];
            FUGLN_ALL(eos, rhoV, R, T, y, n, vap.mix, gV);
            FUGLN_ALL(eos, rhoL, R, T, x, n, liq.mix, gL);
            for (int i = 0; i < n; ++i) {
                if (!(y[i] > 0.0) || !(x[i] > 0.0)) continue;
                KE[i] = eos_kvalue(gL[i] - gV[i], rhoL, rhoV);
            }
        }
        // Model K-values; the model leaves K_M x, not normalised, in y. Its
        // temperature terms once (KVALUE is KVALUE_T, then KVALUE_X; T and
        // P do not change).
        if (model_kvalues_needed(P, ModelAtBlendHigh::evaluated)) {
            if (!model_ready) {
                KVALUE_T(P * 1000.0, T, model_at_T);
                ++eos.counts.kvalue_t;
                model_ready = true;
            }
            double S;
            KVALUE_X(model_at_T, x, y, KM, S);
            ++eos.counts.kvalue_x;
        }
        blend_kvalues(P, KM, KE, n, K);

        // Largest relative K change over the components of the feed. A
        // component absent from the feed gets no new equation-of-state
        // K-value, so its change says nothing and is left out.
        double delta = 0.0;
        for (int i = 0; i < n; ++i) {
            if (z[i] == 0.0) continue;
            const double d = std::fabs(K_old[i] - K[i]) / std::fabs(K[i]);
            if (d > delta) delta = d;
        }
        if (delta > kKChangeTol) continue;  // substitute again at the same vapour fraction

        // K settled: the phase enthalpies at this split.
        EOSDER(eos, T, rhoV, y, n, vap.mix, vap.der, 2);
        vap.val.h = ENTHAL(P, rhoV, R, T, y, hig, n, vap.mix, vap.der);
        EOSDER(eos, T, rhoL, x, n, liq.mix, liq.der, 2);
        liq.val.h = ENTHAL(P, rhoL, R, T, x, hig, n, liq.mix, liq.der);
        eos.counts.enthalpies += 2;

        const double r = vap.val.h * Vc + liq.val.h * L - h_t;
        if (std::fabs(r) < kTol || 1.0 - V_a / V_b < kTol) return;

        // Bisection on the vapour fraction: too much enthalpy means too much vapour.
        if (r >= 0.0)
            V_b = Vc;
        else
            V_a = Vc;
        V = (V_a + V_b) / 2.0;
    }
    // Out of iterations: V holds the last midpoint, the rest the iteration before it.
}

}  // namespace vorn
