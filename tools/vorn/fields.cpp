#include "fields.h"

#include <cstring>

#include "vorn32.h"

namespace vorn::cli {

using Q = Quantity;
using G = Group;
using B = Block;

const std::array<Field, kFieldCount> kFields = {{
    {VORN_FIELD_PRESSURE, "pressure", "pressure", G::State, Q::Pressure, B::Always},
    {VORN_FIELD_TEMPERATURE, "temperature", "temperature", G::State, Q::Temperature, B::Always},
    {VORN_FIELD_LIQUID_FRACTION, "liquid_fraction", "liquid molar fraction", G::State, Q::MoleFraction, B::Always},
    {VORN_FIELD_VAPOUR_FRACTION, "vapour_fraction", "vapour molar fraction", G::State, Q::MoleFraction, B::Always},

    {VORN_FIELD_LIQUID_ENTHALPY, "liquid_enthalpy", "molar enthalpy", G::Liquid, Q::MolarEnthalpy, B::Liquid},
    {VORN_FIELD_LIQUID_ENTROPY, "liquid_entropy", "molar entropy", G::Liquid, Q::MolarEntropy, B::Liquid},
    {VORN_FIELD_LIQUID_CP, "liquid_cp", "isobaric heat capacity cp", G::Liquid, Q::MolarEntropy, B::Liquid},
    {VORN_FIELD_LIQUID_CP_COPY, "liquid_cp_copy", "cp, copy in field 15", G::Liquid, Q::MolarEntropy, B::Liquid},
    {VORN_FIELD_LIQUID_Z, "liquid_z", "compressibility factor Z", G::Liquid, Q::Dimensionless, B::Liquid},
    {VORN_FIELD_LIQUID_MASS_DENSITY, "liquid_mass_density", "mass density", G::Liquid, Q::MassDensity, B::Liquid},
    {VORN_FIELD_LIQUID_MOLAR_DENSITY, "liquid_molar_density", "molar density", G::Liquid, Q::MolarDensity, B::Liquid},
    {VORN_FIELD_LIQUID_MOLAR_VOLUME, "liquid_molar_volume", "molar volume", G::Liquid, Q::MolarVolume, B::Liquid},
    {VORN_FIELD_LIQUID_MOLAR_MASS, "liquid_molar_mass", "molar mass", G::Liquid, Q::MolarMass, B::Liquid},
    {VORN_FIELD_LIQUID_VISCOSITY_CS, "liquid_viscosity_cs", "viscosity, corresponding states", G::Liquid, Q::Viscosity, B::Liquid},
    {VORN_FIELD_LIQUID_VISCOSITY_KT, "liquid_viscosity_kt", "viscosity, kinetic theory", G::Liquid, Q::Viscosity, B::Liquid},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_CS, "liquid_conductivity_cs", "thermal conductivity, corr. states", G::Liquid, Q::Conductivity, B::Liquid},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_KT, "liquid_conductivity_kt", "thermal conductivity, kin. theory", G::Liquid, Q::Conductivity, B::Liquid},
    {VORN_FIELD_LIQUID_X_N2, "liquid_x_n2", "mole fraction N2", G::Liquid, Q::MoleFraction, B::Liquid},
    {VORN_FIELD_LIQUID_X_AR, "liquid_x_ar", "mole fraction Ar", G::Liquid, Q::MoleFraction, B::Liquid},
    {VORN_FIELD_LIQUID_X_O2, "liquid_x_o2", "mole fraction O2", G::Liquid, Q::MoleFraction, B::Liquid},

    {VORN_FIELD_VAPOUR_ENTHALPY, "vapour_enthalpy", "molar enthalpy", G::Vapour, Q::MolarEnthalpy, B::Vapour},
    {VORN_FIELD_VAPOUR_ENTROPY, "vapour_entropy", "molar entropy", G::Vapour, Q::MolarEntropy, B::Vapour},
    {VORN_FIELD_VAPOUR_CP, "vapour_cp", "isobaric heat capacity cp", G::Vapour, Q::MolarEntropy, B::Vapour},
    {VORN_FIELD_VAPOUR_CV, "vapour_cv", "isochoric heat capacity cv", G::Vapour, Q::MolarEntropy, B::Vapour},
    {VORN_FIELD_VAPOUR_Z, "vapour_z", "compressibility factor Z", G::Vapour, Q::Dimensionless, B::Vapour},
    {VORN_FIELD_VAPOUR_MASS_DENSITY, "vapour_mass_density", "mass density", G::Vapour, Q::MassDensity, B::Vapour},
    {VORN_FIELD_VAPOUR_MOLAR_DENSITY, "vapour_molar_density", "molar density", G::Vapour, Q::MolarDensity, B::Vapour},
    {VORN_FIELD_VAPOUR_MOLAR_VOLUME, "vapour_molar_volume", "molar volume", G::Vapour, Q::MolarVolume, B::Vapour},
    {VORN_FIELD_VAPOUR_MOLAR_MASS, "vapour_molar_mass", "molar mass", G::Vapour, Q::MolarMass, B::Vapour},
    {VORN_FIELD_VAPOUR_VISCOSITY_CS, "vapour_viscosity_cs", "viscosity, corresponding states", G::Vapour, Q::Viscosity, B::Vapour},
    {VORN_FIELD_VAPOUR_VISCOSITY_KT, "vapour_viscosity_kt", "viscosity, kinetic theory", G::Vapour, Q::Viscosity, B::Vapour},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_CS, "vapour_conductivity_cs", "thermal conductivity, corr. states", G::Vapour, Q::Conductivity, B::Vapour},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_KT, "vapour_conductivity_kt", "thermal conductivity, kin. theory", G::Vapour, Q::Conductivity, B::Vapour},
    {VORN_FIELD_VAPOUR_Y_N2, "vapour_y_n2", "mole fraction N2", G::Vapour, Q::MoleFraction, B::Vapour},
    {VORN_FIELD_VAPOUR_Y_AR, "vapour_y_ar", "mole fraction Ar", G::Vapour, Q::MoleFraction, B::Vapour},
    {VORN_FIELD_VAPOUR_Y_O2, "vapour_y_o2", "mole fraction O2", G::Vapour, Q::MoleFraction, B::Vapour},

    {VORN_FIELD_MIXTURE_ENTHALPY, "mixture_enthalpy", "molar enthalpy", G::Mixture, Q::MolarEnthalpy, B::Always},
    {VORN_FIELD_MIXTURE_ENTROPY, "mixture_entropy", "molar entropy", G::Mixture, Q::MolarEntropy, B::Always},
    {VORN_FIELD_MIXTURE_MASS_DENSITY, "mixture_mass_density", "mass density", G::Mixture, Q::MassDensity, B::Always},
    {VORN_FIELD_MIXTURE_MOLAR_MASS, "mixture_molar_mass", "molar mass", G::Mixture, Q::MolarMass, B::Always},
    {VORN_FIELD_MIXTURE_VISCOSITY_CS, "mixture_viscosity_cs", "viscosity, corresponding states", G::Mixture, Q::Viscosity, B::Always},
    {VORN_FIELD_MIXTURE_VISCOSITY_KT, "mixture_viscosity_kt", "viscosity, kinetic theory", G::Mixture, Q::Viscosity, B::Always},
    {VORN_FIELD_LIQUID_VOLUME_FRACTION, "liquid_volume_fraction", "liquid volume fraction", G::Mixture, Q::VolumeFraction, B::Always},
    {VORN_FIELD_SURFACE_TENSION, "surface_tension", "surface tension", G::Mixture, Q::SurfaceTension, B::SurfaceTension},
}};

const char* group_title(Group g) {
    switch (g) {
        case Group::State: return "State";
        case Group::Liquid: return "Liquid";
        case Group::Vapour: return "Vapour";
        case Group::Mixture: return "Mixture";
    }
    return "";
}

bool is_written(const Field& f, const double* rec, bool both_blocks) {
    const double liquid_fraction = rec[VORN_FIELD_LIQUID_FRACTION];
    switch (f.block) {
        case Block::Always: return true;
        case Block::Liquid: return both_blocks || liquid_fraction != 0.0;
        case Block::Vapour: return both_blocks || liquid_fraction != 1.0;
        case Block::SurfaceTension:
            return both_blocks || (liquid_fraction != 0.0 && liquid_fraction != 1.0);
    }
    return false;
}

const Field* find_field(const char* key) {
    for (const Field& f : kFields)
        if (std::strcmp(f.key, key) == 0) return &f;
    return nullptr;
}

}  // namespace vorn::cli
