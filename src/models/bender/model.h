// The legacy model behind the seam of models/model.h: the Bender equation of
// state, the K-value correlation and its blend with the equation of state's
// K-values, the transport correlations and the surface tension, over the
// working sets EOSWRK and AUXWRK.
#pragma once

#include <cmath>

#include "core/constants.h"
#include "core/record.h"
#include "core/status.h"
#include "models/bender/constants.h"
#include "models/bender/eos.h"
#include "models/bender/kvalue.h"
#include "models/bender/phase.h"
#include "models/bender/roots.h"
#include "models/model.h"

namespace vorn {
namespace bender {

class Model {
public:
    using Phase = PhaseState;
    using State = TpState;

    Model(EOSWRK& eos, AUXWRK& aux) : eos_(eos), aux_(aux) {}

    // --- set-up and window
    void begin() { AUXSET(aux_, kCodes, kComponents); }
    void set_temperature(double T) {
        EOSSET(eos_, kCodes, kComponents, T);
        IDGAS(aux_, kComponents, T);
    }
    bool eos_set_at(double T) const { return eos_.T == T && eos_.n == kComponents; }
    void set_eos_temperature(double T) { EOSSET(eos_, kCodes, kComponents, T); }
    static double t_low() { return eos_t_low(); }
    static double t_high() { return eos_t_high(); }
    static constexpr double gas_constant() { return kGasConstant; }
    static constexpr double gas_constant(const double*) { return kGasConstant; }
    static double molar_mass(const double* x) { return vorn::molar_mass(x); }

    // traits: the liquid's cv slot carries its cp (the record's convention,
    // written by phase_properties); no Helmholtz energy of its own (the
    // equation is explicit in the pressure)
    static constexpr bool liquid_cv_holds_cp = true;
    static constexpr bool has_helmholtz_energy = false;

    // --- one phase
    bool density(double T, double P, const double* x, bool liquid, double guess, Phase& ph,
                 int& status) const {
        return bender::density(eos_, T, P, x, liquid, guess, ph.val.rho, ph.mix, status);
    }
    void derivatives(double T, const double* x, Phase& ph) const {
        EOSDER(eos_, T, ph.val.rho, x, kComponents, ph.mix, ph.der, 0);
    }
    void lnphi(double T, double P, const double* x, const Phase& ph, double* ln_phi,
               double* d_dT, double* d_dlnP) const {
        bender::lnphi(eos_, T, P, x, ph.val.rho, ph.mix, ph.der, ln_phi, d_dT, d_dlnP);
    }
    bool lnphi_composition_slope(double T, double P, const double* x, bool liquid,
                                 const double* base, double rho, int j, double* d,
                                 int& status) const {
        return bender::lnphi_composition_slope(eos_, T, P, x, liquid, base, rho, j, d, status);
    }
    void values(double P, double T, Phase& ph, bool liquid, bool entropy) const {
        phase_properties(eos_, aux_, P, T, ph, liquid,
                         entropy ? Caloric::entropy_only : Caloric::enthalpy_only);
    }
    double value_at(double T, double P, const double* x, bool liquid, double guess, bool entropy,
                    int& status, bool& ok) const {
        double rho;
        MIXCOF mix;
        MIXDER der;
        ok = bender::density(eos_, T, P, x, liquid, guess, rho, mix, status);
        if (!ok) return 0.0;
        const double R = kGasConstant;
        EOSDER(eos_, T, rho, x, kComponents, mix, der, 0);
        return entropy ? ENTROP(rho, R, T, x, aux_.SIG, kComponents, mix, der)
                       : ENTHAL(P, rho, R, T, x, aux_.HIG, kComponents, mix, der);
    }
    void complete(double P, double T, Phase& ph, bool entropy) const {
        const double R = kGasConstant;
        PhaseValues& v = ph.val;
        if (entropy)
            v.h = ENTHAL(P, v.rho, R, T, v.x, aux_.HIG, kComponents, ph.mix, ph.der);
        else
            v.s = ENTROP(v.rho, R, T, v.x, aux_.SIG, kComponents, ph.mix, ph.der);
    }
    void state_record(double P, double T, State& st, double* rec) const {
        transport_pair(eos_, aux_, T, st.liq.val, st.vap.val, TransportPhases::present,
                       st.vap.frac);
        vorn::state_record(P, T, st, rec);
    }
    void saturated_record(double P, double T, Phase& liq, Phase& vap, double L, double V,
                          double* rec) const {
        vorn::saturated_record(eos_, aux_, P, T, liq, vap, L, V, rec);
    }
    static bool identical(double rhoL, double rhoV) { return identical_phases(rhoL, rhoV); }

    // --- the K-value rule: the correlation below kBlendLow, its blend with
    // the equation of state's K_E = phi_L / phi_V up to kBlendHigh, K_E above;
    // the correlation at the liquid composition x.
    static bool uses_fugacities(double P) { return eos_kvalues_needed(P); }
    void correlation(double P, double T, const double* x, double* K, double* dK_dT,
                     double (*dK_dx)[3]) const {
        kvalue_derivatives(P * 1000.0, T, x, K, dK_dT, dK_dx);
    }
    void correlation_values(double P, double T, const double* x, double* y, double* K,
                            double& S) const {
        KVALUE(P * 1000.0, T, x, y, K, S);
    }
    template <class FP>
    bool kvalue_rule(double T, double P, const double* x, const FP* liq, const FP* vap,
                     const models::KRuleSlopes& slopes, models::KRule& r, int& status) const;

    // --- start estimates: normal boiling point (K), heat of vaporisation
    // there (J/mol), vapour pressure (kPa) and f dln Psat/dT of component i
    double boiling_point(int i) const { return aux_.Tb[i]; }
    double vaporisation_heat(int i) const { return aux_.dHv[i]; }
    double vapour_pressure(double T, int i) const { return PSATR(aux_, T, 1.0, i); }
    double vapour_pressure_slope(double T, double P, int i) const {
        return DLNPS(aux_, T, P, 1.0, i);
    }

private:
    EOSWRK& eos_;
    AUXWRK& aux_;
};

// The rule's K-values and slopes. The composition slopes of the equation of
// state's part (the requested components of each side): forward differences
// of each phase's ln phi, or, where the caller asks for them analytic, from
// each phase's ln phi at its density; the correlation's are analytic and
// belong to the liquid composition.
template <class FP>
bool Model::kvalue_rule(double T, double P, const double* x, const FP* liq, const FP* vap,
                        const models::KRuleSlopes& slopes, models::KRule& r,
                        int& status) const {
    constexpr int n = kComponents;
    const bool eos_needed = liq && vap && eos_kvalues_needed(P);
    const bool model_needed = !eos_needed || model_kvalues_needed(P, ModelAtBlendHigh::evaluated);
    double KM[3] = {}, dKM_dT[3] = {}, dKM_dx[3][3] = {};
    if (model_needed) kvalue_derivatives(P * 1000.0, T, x, KM, dKM_dT, dKM_dx);
    double KE[3] = {}, dKE_dT[3] = {}, dKE_dlnP[3] = {}, dKE_dx[3][3] = {}, dKE_dy[3][3] = {};
    if (eos_needed) {
        for (int k = 0; k < n; ++k) {
            KE[k] = std::exp(liq->lnphi[k] - vap->lnphi[k]);
            dKE_dT[k] = KE[k] * (liq->dlnphi_dT[k] - vap->dlnphi_dT[k]);
            dKE_dlnP[k] = KE[k] * (liq->dlnphi_dlnP[k] - vap->dlnphi_dlnP[k]);
        }
        for (int side = 0; side < 2; ++side) {
            const bool liquid = side == 0;
            const models::SlopeRequest& q = liquid ? slopes.liquid : slopes.vapour;
            if (q.count == 0) continue;
            const FP& ph = liquid ? *liq : *vap;
            double all[3][3];
            if (slopes.analytic_composition)
                bender::lnphi_composition_slopes(eos_, T, q.x, ph.st.val.rho, ph.st.mix, all);
            for (int jj = 0; jj < q.count; ++jj) {
                const int j = q.at[jj];
                double d[3];
                if (slopes.analytic_composition) {
                    for (int i = 0; i < n; ++i) d[i] = all[i][j];
                } else if (!bender::lnphi_composition_slope(eos_, T, P, q.x, liquid, ph.lnphi,
                                                            ph.st.val.rho, j, d, status)) {
                    return false;
                }
                for (int i = 0; i < n; ++i) {
                    if (liquid)
                        dKE_dx[i][j] = KE[i] * d[i];
                    else
                        dKE_dy[i][j] = -KE[i] * d[i];
                }
            }
        }
    }
    if (eos_needed)
        blend_kvalues(P, KM, KE, n, r.K);
    else
        for (int i = 0; i < n; ++i) r.K[i] = KM[i];
    // the weight of K_E in the rule and its slope in ln P
    const double weight = eos_needed ? blend_weight(P) : 0.0;
    const double dweight_dlnP = eos_needed && P <= kBlendHigh ? P / kBlendWidth : 0.0;
    for (int i = 0; i < n; ++i) {
        if (slopes.in_T) r.dT[i] = dKM_dT[i] + weight * (dKE_dT[i] - dKM_dT[i]);
        if (slopes.in_lnP) {
            const double dM = -KM[i];  // K_M is proportional to 1/P
            r.dlnP[i] = dM + weight * (dKE_dlnP[i] - dM) + dweight_dlnP * (KE[i] - KM[i]);
        }
        for (int k = 0; k < n; ++k) {
            if (slopes.in_x) r.dx[i][k] = (1.0 - weight) * dKM_dx[i][k] + weight * dKE_dx[i][k];
            if (slopes.in_y) r.dy[i][k] = 0.0 + weight * dKE_dy[i][k];
        }
    }
    return true;
}

}  // namespace bender
}  // namespace vorn
