/*
 * Turns a phase's density and composition into record values. The derivative set is formed first,
 * then the caloric values and molar volume, which the transport routines, compressibility factors
 * and surface tension read afterwards. A saturation point runs this whole chain in one call,
 * whereas a general state is only finished here, from phases whose properties are already set. The
 * work done is tallied in the counters of the equation-of-state workspace.
 */
#include "models/bender/phase.h"

#include <cmath>

#include "models/bender/constants.h"
#include "models/bender/surface.h"
#include "models/bender/transport.h"

namespace vorn {

namespace {

// Relative molar-density difference at or below which the two phases are the
// same fluid. Above where a saturation line of the model ends the searches
// can settle on a trivial solution whose incipient phase differs from the
// feed only by the search's residual: densities 0.04 to 2 % apart. Genuine
// points approaching the critical region stay more than 9 % apart (see
// scripts/identical-phases-scan.py).
constexpr double kIdenticalPhases = 2.0e-2;

}  // namespace

void phase_properties(const EOSWRK& eos, const AUXWRK& aux, double P, double T, PhaseState& ph,
                      bool liquid, Caloric which) {
    const double R = kGasConstant;
    const int n = kComponents;
    PhaseValues& v = ph.val;
    // Flag 1 because the heat capacities below need the second temperature derivatives. It also
    // has to precede ENTHAL and ENTROP, which read ph.der.
    EOSDER(eos, T, v.rho, v.x, n, ph.mix, ph.der, 1);
    KernelCounts& counts = eos.counts;
    if (which != Caloric::entropy_only) {
        v.h = ENTHAL(P, v.rho, R, T, v.x, aux.HIG, n, ph.mix, ph.der);
        ++counts.enthalpies;
    }
    if (which != Caloric::enthalpy_only) {
        v.s = ENTROP(v.rho, R, T, v.x, aux.SIG, n, ph.mix, ph.der);
        ++counts.entropies;
    }
    ++counts.heat_capacities;
    const double cv = CVMIX(v.rho, R, T, v.x, aux.CPIG, n, ph.der);
    v.cp = CPMIX(v.rho, R, T, cv, ph.mix, ph.der);
    // CPMIX has already taken the true cv from the local variable, so overwriting the liquid's
    // slot does not disturb cp.
    v.cv = liquid ? v.cp : cv;
    v.v = 1.0 / v.rho;
    v.M = molar_mass(v.x);
    v.mass_density = v.rho * v.M;
}

void phase_search_value(const EOSWRK& eos, const AUXWRK& aux, double P, double T, PhaseState& ph,
                        Caloric which) {
    const double R = kGasConstant;
    const int n = kComponents;
    PhaseValues& v = ph.val;
    EOSDER(eos, T, v.rho, v.x, n, ph.mix, ph.der, 2);
    // Any value other than enthalpy_only lands in the entropy branch, so enthalpy_and_entropy
    // would give the entropy alone.
    if (which == Caloric::enthalpy_only) {
        v.h = ENTHAL(P, v.rho, R, T, v.x, aux.HIG, n, ph.mix, ph.der);
        ++eos.counts.enthalpies;
    } else {
        v.s = ENTROP(v.rho, R, T, v.x, aux.SIG, n, ph.mix, ph.der);
        ++eos.counts.entropies;
    }
}

void transport_pair(const EOSWRK& eos, const AUXWRK& aux, double T, PhaseValues& liq,
                    PhaseValues& vap, TransportPhases phases, double vapour_fraction) {
    // The molar volumes must already be set by phase_properties; phase_search_value does not write
    // them.
    const TransportInput in = {T, aux.Pc, aux.Tc, aux.CPIG, liq.x, vap.x, liq.v, vap.v};
    // The outputs start as the phases hold them: a phase a call does not
    // evaluate keeps its values.
    const auto run = [&](auto routine, double& lamL, double& lamV, double& muL, double& muV) {
        TransportOutput out = {lamL, lamV, muL, muV};
        routine(in, phases, vapour_fraction, out);
        lamL = out.lamL;
        lamV = out.lamV;
        muL = out.muL;
        muV = out.muV;
    };
    run(TRANCS, liq.cond_cs, vap.cond_cs, liq.visc_cs, vap.visc_cs);
    run(TRANKT, liq.cond_kt, vap.cond_kt, liq.visc_kt, vap.visc_kt);
    // Only `present` can reduce the count to one. With `both`, two phases are counted even at a
    // vapour fraction of 0.
    const bool one = phases == TransportPhases::present &&
                     (vapour_fraction == 0.0 || vapour_fraction == 1.0);
    ++eos.counts.transport_calls;
    eos.counts.transport_phases += one ? 1 : 2;
}

double compressibility(double P, double v, double T) { return P * v / (kGasConstant * T); }

void saturated_record(const EOSWRK& eos, AUXWRK& aux, double P, double T, PhaseState& liq,
                      PhaseState& vap, double L, double V, double* rec) {
    // Refreshes the ideal-gas parts in aux at T before phase_properties reads HIG, SIG and CPIG;
    // this is why aux is not const here.
    IDGAS(aux, kComponents, T);
    ++eos.counts.ideal_gas;
    phase_properties(eos, aux, P, T, vap, false);
    phase_properties(eos, aux, P, T, liq, true);

    PhaseValues& l = liq.val;
    PhaseValues& v = vap.val;
    transport_pair(eos, aux, T, l, v, TransportPhases::both, V);
    l.Z = compressibility(P, l.v, T);
    v.Z = compressibility(P, v.v, T);

    const double sigma = SURFTN(l.mass_density, v.mass_density, l.M, v.M, l.x, v.x, kComponents);
    FILLREC(l, v, L, V, P, T, sigma, 1, rec);
    ++eos.counts.records;
}

// The difference is taken relative to the larger density, so the order of the arguments does not
// matter. For 100 and 98.5 the gap 1.5 is within 2, hence identical; for 100 and 97 the gap 3 is
// not.
bool identical_phases(double rhoL, double rhoV) {
    const double larger = rhoL > rhoV ? rhoL : rhoV;
    return std::fabs(rhoL - rhoV) <= kIdenticalPhases * larger;
}

void state_record(double P, double T, TpState& st, double* rec) {
    PhaseValues& liq = st.liq.val;
    PhaseValues& vap = st.vap.val;
    const double V = st.vap.frac;
    double sigma = 0.0;
    // The vapour fraction alone decides which phases are present. An absent phase's molar volume
    // may be left from an earlier state, so it is not used.
    if (V <= 0.0) {
        liq.Z = compressibility(P, liq.v, T);
    } else if (V >= 1.0) {
        vap.Z = compressibility(P, vap.v, T);
    } else {
        liq.Z = compressibility(P, liq.v, T);
        vap.Z = compressibility(P, vap.v, T);
        sigma = SURFTN(liq.mass_density, vap.mass_density, liq.M, vap.M, liq.x, vap.x, kComponents);
    }
    FILLREC(liq, vap, st.liq.frac, V, P, T, sigma, 0, rec);
}

}  // namespace vorn
