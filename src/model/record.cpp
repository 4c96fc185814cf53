/*
 * Flattens the values of a liquid and a vapour phase into the record array the library hands out,
 * and computes surface tension from the two phases. FILLREC clears the record, forms mole-weighted
 * and volume-weighted mixture values, copies the block of each phase that block_written admits,
 * then writes the state and mixture fields whichever phases exist. SURFTN is independent of it:
 * the tension reaches FILLREC as the argument sigma, so a caller that wants it in the record has
 * to compute it first. Neither routine keeps state between calls.
 */
#include "model/record.h"

#include "model/constants.h"
#include "model/fields.h"

namespace vorn {

namespace {

// A phase's share of a mixture value in the record: with all_phases 0 the
// record shows the present phases only, and one of zero weight is absent
// (phase_share); with all_phases 1 both phases belong to this call and are
// weighted as they are.
inline double share(double weight, double value, int all_phases) {
    return all_phases == 1 ? weight * value : phase_share(weight, value);
}

}  // namespace

// P is in kPa and is stored in Pa. rec must have room for kRecordFields values, because all of
// them are overwritten.
void FILLREC(const PhaseValues& liquid, const PhaseValues& vapour, double aL, double aV, double P,
             double T, double sigma, int all_phases, double* rec) {
    // Clearing first also means that a phase block skipped below reads 0 instead of what an
    // earlier call left in the array.
    for (int i = 0; i < kRecordFields; ++i) rec[i] = 0.0;  // positions without a field stay 0

    // The vapour weight is formed from aL, not from the vapour fraction passed.
    const double wV = 1.0 - aL;
    // Enthalpy, entropy and molar mass are molar quantities, so the mole fractions weight them
    // directly; density and viscosity below need volume weights instead.
    const double h_mix = share(wV, vapour.h, all_phases) + share(aL, liquid.h, all_phases);
    const double s_mix = share(wV, vapour.s, all_phases) + share(aL, liquid.s, all_phases);
    const double M_mix = share(wV, vapour.M, all_phases) + share(aL, liquid.M, all_phases);

    double phi, rho_mix, visc_cs_mix, visc_kt_mix;
    // Both molar densities are divisors here, so only a true two-phase state takes this branch;
    // the single-phase branches never read the other phase's values.
    if (aL > 0.0 && aL < 1.0) {
        // Moles over molar density is volume, which makes phi the liquid's share of the volume.
        // With aL = 0.5, a liquid at 30 mol/dm3 and a vapour at 1 mol/dm3, phi = 0.01667 / (0.5 +
        // 0.01667) = 0.032: half the moles fill about 3 % of the space.
        phi = (aL / liquid.rho) / ((1.0 - aL) / vapour.rho + aL / liquid.rho);
        // Weighting by volume makes this total mass over total volume.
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

    const bool all = all_phases == 1;
    if (block_written(FieldBlock::liquid, aL, all)) {
        rec[VORN_FIELD_LIQUID_ENTHALPY] = liquid.h;
        rec[VORN_FIELD_LIQUID_ENTROPY] = liquid.s;
        rec[VORN_FIELD_LIQUID_MASS_DENSITY] = liquid.mass_density;
        rec[VORN_FIELD_LIQUID_MOLAR_VOLUME] = liquid.v;
        rec[VORN_FIELD_LIQUID_MOLAR_DENSITY] = liquid.rho;
        rec[VORN_FIELD_LIQUID_CP_COPY] = liquid.cv;  // callers pass the liquid cp in this slot
        rec[VORN_FIELD_LIQUID_CP] = liquid.cp;
        rec[VORN_FIELD_LIQUID_Z] = liquid.Z;
        rec[VORN_FIELD_LIQUID_VISCOSITY_CS] = liquid.visc_cs;
        rec[VORN_FIELD_LIQUID_CONDUCTIVITY_CS] = liquid.cond_cs;
        rec[VORN_FIELD_LIQUID_VISCOSITY_KT] = liquid.visc_kt;
        rec[VORN_FIELD_LIQUID_CONDUCTIVITY_KT] = liquid.cond_kt;
        rec[VORN_FIELD_LIQUID_X_N2] = liquid.x[0];
        rec[VORN_FIELD_LIQUID_X_AR] = liquid.x[1];
        rec[VORN_FIELD_LIQUID_X_O2] = liquid.x[2];
        // From g/mol to kg/mol, as for the vapour and the mixture.
        rec[VORN_FIELD_LIQUID_MOLAR_MASS] = liquid.M / 1000.0;
    }
    if (block_written(FieldBlock::vapour, aL, all)) {
        rec[VORN_FIELD_VAPOUR_ENTHALPY] = vapour.h;
        rec[VORN_FIELD_VAPOUR_ENTROPY] = vapour.s;
        rec[VORN_FIELD_VAPOUR_MASS_DENSITY] = vapour.mass_density;
        rec[VORN_FIELD_VAPOUR_MOLAR_VOLUME] = vapour.v;
        rec[VORN_FIELD_VAPOUR_MOLAR_DENSITY] = vapour.rho;
        rec[VORN_FIELD_VAPOUR_CV] = vapour.cv;
        rec[VORN_FIELD_VAPOUR_CP] = vapour.cp;
        rec[VORN_FIELD_VAPOUR_Z] = vapour.Z;
        rec[VORN_FIELD_VAPOUR_VISCOSITY_CS] = vapour.visc_cs;
        rec[VORN_FIELD_VAPOUR_CONDUCTIVITY_CS] = vapour.cond_cs;
        rec[VORN_FIELD_VAPOUR_VISCOSITY_KT] = vapour.visc_kt;
        rec[VORN_FIELD_VAPOUR_CONDUCTIVITY_KT] = vapour.cond_kt;
        rec[VORN_FIELD_VAPOUR_Y_N2] = vapour.x[0];
        rec[VORN_FIELD_VAPOUR_Y_AR] = vapour.x[1];
        rec[VORN_FIELD_VAPOUR_Y_O2] = vapour.x[2];
        rec[VORN_FIELD_VAPOUR_MOLAR_MASS] = vapour.M / 1000.0;
    }

    rec[VORN_FIELD_PRESSURE] = P * 1000.0;
    rec[VORN_FIELD_TEMPERATURE] = T;
    rec[VORN_FIELD_LIQUID_FRACTION] = aL;
    // Stored as passed and used nowhere else, so the caller must keep it equal to 1 - aL for the
    // record to agree with its mixture values.
    rec[VORN_FIELD_VAPOUR_FRACTION] = aV;
    rec[VORN_FIELD_MIXTURE_ENTHALPY] = h_mix;
    rec[VORN_FIELD_MIXTURE_ENTROPY] = s_mix;
    rec[VORN_FIELD_MIXTURE_MASS_DENSITY] = rho_mix;
    rec[VORN_FIELD_MIXTURE_VISCOSITY_CS] = visc_cs_mix;
    rec[VORN_FIELD_MIXTURE_MOLAR_MASS] = M_mix / 1000.0;
    rec[VORN_FIELD_LIQUID_VOLUME_FRACTION] = phi;
    rec[VORN_FIELD_MIXTURE_VISCOSITY_KT] = visc_kt_mix;

    if (block_written(FieldBlock::surface_tension, aL, all)) rec[VORN_FIELD_SURFACE_TENSION] = sigma;
}

// Macleod-Sugden rule: the fourth root of the tension is the sum of parachor times the difference
// in molar concentration between liquid and vapour. x and y follow the component order of
// kParachor, and n may not exceed its length.
double SURFTN(double rho_mass_liquid, double rho_mass_vapour, double M_liquid, double M_vapour,
              const double* x, const double* y, int n) {
    if (n <= 0) return 0.0;
    double S = 0.0;
    for (int i = 0; i < n; ++i) {
        // Mass density over molar mass gives mol/dm3, and 0.001 turns that into the mol/cm3 the
        // parachors expect.
        S = S + (0.001 * kParachor[i]) *
                    ((rho_mass_liquid / M_liquid) * x[i] - (rho_mass_vapour / M_vapour) * y[i]);
    }
    // The fourth power is in mN/m, and 0.001 makes it N/m. Pure nitrogen at 807 and 4.6 kg/m3
    // gives S = 0.0602 * 28.64 = 1.724 and a tension of 0.00884 N/m; two identical phases give 0.
    return 0.001 * (S * S * S * S);
}

}  // namespace vorn
