// The reference model behind the seam of models/model.h: its Helmholtz
// equations of state and mixture model (mixture.h, phase.h, vle.h) in the
// seam's units. Units change here and nowhere else: the seam's P in kPa and
// molar density in mol/dm3 become the model's Pa and mol/m3 on the way in,
// and a phase's values come back as core's PhaseValues (dm3/mol, g/mol,
// kg/m3) through seam_values().
//
// What the model is behind the seam:
//   - its K-value rule is its fugacities alone, K_i = phi_i^L / phi_i^V, at
//     every pressure; the rule's part without fugacities (the solvers' cheap
//     first stage and start) is the ideal solution K_i = p_sat,i(T) / P of
//     the model's vapour-pressure estimates;
//   - a phase's values carry its own cv in the liquid too (the record's
//     liquid block takes cp in that slot: the record's caller puts it there);
//   - it has a Helmholtz energy of its own (helmholtz_energy);
//   - its gas constant depends on the composition, R = sum x_i R_i
//     (gas_constant(x)); gas_constant() is the one of the start estimates;
//   - ln phi_i is n d(n alphar)/dn_i - ln Z with that R, which meets the
//     Gibbs-Duhem relation only to about the relative difference of the
//     components' gas constants (docs/reference-model.md).
// It builds no record: the exports form a reference state's record with the
// legacy transport methods beside the model's own (interface/models.cpp), so
// the record members of the seam are not offered, and a solver that writes a
// record does not compile on this model.
#pragma once

#include <cmath>

#include "core/record.h"
#include "core/status.h"
#include "models/model.h"
#include "models/reference/mixture.h"
#include "models/reference/phase.h"
#include "models/reference/reference.h"
#include "models/reference/saturation.h"
#include "models/reference/vle.h"

namespace vorn {
namespace reference {

// The seam's units in the model's: Pa per kPa, mol/m3 per mol/dm3 (and
// g/mol per kg/mol, dm3 per m3).
constexpr double kSeamScale = 1000.0;

// One phase of the model in the seam's PhaseValues: h, s, cp, cv, Z, the
// molar and mass densities, molar volume and mass, the composition.
inline void seam_values(const PhaseState& p, PhaseValues& v) {
    v.h = p.h;
    v.s = p.s;
    v.cp = p.cp;
    v.cv = p.cv;
    v.Z = p.Z;
    v.rho = p.rho / kSeamScale;
    v.v = kSeamScale / p.rho;
    v.mass_density = p.rho * p.M;
    v.M = p.M * kSeamScale;
    for (int i = 0; i < kComponents; ++i) v.x[i] = p.x[i];
}

class Model {
public:
    // One phase: the seam's values, and the model's own sets at val.rho
    // (fugacities with their slopes after derivatives(), every property
    // after values()).
    struct Phase {
        double frac = 0;
        PhaseValues val;
        Fugacity f;
        PhaseState props;
    };
    struct State {
        double K[3] = {};
        Phase liq, vap;
    };

    explicit Model(PairSet pairs = PairSet::lemmon2000) : set_(pair_table(pairs)) {}

    // --- set-up and window: the model's functions take T themselves
    void begin() const {}
    void set_temperature(double T) { T_ = T; }
    bool eos_set_at(double T) const { return T_ == T; }
    void set_eos_temperature(double T) { T_ = T; }
    static double t_low() { return kTemperatureLow; }
    static double t_high() { return kTemperatureHigh; }
    static double gas_constant() { return kFluids[0].R; }
    static double gas_constant(const double* x) {
        double xn[kN];
        return normalise(x, xn) ? reference::gas_constant(xn) : NAN;
    }
    static double molar_mass(const double* x) { return reference::molar_mass(x) * kSeamScale; }

    // traits
    static constexpr bool liquid_cv_holds_cp = false;
    static constexpr bool has_helmholtz_energy = true;

    // --- one phase
    // The root of the phase asked for, from guess by Newton steps when they
    // settle there, else by the search from the phase's own side.
    bool density(double T, double P, const double* x, bool liquid, double guess, Phase& ph,
                 int& status) const {
        double xn[kN], rho = 0;
        if (!normalise(x, xn)) {
            status = status::kInvalidInput;
            return false;
        }
        const int r = density_near(xn, set_, T, P * kSeamScale,
                                   liquid ? reference::Phase::liquid : reference::Phase::vapour,
                                   guess * kSeamScale, rho);
        if (r != kOk) {
            status = r != kNoRoot  ? status::kModelNotConverged
                     : liquid      ? status::kNoLiquidRoot
                                   : status::kNoVapourRoot;
            return false;
        }
        ph.val.rho = rho / kSeamScale;
        return true;
    }
    void derivatives(double T, const double* x, Phase& ph) const {
        double xn[kN];
        normalise(x, xn);
        fugacity(xn, set_, T, ph.val.rho * kSeamScale, true, ph.f);
    }
    void lnphi(double T, double, const double*, const Phase& ph, double* ln_phi, double* d_dT,
               double* d_dlnP) const {
        for (int i = 0; i < kN; ++i) {
            ln_phi[i] = ph.f.ln_phi[i];
            if (d_dT) d_dT[i] = ph.f.T_dT[i] / T;
            if (d_dlnP) d_dlnP[i] = ph.f.P_dP[i];
        }
    }
    // d ln phi_i / d x_j of the phase at density rho, x as passed: the
    // analytic n d ln phi_i/dn_j over sum x.
    bool lnphi_composition_slope(double T, double, const double* x, bool, const double*,
                                 double rho, int j, double* d, int& status) const {
        double xn[kN];
        if (!normalise(x, xn)) {
            status = status::kInvalidInput;
            return false;
        }
        Fugacity f;
        fugacity(xn, set_, T, rho * kSeamScale, true, f);
        const double sum = x[0] + x[1] + x[2];
        for (int i = 0; i < kN; ++i) d[i] = f.dn[i][j] / sum;
        return true;
    }
    // Every value of the phase (h and s both, whichever is named).
    void values(double, double T, Phase& ph, bool, bool) const {
        double xn[kN];
        normalise(ph.val.x, xn);
        evaluate_phase(xn, set_, T, ph.val.rho * kSeamScale, ph.props);
        seam_values(ph.props, ph.val);
    }
    double value_at(double T, double P, const double* x, bool liquid, double guess, bool entropy,
                    int& status, bool& ok) const {
        Phase ph;
        ok = density(T, P, x, liquid, guess, ph, status);
        if (!ok) return 0.0;
        normalise(x, ph.val.x);
        values(P, T, ph, liquid, entropy);
        return entropy ? ph.val.s : ph.val.h;
    }
    // values() has both of h and s; a phase whose sets are of another
    // temperature or density is evaluated again.
    void complete(double P, double T, Phase& ph, bool entropy) const {
        if (ph.props.T != T || ph.props.rho != ph.val.rho * kSeamScale) {
            const PhaseValues kept = ph.val;
            values(P, T, ph, false, entropy);
            (entropy ? ph.val.s : ph.val.h) = entropy ? kept.s : kept.h;
        }
    }
    // The density part of the model's rule (the seam passes no compositions).
    static bool identical(double rhoL, double rhoV) {
        const double x[kN] = {1.0, 0.0, 0.0};
        return identical_phases(x, x, rhoL, rhoV);
    }
    // The molar Helmholtz energy of the phase (J/mol), after values().
    static double helmholtz_energy(const Phase& ph) { return ph.props.a; }

    // --- the K-value rule
    static bool uses_fugacities(double) { return true; }
    void correlation(double P, double T, const double*, double* K, double* dK_dT,
                     double (*dK_dx)[3]) const {
        for (int i = 0; i < kN; ++i) {
            double ln_p, slope;
            vapour_pressure_estimate(i, T, ln_p, slope);
            K[i] = std::exp(ln_p) / (P * kSeamScale);
            dK_dT[i] = K[i] * slope / T;
            for (int k = 0; k < kN; ++k) dK_dx[i][k] = 0.0;
        }
    }
    void correlation_values(double P, double T, const double* x, double* y, double* K,
                            double& S) const {
        double dK_dT[3], dK_dx[3][3];
        correlation(P, T, x, K, dK_dT, dK_dx);
        S = -1.0;
        for (int i = 0; i < kN; ++i) {
            y[i] = K[i] * x[i];
            S += y[i];
        }
    }
    template <class FP>
    bool kvalue_rule(double T, double P, const double* x, const FP* liq, const FP* vap,
                     const models::KRuleSlopes& slopes, models::KRule& r, int& status) const;

    // --- start estimates: the model's own normal boiling point and heat of
    // vaporisation there, its vapour-pressure estimate (kPa) and the
    // estimate's d ln p/dT
    double boiling_point(int i) const { return normal_boiling().T[i]; }
    double vaporisation_heat(int i) const { return normal_boiling().dH[i]; }
    double vapour_pressure(double T, int i) const {
        double ln_p, slope;
        vapour_pressure_estimate(i, T, ln_p, slope);
        return std::exp(ln_p) / kSeamScale;
    }
    double vapour_pressure_slope(double T, double, int i) const {
        double ln_p, slope;
        vapour_pressure_estimate(i, T, ln_p, slope);
        return slope / T;
    }

private:
    struct Boiling {
        double T[kN], dH[kN];
    };
    // The pure fluids' saturation at one standard atmosphere, formed once.
    static const Boiling& normal_boiling() {
        static const Boiling b = [] {
            Boiling out{};
            for (int i = 0; i < kN; ++i) {
                PureSaturation sat;
                saturation_pure_at_pressure(i, kAtm, sat);
                double x[kN] = {0.0, 0.0, 0.0};
                x[i] = 1.0;
                PhaseState liq, vap;
                phase_at_density(x, sat.T, sat.rho_liquid, liq);
                phase_at_density(x, sat.T, sat.rho_vapour, vap);
                out.T[i] = sat.T;
                out.dH[i] = vap.h - liq.h;
            }
            return out;
        }();
        return b;
    }

    const PairSetTable& set_;
    double T_ = 0.0;
};

// K_i = phi_i^L / phi_i^V with its slopes from each phase's ln phi (the
// composition slopes of the components asked for); without the phases the
// ideal-solution part.
template <class FP>
bool Model::kvalue_rule(double T, double P, const double* x, const FP* liq, const FP* vap,
                        const models::KRuleSlopes& slopes, models::KRule& r,
                        int& status) const {
    if (!liq || !vap) {
        double dK_dT[3], dK_dx[3][3];
        correlation(P, T, x, r.K, dK_dT, dK_dx);
        for (int i = 0; i < kN; ++i) {
            if (slopes.in_T) r.dT[i] = dK_dT[i];
            if (slopes.in_lnP) r.dlnP[i] = -r.K[i];
            for (int k = 0; k < kN; ++k) {
                if (slopes.in_x) r.dx[i][k] = 0.0;
                if (slopes.in_y) r.dy[i][k] = 0.0;
            }
        }
        return true;
    }
    for (int i = 0; i < kN; ++i) {
        r.K[i] = std::exp(liq->lnphi[i] - vap->lnphi[i]);
        if (slopes.in_T) r.dT[i] = r.K[i] * (liq->dlnphi_dT[i] - vap->dlnphi_dT[i]);
        if (slopes.in_lnP) r.dlnP[i] = r.K[i] * (liq->dlnphi_dlnP[i] - vap->dlnphi_dlnP[i]);
        for (int k = 0; k < kN; ++k) {
            if (slopes.in_x) r.dx[i][k] = 0.0;
            if (slopes.in_y) r.dy[i][k] = 0.0;
        }
    }
    for (int side = 0; side < 2; ++side) {
        const bool liquid = side == 0;
        if (!(liquid ? slopes.in_x : slopes.in_y)) continue;
        const models::SlopeRequest& q = liquid ? slopes.liquid : slopes.vapour;
        const FP& ph = liquid ? *liq : *vap;
        for (int jj = 0; jj < q.count; ++jj) {
            const int j = q.at[jj];
            double d[3];
            if (!lnphi_composition_slope(T, P, q.x, liquid, ph.lnphi, ph.st.val.rho, j, d,
                                         status))
                return false;
            for (int i = 0; i < kN; ++i) {
                if (liquid)
                    r.dx[i][j] = r.K[i] * d[i];
                else
                    r.dy[i][j] = -r.K[i] * d[i];
            }
        }
    }
    return true;
}

}  // namespace reference
}  // namespace vorn
