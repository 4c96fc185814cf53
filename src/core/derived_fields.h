// The layout of the derived-property array (VORN_DERIVED_FIELDS doubles):
// the properties of a one-phase state beyond the record. Described by the
// record's own FieldInfo rows, at indexes VORN_DERIVED_FIELD_BASE + k, so that
// vorn_field_info and vorn_field_block answer for both arrays.
#pragma once

#include "core/fields.h"
#include "vorn32.h"

namespace vorn {

constexpr int kDerivedFields = VORN_DERIVED_FIELDS;

// clang-format off
inline constexpr FieldInfo kDerivedFieldTable[] = {
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_SPEED_OF_SOUND, "speed_of_sound", "speed of sound", "m/s", FieldBlock::always},
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_JOULE_THOMSON, "joule_thomson", "Joule-Thomson coefficient (dT/dP)_h", "K/Pa", FieldBlock::always},
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_ISOTHERMAL_COMPRESSIBILITY, "isothermal_compressibility", "isothermal compressibility", "1/Pa", FieldBlock::always},
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_ISOBARIC_EXPANSIVITY, "isobaric_expansivity", "isobaric expansivity", "1/K", FieldBlock::always},
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_CP, "cp", "isobaric heat capacity cp", "J/(mol K)", FieldBlock::always},
    {VORN_DERIVED_FIELD_BASE + VORN_DERIVED_CV, "cv", "isochoric heat capacity cv", "J/(mol K)", FieldBlock::always},
};
// clang-format on
constexpr int kDescribedDerivedFields =
    static_cast<int>(sizeof kDerivedFieldTable / sizeof kDerivedFieldTable[0]);

constexpr bool derived_in_index_order() {
    for (int i = 1; i < kDescribedDerivedFields; ++i)
        if (!(kDerivedFieldTable[i - 1].index < kDerivedFieldTable[i].index)) return false;
    return kDerivedFieldTable[0].index >= VORN_DERIVED_FIELD_BASE &&
           kDerivedFieldTable[kDescribedDerivedFields - 1].index <
               VORN_DERIVED_FIELD_BASE + kDerivedFields;
}
static_assert(derived_in_index_order(), "one row per derived field, in order, inside the array");
static_assert(VORN_DERIVED_FIELD_BASE >= VORN_RECORD_FIELDS, "the two arrays' indexes are apart");

// Where a field's value comes from on each model: every field of the legacy
// model is the legacy model's; on the reference model the reference
// equations' unless listed here. Of each transport pair the
// corresponding-states slot holds the reference model's own value, the
// kinetic-theory slot the legacy method at the reference state, so that the
// kinetic-theory fields mean the same on both models.
struct FieldSource {
    int index;
    const char* source;
};
inline constexpr const char* kLegacySource = "legacy model";
inline constexpr const char* kReferenceSource = "reference equations of state";
// clang-format off
inline constexpr FieldSource kReferenceSources[] = {
    {VORN_FIELD_LIQUID_ENTHALPY, "reference equations of state (their own zero of h)"},
    {VORN_FIELD_VAPOUR_ENTHALPY, "reference equations of state (their own zero of h)"},
    {VORN_FIELD_LIQUID_ENTROPY, "reference equations of state (their own zero of s)"},
    {VORN_FIELD_VAPOUR_ENTROPY, "reference equations of state (their own zero of s)"},
    {VORN_FIELD_LIQUID_VISCOSITY_CS, "reference transport correlations (extended corresponding states for a mixture)"},
    {VORN_FIELD_VAPOUR_VISCOSITY_CS, "reference transport correlations (extended corresponding states for a mixture)"},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_CS, "reference transport correlations (extended corresponding states for a mixture)"},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_CS, "reference transport correlations (extended corresponding states for a mixture)"},
    {VORN_FIELD_MIXTURE_ENTHALPY, "reference equations of state (their own zero of h)"},
    {VORN_FIELD_MIXTURE_ENTROPY, "reference equations of state (their own zero of s)"},
    {VORN_FIELD_MIXTURE_VISCOSITY_CS, "the phases' reference transport, mixed as in every record"},
    {VORN_FIELD_SURFACE_TENSION, "reference surface tension of the saturated phases"},
    {VORN_FIELD_LIQUID_VISCOSITY_KT, "legacy kinetic-theory method at the reference state"},
    {VORN_FIELD_VAPOUR_VISCOSITY_KT, "legacy kinetic-theory method at the reference state"},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_KT, "legacy kinetic-theory method at the reference state"},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_KT, "legacy kinetic-theory method at the reference state"},
    {VORN_FIELD_MIXTURE_VISCOSITY_KT, "the phases' legacy kinetic-theory values, mixed as in every record"},
};
// clang-format on

// The row of a record index or of a derived index (VORN_DERIVED_FIELD_BASE +
// k), nullptr for a position that holds no field.
inline const FieldInfo* any_field_info(int index) {
    if (index < VORN_DERIVED_FIELD_BASE) return field_info(index);
    for (const FieldInfo& f : kDerivedFieldTable)
        if (f.index == index) return &f;
    return nullptr;
}

// The source of the field at index on model (VORN_MODEL_*), nullptr for a
// position that holds no field or an unknown model.
inline const char* field_source(int model, int index) {
    if (any_field_info(index) == nullptr) return nullptr;
    if (model == VORN_MODEL_LEGACY) return kLegacySource;
    if (model != VORN_MODEL_REFERENCE) return nullptr;
    for (const FieldSource& f : kReferenceSources)
        if (f.index == index) return f.source;
    return kReferenceSource;
}

}  // namespace vorn
