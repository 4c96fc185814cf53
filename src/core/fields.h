// The layout of the 80-field result record, described once: every field's
// index, key, quantity, SI unit and the block it belongs to. The record
// builder writes by it, vorn_field_info hands it out, and the command-line
// program and the Python package read it from there.
#pragma once

#include "vorn32.h"

namespace vorn {

// When the record builder writes a field (values of VORN_FIELD_BLOCK_*).
enum class FieldBlock : int {
    always = VORN_FIELD_BLOCK_ALWAYS,                    // every call
    liquid = VORN_FIELD_BLOCK_LIQUID,                    // the liquid block
    vapour = VORN_FIELD_BLOCK_VAPOUR,                    // the vapour block
    surface_tension = VORN_FIELD_BLOCK_SURFACE_TENSION,  // two phases present, or both blocks forced on
};

struct FieldInfo {
    int index;             // zero-based position in the record (VORN_FIELD_*)
    const char* key;       // "liquid_enthalpy"
    const char* quantity;  // "molar enthalpy"
    const char* unit;      // SI, ASCII: "J/mol"; "1" for a dimensionless value
    FieldBlock block;
};

// clang-format off
inline constexpr FieldInfo kFieldTable[] = {
    {VORN_FIELD_PRESSURE, "pressure", "pressure", "Pa", FieldBlock::always},
    {VORN_FIELD_TEMPERATURE, "temperature", "temperature", "K", FieldBlock::always},
    {VORN_FIELD_LIQUID_FRACTION, "liquid_fraction", "liquid molar fraction", "mol/mol", FieldBlock::always},
    {VORN_FIELD_VAPOUR_FRACTION, "vapour_fraction", "vapour molar fraction", "mol/mol", FieldBlock::always},
    {VORN_FIELD_LIQUID_ENTHALPY, "liquid_enthalpy", "molar enthalpy", "J/mol", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_ENTHALPY, "vapour_enthalpy", "molar enthalpy", "J/mol", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_ENTROPY, "liquid_entropy", "molar entropy", "J/(mol K)", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_ENTROPY, "vapour_entropy", "molar entropy", "J/(mol K)", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_MASS_DENSITY, "liquid_mass_density", "mass density", "kg/m3", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_MASS_DENSITY, "vapour_mass_density", "mass density", "kg/m3", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_MOLAR_VOLUME, "liquid_molar_volume", "molar volume", "dm3/mol", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_MOLAR_VOLUME, "vapour_molar_volume", "molar volume", "dm3/mol", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_MOLAR_DENSITY, "liquid_molar_density", "molar density", "mol/dm3", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_MOLAR_DENSITY, "vapour_molar_density", "molar density", "mol/dm3", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_CP_COPY, "liquid_cp_copy", "isobaric heat capacity cp, a copy of field 17", "J/(mol K)", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_CV, "vapour_cv", "isochoric heat capacity cv", "J/(mol K)", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_CP, "liquid_cp", "isobaric heat capacity cp", "J/(mol K)", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_CP, "vapour_cp", "isobaric heat capacity cp", "J/(mol K)", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_Z, "liquid_z", "compressibility factor Z", "1", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_Z, "vapour_z", "compressibility factor Z", "1", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_VISCOSITY_CS, "liquid_viscosity_cs", "viscosity, corresponding states", "Pa s", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_VISCOSITY_CS, "vapour_viscosity_cs", "viscosity, corresponding states", "Pa s", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_CS, "liquid_conductivity_cs", "thermal conductivity, corr. states", "W/(m K)", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_CS, "vapour_conductivity_cs", "thermal conductivity, corr. states", "W/(m K)", FieldBlock::vapour},
    {VORN_FIELD_MIXTURE_ENTHALPY, "mixture_enthalpy", "molar enthalpy", "J/mol", FieldBlock::always},
    {VORN_FIELD_MIXTURE_ENTROPY, "mixture_entropy", "molar entropy", "J/(mol K)", FieldBlock::always},
    {VORN_FIELD_MIXTURE_MASS_DENSITY, "mixture_mass_density", "mass density", "kg/m3", FieldBlock::always},
    {VORN_FIELD_MIXTURE_VISCOSITY_CS, "mixture_viscosity_cs", "viscosity, corresponding states", "Pa s", FieldBlock::always},
    {VORN_FIELD_MIXTURE_MOLAR_MASS, "mixture_molar_mass", "molar mass", "kg/mol", FieldBlock::always},
    {VORN_FIELD_SURFACE_TENSION, "surface_tension", "surface tension", "N/m", FieldBlock::surface_tension},
    {VORN_FIELD_LIQUID_MOLAR_MASS, "liquid_molar_mass", "molar mass", "kg/mol", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_MOLAR_MASS, "vapour_molar_mass", "molar mass", "kg/mol", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_VOLUME_FRACTION, "liquid_volume_fraction", "liquid volume fraction", "m3/m3", FieldBlock::always},
    {VORN_FIELD_LIQUID_VISCOSITY_KT, "liquid_viscosity_kt", "viscosity, kinetic theory", "Pa s", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_VISCOSITY_KT, "vapour_viscosity_kt", "viscosity, kinetic theory", "Pa s", FieldBlock::vapour},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_KT, "liquid_conductivity_kt", "thermal conductivity, kin. theory", "W/(m K)", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_KT, "vapour_conductivity_kt", "thermal conductivity, kin. theory", "W/(m K)", FieldBlock::vapour},
    {VORN_FIELD_MIXTURE_VISCOSITY_KT, "mixture_viscosity_kt", "viscosity, kinetic theory", "Pa s", FieldBlock::always},
    {VORN_FIELD_LIQUID_X_N2, "liquid_x_n2", "mole fraction N2", "mol/mol", FieldBlock::liquid},
    {VORN_FIELD_LIQUID_X_AR, "liquid_x_ar", "mole fraction Ar", "mol/mol", FieldBlock::liquid},
    {VORN_FIELD_LIQUID_X_O2, "liquid_x_o2", "mole fraction O2", "mol/mol", FieldBlock::liquid},
    {VORN_FIELD_VAPOUR_Y_N2, "vapour_y_n2", "mole fraction N2", "mol/mol", FieldBlock::vapour},
    {VORN_FIELD_VAPOUR_Y_AR, "vapour_y_ar", "mole fraction Ar", "mol/mol", FieldBlock::vapour},
    {VORN_FIELD_VAPOUR_Y_O2, "vapour_y_o2", "mole fraction O2", "mol/mol", FieldBlock::vapour},
};
// clang-format on
constexpr int kDescribedFields = static_cast<int>(sizeof kFieldTable / sizeof kFieldTable[0]);

constexpr bool in_index_order() {
    for (int i = 1; i < kDescribedFields; ++i)
        if (!(kFieldTable[i - 1].index < kFieldTable[i].index)) return false;
    return kFieldTable[0].index >= 0 && kFieldTable[kDescribedFields - 1].index < VORN_RECORD_FIELDS;
}
static_assert(in_index_order(), "one row per field, in index order, inside the record");

// The row of a record index, nullptr for a position that holds no field.
inline const FieldInfo* field_info(int index) {
    for (const FieldInfo& f : kFieldTable)
        if (f.index == index) return &f;
    return nullptr;
}

// True when the record builder writes a field of this block: liquid_fraction
// is the record's liquid fraction, all_phases its all-phases flag.
inline bool block_written(FieldBlock block, double liquid_fraction, bool all_phases) {
    switch (block) {
        case FieldBlock::always: return true;
        case FieldBlock::liquid: return all_phases || liquid_fraction != 0.0;
        case FieldBlock::vapour: return all_phases || liquid_fraction != 1.0;
        case FieldBlock::surface_tension:
            return all_phases || (liquid_fraction != 0.0 && liquid_fraction != 1.0);
    }
    return false;
}

}  // namespace vorn
