// The reference model's T,P state in the record, the state at given
// temperature and density on either model, and the derived properties of a
// one-phase state.
#include "interface/models.h"

#include <cmath>
#include <cstring>

#include "vorn32.h"

#include "core/record.h"
#include "core/status.h"
#include "legacy/tpstat.h"
#include "legacy/workspace.h"
#include "models/bender/constants.h"
#include "models/bender/phase.h"
#include "models/reference/saturation.h"
#include "models/reference/transport.h"

namespace vorn {

namespace {

// True when a legacy state of vapour fraction V holds the liquid alone.
bool is_liquid_only(double V) { return V <= 0.0; }

// A one-phase state that no T,P state describes (beyond the pressures the
// model's T,P state is evaluated at) is liquid-like below the feed's
// mole-fraction mean of the critical temperatures, vapour-like above.
bool liquid_like(const double* z, double T) {
    double Tc = 0.0, sum = 0.0;
    for (int i = 0; i < kComponents; ++i) {
        Tc += z[i] * kKvalueTc[i];
        sum += z[i];
    }
    return T < Tc / sum;
}

// --------------------------------------------------------------- reference

// One reference phase as the record builder takes it (record units: mol/dm3,
// dm3/mol, g/mol; the liquid's cv slot carries its cp). Transport values are
// left for transport_pair.
void reference_values(const reference::PhaseState& p, bool liquid, PhaseValues& v) {
    v.h = p.h;
    v.s = p.s;
    v.rho = p.rho / 1000.0;
    v.v = 1000.0 / p.rho;
    v.mass_density = p.rho * p.M;
    v.cp = p.cp;
    v.cv = liquid ? p.cp : p.cv;
    v.Z = p.Z;
    v.M = p.M * 1000.0;
    for (int i = 0; i < kComponents; ++i) v.x[i] = p.x[i];
}

// The reference model's own viscosity and conductivity of a phase in the
// corresponding-states slots (its pure-fluid and air correlations, extended
// corresponding states for other mixtures); NaN where it cannot evaluate the
// phase, which the exports' guard reports.
void reference_transport(const reference::PhaseState& p, PhaseValues& v) {
    double eta = 0.0, lambda = 0.0;
    if (reference::transport(p, eta, lambda) != reference::kOk) eta = lambda = NAN;
    v.visc_cs = eta;
    v.cond_cs = lambda;
}

// Both phases at once (the same values; what depends on T alone formed once).
void reference_transport(const reference::PhaseState& liquid, const reference::PhaseState& vapour,
                         PhaseValues& l, PhaseValues& v) {
    double eta_l = 0.0, lambda_l = 0.0, eta_v = 0.0, lambda_v = 0.0;
    reference::transport(liquid, vapour, eta_l, lambda_l, eta_v, lambda_v);
    l.visc_cs = eta_l;
    l.cond_cs = lambda_l;
    v.visc_cs = eta_v;
    v.cond_cs = lambda_v;
}

// The record of a reference state at T (K), P (Pa): the phases present (with
// both_phases, a saturation point or a state at a vapour fraction: both
// phases and the surface tension whatever the vapour fraction, as the legacy
// saturation records are built); the legacy transport methods at their
// temperature, molar volumes and compositions, then the corresponding-states
// slots replaced by the reference model's own transport (the kinetic-theory
// slots keep the legacy method); the reference surface tension of a split;
// the record builder, then field 1 the pressure as given.
void reference_record(ModelMemory& m, const reference::TpState& st, double P, double T,
                      double* rec, bool both_phases = false) {
    const double V = st.phases == 2 ? st.vapour_fraction : (st.vapour_fraction > 0.0 ? 1.0 : 0.0);
    const bool liquid = both_phases || V < 1.0, vapour = both_phases || V > 0.0;
    PhaseValues liq, vap;
    if (liquid) reference_values(st.liquid, true, liq);
    if (vapour) reference_values(st.vapour, false, vap);
    AUXSET(m.aux, kCodes, kComponents);
    IDGAS(m.aux, kComponents, T);
    transport_pair(m.eos, m.aux, T, liq, vap,
                   both_phases ? TransportPhases::both : TransportPhases::present, V);
    if (liquid && vapour) {
        reference_transport(st.liquid, st.vapour, liq, vap);
    } else {
        if (liquid) reference_transport(st.liquid, liq);
        if (vapour) reference_transport(st.vapour, vap);
    }
    const double sigma =
        liquid && vapour ? reference::surface_tension(st.liquid, st.vapour) : 0.0;
    FILLREC(liq, vap, 1.0 - V, V, P / 1000.0, T, sigma, both_phases ? 1 : 0, rec);
    rec[VORN_FIELD_PRESSURE] = P;
}

int reference_status(int result) {
    return result == reference::kInvalid || result == reference::kOutsideRange
               ? status::kInvalidInput
               : status::kModelNotConverged;
}

// The status of a reference saturation point, state at a vapour fraction or
// at given h or s: an argument outside the routine's domain, no point in the
// model's range (beyond a critical point, say), the trivial solution of two
// identical phases, or a solver that did not converge.
int reference_equilibrium_status(int result) {
    switch (result) {
        case reference::kInvalid: return status::kInvalidInput;
        case reference::kOutsideRange: return status::kNewtonOutsideRange;
        case reference::kTrivial: return status::kNewtonTrivial;
        default: return status::kModelNotConverged;
    }
}

// ---------------------------------------------------- state at a density

// The two models as the density search sees them: a T,P state (its overall
// molar volume read from the state), the one phase at a density, and the
// records of a state and of a lever split.
struct ReferenceSide {
    using State = reference::TpState;
    Workspace& ws;
    const double* z;
    double T;

    bool state(double P, State& st, int& status) const {
        const int r = reference::tp_state(z, T, P, st, ws.model.work);
        if (r == reference::kOk) return true;
        status = reference_status(r);
        return false;
    }
    // Overall molar volume, m3/mol.
    static double volume(const State& st) {
        if (st.phases == 2)
            return (1.0 - st.vapour_fraction) / st.liquid.rho + st.vapour_fraction / st.vapour.rho;
        return st.vapour_fraction > 0.0 ? 1.0 / st.vapour.rho : 1.0 / st.liquid.rho;
    }
    static bool one_phase(const State& st) { return st.phases != 2; }
    // The homogeneous phase at rho (mol/m3) and its pressure (Pa); false when
    // the model cannot evaluate it.
    bool homogeneous(double rho, double& P, int& status) const {
        const int r = reference::phase_at_density(z, T, rho, ws.model.phase);
        if (r != reference::kOk) {
            status = reference_status(r);
            return false;
        }
        P = ws.model.phase.P;
        return true;
    }
    // The record of st at P with its one phase replaced by the homogeneous
    // phase at rho.
    void exact_record(const State& st, double P, double* rec) const {
        State one;
        one.phases = 1;
        one.vapour_fraction = st.vapour_fraction > 0.0 ? 1.0 : 0.0;
        (one.vapour_fraction > 0.0 ? one.vapour : one.liquid) = ws.model.phase;
        reference_record(ws.model, one, P, T, rec);
    }
    void record(const State& st, double P, double* rec) const {
        reference_record(ws.model, st, P, T, rec);
    }
    void lever_record(const State& liquid_end, const State& vapour_end, double q, double P,
                      double* rec) const {
        State split;
        split.phases = 2;
        split.vapour_fraction = q;
        split.liquid = liquid_end.liquid;
        split.vapour = vapour_end.vapour;
        reference_record(ws.model, split, P, T, rec);
    }
    double upper_pressure() const { return reference::kPressureHigh; }
    // A one-phase state that says only which block the phase fills.
    State beyond_range() const {
        State st;
        st.phases = 1;
        st.vapour_fraction = liquid_like(z, T) ? 0.0 : 1.0;
        return st;
    }
};

struct LegacySide {
    using State = TpState;
    Workspace& ws;
    const double* z;
    double T;

    // Back to the at-load state, the model choice and the evaluation counters
    // (which no result depends on) kept.
    void reset() const {
        const long passes = ws.flash.passes, tpstat = ws.flash.tpstat_calls;
        const long searches = ws.eos.density_searches;
        const KernelCounts counts = ws.eos.counts;
        const int model = ws.model.model;
        std::memset(static_cast<void*>(&ws), 0, sizeof ws);
        ws.flash.passes = passes;
        ws.flash.tpstat_calls = tpstat;
        ws.eos.density_searches = searches;
        ws.eos.counts = counts;
        ws.model.model = model;
    }
    // HTVN's state at P (Pa) on the reset workspace, transport included.
    bool state(double P, State& st, int& status) const {
        reset();
        int s = 0;
        if (TPSTAT(ws.eos, ws.aux, ws.flash, z, P / 1000.0, T, ws.htvn, s) == 1) {
            status = s;
            return false;
        }
        st = ws.htvn;
        return true;
    }
    // Overall molar volume, m3/mol (the phases hold dm3/mol).
    static double volume(const State& st) {
        const double V = st.vap.frac;
        if (V <= 0.0) return st.liq.val.v / 1000.0;
        if (V >= 1.0) return st.vap.val.v / 1000.0;
        return ((1.0 - V) * st.liq.val.v + V * st.vap.val.v) / 1000.0;
    }
    static bool one_phase(const State& st) { return st.vap.frac <= 0.0 || st.vap.frac >= 1.0; }
    bool homogeneous(double rho, double& P, int&) const {
        EOSWRK& e = ws.model.eos;
        EOSSET(e, kCodes, kComponents, T);
        MIXCOF mix;
        EOSMIX(e, z, kComponents, mix);
        P = PRESS(rho / 1000.0, kGasConstant, T, mix) * 1000.0;
        return true;
    }
    // The state at P (HTVN's at the pressure of the homogeneous phase, left
    // in the workspace by the last trial) with its phase at exactly rho: its
    // caloric and transport values formed again there.
    void exact_record(const State& st, double P, double* rec) const {
        TpState one = st;
        const bool liquid = is_liquid_only(one.vap.frac);
        PhaseState& ph = liquid ? one.liq : one.vap;
        ph.val.rho = exact_rho;
        phase_properties(ws.eos, ws.aux, P / 1000.0, T, ph, liquid);
        transport_pair(ws.eos, ws.aux, T, one.liq.val, one.vap.val, TransportPhases::present,
                       one.vap.frac);
        state_record(P / 1000.0, T, one, rec);
        ++ws.eos.counts.records;
    }
    void record(const State& st, double P, double* rec) const {
        TpState copy = st;
        state_record(P / 1000.0, T, copy, rec);
        ++ws.eos.counts.records;
    }
    void lever_record(const State& liquid_end, const State& vapour_end, double q, double P,
                      double* rec) const {
        TpState split = liquid_end;
        split.vap = vapour_end.vap;
        split.liq.frac = 1.0 - q;
        split.vap.frac = q;
        state_record(P / 1000.0, T, split, rec);
        ++ws.eos.counts.records;
    }
    double upper_pressure() const { return 1.0e9; }
    State beyond_range() const {
        reset();
        State st = ws.htvn;
        const bool liquid = liquid_like(z, T);
        st.liq.frac = liquid ? 1.0 : 0.0;
        st.vap.frac = liquid ? 0.0 : 1.0;
        for (int i = 0; i < kComponents; ++i) (liquid ? st.liq : st.vap).val.x[i] = z[i];
        EOSSET(ws.eos, kCodes, kComponents, T);
        AUXSET(ws.aux, kCodes, kComponents);
        IDGAS(ws.aux, kComponents, T);
        EOSMIX(ws.eos, z, kComponents, (liquid ? st.liq : st.vap).mix);
        return st;
    }

    double exact_rho = 0.0;  // mol/dm3, set by the search
};

// The number of components present in z.
int components_present(const double* z) {
    int n = 0;
    for (int i = 0; i < kComponents; ++i) n += z[i] > 0.0;
    return n;
}

// The search on ln P for the overall density rho (mol/m3). f = rho v - 1 falls
// with the pressure.
template <class Side>
bool density_search(Side& side, double rho, double* rec, int& status) {
    using State = typename Side::State;
    State a, b, trial;  // a: the low-pressure end (f > 0), b: the high-pressure end (f < 0)
    int evaluations = 0;
    const auto residual = [&](const State& st) { return rho * Side::volume(st) - 1.0; };
    const auto evaluate = [&](double P, State& st, double& f) {
        ++evaluations;
        if (!side.state(P, st, status)) return false;
        f = residual(st);
        if (std::isfinite(f)) return true;
        status = status::kNotFinite;  // a phase without a density (a density search that failed)
        return false;
    };

    // The homogeneous phase first: where it is the stable state at its own
    // pressure, it is the answer, at exactly rho.
    double P0 = 0.0, f0 = 0.0;
    if (!side.homogeneous(rho, P0, status)) return false;
    bool started = false;
    if (std::isfinite(P0) && P0 > side.upper_pressure()) {
        // Beyond the pressures the T,P state is evaluated at, unless the
        // state at the highest of them is denser than rho: then the
        // homogeneous phase lies inside the two-phase region (where an
        // equation of state can give any pressure), and the search starts
        // from there.
        const double P_rho = P0;
        P0 = side.upper_pressure();
        started = evaluate(P0, trial, f0);
        if (!started || f0 > 0.0) {
            side.exact_record(side.beyond_range(), P_rho, rec);  // one phase above the range
            status = status::kOk;
            return true;
        }
    }
    // A trial the model cannot evaluate (a phase equilibrium that did not
    // settle) is stepped over: the bracket grows past it, the search tries
    // other points inside the bracket, at most kDensityFailedTrials times.
    int failed = 0;
    const auto failed_again = [&] { return ++failed > kDensityFailedTrials; };
    if (!started && std::isfinite(P0) && P0 > 0.0) {
        started = evaluate(P0, trial, f0);
        if (started && Side::one_phase(trial) && std::fabs(f0) <= 1.0e-6) {
            side.exact_record(trial, P0, rec);
            status = status::kOk;
            return true;
        }
        if (!started && failed_again()) return false;
    }
    if (!started) {
        P0 = rho * kGasConstant * side.T;  // ideal gas
        if (!(P0 > 0.0) || P0 > side.upper_pressure()) P0 = 0.5 * side.upper_pressure();
        if (!evaluate(P0, trial, f0)) return false;
    }

    // Bracket by factors of two from P0.
    double Pa = P0, fa = f0, Pb = P0, fb = f0;
    if (f0 > 0.0) {
        a = trial;
        do {
            Pb = 2.0 * Pb;
            if (Pb > side.upper_pressure() || evaluations >= kDensityEvaluations) {
                status = status::kModelNotConverged;
                return false;
            }
            if (!evaluate(Pb, b, fb)) {
                if (failed_again()) return false;
                fb = 1.0;  // stepped over: the bracket grows on
                continue;
            }
            if (fb > 0.0) {
                a = b;
                Pa = Pb;
                fa = fb;
            }
        } while (fb > 0.0);
    } else {
        b = trial;
        do {
            Pa = 0.5 * Pa;
            if (!(Pa > 1.0e-300) || evaluations >= kDensityEvaluations) {
                status = status::kModelNotConverged;
                return false;
            }
            if (!evaluate(Pa, a, fa)) {
                if (failed_again()) return false;
                fa = -1.0;  // stepped over: the bracket grows on
                continue;
            }
            if (fa <= 0.0) {
                b = a;
                Pb = Pa;
                fb = fa;
            }
        } while (fa <= 0.0);
    }
    if (fb == 0.0) {
        side.record(b, Pb, rec);
        status = status::kOk;
        return true;
    }

    // Regula falsi on x = ln P with the Illinois weighting; a bisection when
    // two steps did not halve the bracket.
    double xa = std::log(Pa), xb = std::log(Pb);
    double wa = fa, wb = fb;  // the weighted residuals
    int side_kept = 0;
    double width = xb - xa;
    int steps_without_halving = 0;
    while (evaluations < kDensityEvaluations) {
        if (xb - xa <= kDensityPressureTol) {
            // A jump between two states that straddle rho.
            if (components_present(side.z) == 1 && Side::one_phase(a) && Side::one_phase(b)) {
                const double vL = Side::volume(b), vV = Side::volume(a);
                const double q = (1.0 / rho - vL) / (vV - vL);
                side.lever_record(b, a, q, Pb, rec);
                status = status::kOk;
                return true;
            }
            // Inside a split the overall density can be steeper in P than
            // the split's own noise lets the residual settle (next to a
            // bubble point): the better end, when it is near enough.
            const State& best = std::fabs(fa) < std::fabs(fb) ? a : b;
            const double f_best = std::fmin(std::fabs(fa), std::fabs(fb));
            if (!Side::one_phase(best) && f_best <= kDensityClosedTol) {
                side.record(best, &best == &a ? Pa : Pb, rec);
                status = status::kOk;
                return true;
            }
            status = status::kModelNotConverged;
            return false;
        }
        double x = xa - wa * (xb - xa) / (wb - wa);
        if (!(x > xa && x < xb) || steps_without_halving >= 2) {
            x = 0.5 * (xa + xb);
            steps_without_halving = 0;
        }
        double f = 0.0;
        bool evaluated = evaluate(std::exp(x), trial, f);
        while (!evaluated) {
            if (failed_again()) return false;
            x = xa + (failed % 2 ? 0.3 : 0.7) * (xb - xa);  // another point inside the bracket
            evaluated = evaluate(std::exp(x), trial, f);
        }
        if (std::fabs(f) <= kDensityTol) {
            side.record(trial, std::exp(x), rec);
            status = status::kOk;
            return true;
        }
        if (f > 0.0) {
            xa = x;
            a = trial;
            fa = wa = f;
            if (side_kept == 1) wb *= 0.5;
            side_kept = 1;
        } else {
            xb = x;
            b = trial;
            fb = wb = f;
            if (side_kept == -1) wa *= 0.5;
            side_kept = -1;
        }
        Pa = std::exp(xa);
        Pb = std::exp(xb);
        if (xb - xa <= 0.5 * width) {
            width = xb - xa;
            steps_without_halving = 0;
        } else {
            ++steps_without_halving;
        }
    }
    status = status::kModelNotConverged;
    return false;
}

}  // namespace

bool reference_range(double T, double P) {
    return T >= reference::kTemperatureLow && T <= reference::kTemperatureHigh && P > 0.0 &&
           P <= reference::kPressureHigh;
}

bool REFERENCE_STATE(Workspace& ws, const double* z, double P, double T, double* rec,
                     int& status) {
    reference::TpState& st = ws.model.state;
    const int r = reference::tp_state(z, T, P, st, ws.model.work);
    if (r != reference::kOk) {
        status = reference_status(r);
        return false;
    }
    reference_record(ws.model, st, P, T, rec);
    status = status::kOk;
    return true;
}

bool REFERENCE_EQUILIBRIUM(Workspace& ws, const double* z, double given, bool pressure_given,
                           double q, double* rec, int& status) {
    reference::Equilibrium e;
    const int r = pressure_given ? reference::temperature_at_vapour_fraction(z, given, q, e)
                                 : reference::pressure_at_vapour_fraction(z, given, q, e);
    if (r != reference::kOk) {
        status = reference_equilibrium_status(r);
        return false;
    }
    // the value given as it is, the other as found
    const double T = pressure_given ? e.T : given, P = pressure_given ? given : e.P;
    reference::TpState& st = ws.model.state;
    st.phases = 2;
    st.vapour_fraction = q;
    if (reference::phase_at_density(e.liquid, T, e.rho_liquid, st.liquid) != reference::kOk ||
        reference::phase_at_density(e.vapour, T, e.rho_vapour, st.vapour) != reference::kOk) {
        status = status::kModelNotConverged;
        return false;
    }
    reference_record(ws.model, st, P, T, rec, true);
    status = status::kOk;
    return true;
}

bool REFERENCE_HS(Workspace& ws, const double* z, double P, double target, bool entropy,
                  double* rec, int& status) {
    reference::TpState& st = ws.model.state;
    const int r = entropy ? reference::state_at_entropy(z, P, target, st)
                          : reference::state_at_enthalpy(z, P, target, st);
    if (r != reference::kOk) {
        status = reference_equilibrium_status(r);
        return false;
    }
    const bool vapour_only = st.phases != 2 && st.vapour_fraction > 0.0;
    reference_record(ws.model, st, P, vapour_only ? st.vapour.T : st.liquid.T, rec);
    status = status::kOk;
    return true;
}

bool STATE_AT_DENSITY(Workspace& ws, const double* z, double T, double rho, double* rec,
                      int& status) {
    if (ws.model.model == VORN_MODEL_REFERENCE) {
        ReferenceSide side{ws, z, T};
        return density_search(side, rho, rec, status);
    }
    LegacySide side{ws, z, T};
    side.exact_rho = rho / 1000.0;
    return density_search(side, rho, rec, status);
}

bool DERIVED(Workspace& ws, const double* rec, double* derived, int& status) {
    const double T = rec[VORN_FIELD_TEMPERATURE];
    const double L = rec[VORN_FIELD_LIQUID_FRACTION];
    if (L > 0.0 && L < 1.0) {
        status = status::kTwoPhase;
        return false;
    }
    const bool liquid = L == 1.0;
    const double rho = rec[liquid ? VORN_FIELD_LIQUID_MOLAR_DENSITY : VORN_FIELD_VAPOUR_MOLAR_DENSITY];
    const double* x = rec + (liquid ? VORN_FIELD_LIQUID_X_N2 : VORN_FIELD_VAPOUR_Y_N2);
    double w, jt, kappa, beta, cp, cv;
    if (ws.model.model == VORN_MODEL_REFERENCE) {
        reference::PhaseState& p = ws.model.phase;
        const int r = reference::phase_at_density(x, T, rho * 1000.0, p);
        if (r != reference::kOk) {
            status = reference_status(r);
            return false;
        }
        w = p.w;
        jt = p.joule_thomson;
        kappa = p.kappa_T;
        beta = p.beta_P;
        cp = p.cp;
        cv = p.cv;
    } else {
        // The legacy equation of state in its units (rho mol/dm3, P kPa):
        // dP/drho in kPa dm3/mol is J/mol, as Pa m3/mol.
        EOSWRK& e = ws.model.eos;
        AUXWRK& aux = ws.model.aux;
        EOSSET(e, kCodes, kComponents, T);
        AUXSET(aux, kCodes, kComponents);
        IDGAS(aux, kComponents, T);
        MIXCOF mix;
        MIXDER der;
        EOSMIX(e, x, kComponents, mix);
        EOSDER(e, T, rho, x, kComponents, mix, der, 1);
        cv = CVMIX(rho, kGasConstant, T, x, aux.CPIG, kComponents, der);
        cp = CPMIX(rho, kGasConstant, T, cv, mix, der);
        const double dP_drho = DPDRHO(rho, kGasConstant, T, mix);     // J/mol
        const double dP_dT = pressure_dt(rho, kGasConstant, T, mix, der) * 1000.0;  // Pa/K
        const double rho_m3 = rho * 1000.0;
        const double M = molar_mass(x) / 1000.0;  // kg/mol
        kappa = 1.0 / (rho_m3 * dP_drho);
        beta = dP_dT * kappa;
        w = std::sqrt(cp / cv * dP_drho / M);
        jt = (T * beta - 1.0) / (rho_m3 * cp);
    }
    for (int i = 0; i < VORN_DERIVED_FIELDS; ++i) derived[i] = 0.0;
    derived[VORN_DERIVED_SPEED_OF_SOUND] = w;
    derived[VORN_DERIVED_JOULE_THOMSON] = jt;
    derived[VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY] = kappa;
    derived[VORN_DERIVED_ISOBARIC_EXPANSIVITY] = beta;
    derived[VORN_DERIVED_CP] = cp;
    derived[VORN_DERIVED_CV] = cv;
    status = status::kOk;
    return true;
}

}  // namespace vorn
