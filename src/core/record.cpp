#include "core/record.h"

#include "core/constants.h"
#include "core/fields.h"

namespace vorn {

namespace {

// A phase's share of a mixture value in the record: with all_phases 0 the
// record shows the present phases only, and one of zero weight is absent
// (phase_share); with all_phases 1 both phases belong to this call and are
// weighted as they are.
inline double share(double weight, double value, int all_phases) {
    return all_phases == 1 ? weight * value : phase_share(weight, value);
}

// Where the values of one phase go in the record.
struct PhaseBlock {
    int h, s, mass_density, v, rho, cv, cp, Z, visc_cs, cond_cs, visc_kt, cond_kt, M;
    int x[kComponents];
};
constexpr PhaseBlock kLiquidBlock = {
    VORN_FIELD_LIQUID_ENTHALPY,        VORN_FIELD_LIQUID_ENTROPY,
    VORN_FIELD_LIQUID_MASS_DENSITY,    VORN_FIELD_LIQUID_MOLAR_VOLUME,
    VORN_FIELD_LIQUID_MOLAR_DENSITY,   VORN_FIELD_LIQUID_CP_COPY,  // callers pass the liquid cp as cv
    VORN_FIELD_LIQUID_CP,              VORN_FIELD_LIQUID_Z,
    VORN_FIELD_LIQUID_VISCOSITY_CS,    VORN_FIELD_LIQUID_CONDUCTIVITY_CS,
    VORN_FIELD_LIQUID_VISCOSITY_KT,    VORN_FIELD_LIQUID_CONDUCTIVITY_KT,
    VORN_FIELD_LIQUID_MOLAR_MASS,
    {VORN_FIELD_LIQUID_X_N2, VORN_FIELD_LIQUID_X_AR, VORN_FIELD_LIQUID_X_O2}};
constexpr PhaseBlock kVapourBlock = {
    VORN_FIELD_VAPOUR_ENTHALPY,        VORN_FIELD_VAPOUR_ENTROPY,
    VORN_FIELD_VAPOUR_MASS_DENSITY,    VORN_FIELD_VAPOUR_MOLAR_VOLUME,
    VORN_FIELD_VAPOUR_MOLAR_DENSITY,   VORN_FIELD_VAPOUR_CV,
    VORN_FIELD_VAPOUR_CP,              VORN_FIELD_VAPOUR_Z,
    VORN_FIELD_VAPOUR_VISCOSITY_CS,    VORN_FIELD_VAPOUR_CONDUCTIVITY_CS,
    VORN_FIELD_VAPOUR_VISCOSITY_KT,    VORN_FIELD_VAPOUR_CONDUCTIVITY_KT,
    VORN_FIELD_VAPOUR_MOLAR_MASS,
    {VORN_FIELD_VAPOUR_Y_N2, VORN_FIELD_VAPOUR_Y_AR, VORN_FIELD_VAPOUR_Y_O2}};

void write_phase(const PhaseValues& p, const PhaseBlock& b, double* rec) {
    rec[b.h] = p.h;
    rec[b.s] = p.s;
    rec[b.mass_density] = p.mass_density;
    rec[b.v] = p.v;
    rec[b.rho] = p.rho;
    rec[b.cv] = p.cv;
    rec[b.cp] = p.cp;
    rec[b.Z] = p.Z;
    rec[b.visc_cs] = p.visc_cs;
    rec[b.cond_cs] = p.cond_cs;
    rec[b.visc_kt] = p.visc_kt;
    rec[b.cond_kt] = p.cond_kt;
    for (int k = 0; k < kComponents; ++k) rec[b.x[k]] = p.x[k];
    rec[b.M] = p.M / 1000.0;  // g/mol -> kg/mol
}

}  // namespace

void FILLREC(const PhaseValues& liquid, const PhaseValues& vapour, double aL, double aV, double P,
             double T, double sigma, int all_phases, double* rec) {
    for (int i = 0; i < kRecordFields; ++i) rec[i] = 0.0;  // positions without a field stay 0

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

    const bool all = all_phases == 1;
    if (block_written(FieldBlock::liquid, aL, all)) write_phase(liquid, kLiquidBlock, rec);
    if (block_written(FieldBlock::vapour, aL, all)) write_phase(vapour, kVapourBlock, rec);

    rec[VORN_FIELD_PRESSURE] = P * 1000.0;
    rec[VORN_FIELD_TEMPERATURE] = T;
    rec[VORN_FIELD_LIQUID_FRACTION] = aL;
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

}  // namespace vorn
