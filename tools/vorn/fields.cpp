/*
 * Joins the program's list of shown fields to the library's record description and answers how
 * each field is displayed. read_fields runs once, during static initialisation, and fills kFields;
 * the lookup and display functions below work from that table or from a Field taken out of it. A
 * record is a plain array of doubles that a Field indexes, so is_written decides whether a value
 * applies and shown_value converts it. The choice between paired transport correlations is kept
 * apart, in kTransportAdvice, and depends on the model.
 */
#include "fields.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "vorn32.h"

namespace vorn::cli {

namespace {

using G = Group;

// The program's presentation of the record: which fields it shows, in which
// group and order. Everything else about a field (its index, its quantity,
// its unit, when it is written) is the library's record table.
struct Shown {
    const char* key;
    Group group;
};
// Row i becomes kFields[i], so moving a row changes the display order but not the record index.
// All kFieldCount slots need a row: a slot left over would hold a null key, which strcmp in
// read_fields cannot take.
constexpr Shown kShown[kFieldCount] = {
    {"pressure", G::State},
    {"temperature", G::State},
    {"liquid_fraction", G::State},
    {"vapour_fraction", G::State},

    {"liquid_enthalpy", G::Liquid},
    {"liquid_entropy", G::Liquid},
    {"liquid_cp", G::Liquid},
    {"liquid_cp_copy", G::Liquid},
    {"liquid_z", G::Liquid},
    {"liquid_mass_density", G::Liquid},
    {"liquid_molar_density", G::Liquid},
    {"liquid_molar_volume", G::Liquid},
    {"liquid_molar_mass", G::Liquid},
    {"liquid_viscosity_cs", G::Liquid},
    {"liquid_viscosity_kt", G::Liquid},
    {"liquid_conductivity_cs", G::Liquid},
    {"liquid_conductivity_kt", G::Liquid},
    {"liquid_x_n2", G::Liquid},
    {"liquid_x_ar", G::Liquid},
    {"liquid_x_o2", G::Liquid},

    {"vapour_enthalpy", G::Vapour},
    {"vapour_entropy", G::Vapour},
    {"vapour_cp", G::Vapour},
    {"vapour_cv", G::Vapour},
    {"vapour_z", G::Vapour},
    {"vapour_mass_density", G::Vapour},
    {"vapour_molar_density", G::Vapour},
    {"vapour_molar_volume", G::Vapour},
    {"vapour_molar_mass", G::Vapour},
    {"vapour_viscosity_cs", G::Vapour},
    {"vapour_viscosity_kt", G::Vapour},
    {"vapour_conductivity_cs", G::Vapour},
    {"vapour_conductivity_kt", G::Vapour},
    {"vapour_y_n2", G::Vapour},
    {"vapour_y_ar", G::Vapour},
    {"vapour_y_o2", G::Vapour},

    {"mixture_enthalpy", G::Mixture},
    {"mixture_entropy", G::Mixture},
    {"mixture_mass_density", G::Mixture},
    {"mixture_molar_mass", G::Mixture},
    {"mixture_viscosity_cs", G::Mixture},
    {"mixture_viscosity_kt", G::Mixture},
    {"liquid_volume_fraction", G::Mixture},
    {"surface_tension", G::Mixture},
};

// The kind of quantity of an SI unit as the library states it.
Quantity quantity_of_unit(const std::string& unit) {
    static const std::pair<const char*, Quantity> kUnits[] = {
        {"Pa", Quantity::Pressure},           {"K", Quantity::Temperature},
        {"mol/mol", Quantity::MoleFraction},  {"m3/m3", Quantity::VolumeFraction},
        {"J/mol", Quantity::MolarEnthalpy},   {"J/(mol K)", Quantity::MolarEntropy},
        {"kg/m3", Quantity::MassDensity},     {"dm3/mol", Quantity::MolarVolume},
        {"mol/dm3", Quantity::MolarDensity},  {"1", Quantity::Dimensionless},
        {"Pa s", Quantity::Viscosity},        {"W/(m K)", Quantity::Conductivity},
        {"kg/mol", Quantity::MolarMass},      {"N/m", Quantity::SurfaceTension},
    };
    for (const auto& u : kUnits)
        if (unit == u.first) return u.second;
    // Units are matched by exact spelling. Throwing here stops the program at startup instead of
    // letting a value be converted as the wrong quantity.
    throw std::logic_error("the library states a unit the program does not know: " + unit);
}

// A code without a case of its own counts as Always, so its field is shown for every record.
Block block_of(int32_t code) {
    switch (code) {
        case VORN_FIELD_BLOCK_LIQUID: return Block::Liquid;
        case VORN_FIELD_BLOCK_VAPOUR: return Block::Vapour;
        case VORN_FIELD_BLOCK_SURFACE_TENSION: return Block::SurfaceTension;
        default: return Block::Always;
    }
}

// For each shown key, scans the record indices until the library reports the same key, then
// combines the library's index, texts, unit and block with the group from kShown. The key pointer
// is kept, not the characters, so the library's string has to outlive kFields.
std::array<Field, kFieldCount> read_fields() {
    std::array<Field, kFieldCount> fields{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        Field& f = fields[i];
        // -1 means not found yet: it keeps the inner loop running and is what the check after the
        // loop tests.
        f.index = -1;
        for (int index = 0; index < VORN_RECORD_FIELDS && f.index < 0; ++index) {
            const char *key = nullptr, *quantity = nullptr, *unit = nullptr;
            // An index the library does not describe is skipped; the search goes on with the next
            // one.
            if (vorn_field_info(index, &key, &quantity, &unit) != VORN_OK) continue;
            if (std::strcmp(key, kShown[i].key) != 0) continue;
            f = {index, key, quantity, kShown[i].group, quantity_of_unit(unit),
                 block_of(vorn_field_block(index))};
        }
        if (f.index < 0)
            throw std::logic_error(std::string("the library has no record field ") + kShown[i].key);
    }
    return fields;
}

}  // namespace

// Initialised before main, so an exception from read_fields ends the program. Static initialisers
// in other source files must not read this table, as the order between files is not fixed.
const std::array<Field, kFieldCount> kFields = read_fields();

const char* group_title(Group g) {
    switch (g) {
        case Group::State: return "State";
        case Group::Liquid: return "Liquid";
        case Group::Vapour: return "Vapour";
        case Group::Mixture: return "Mixture";
    }
    return "";
}

// The comparisons with 0 and 1 are exact. At a liquid fraction of 1.0 the vapour and surface
// tension fields are left out, at 0.0 the liquid and surface tension ones, and at 0.3 nothing is.
// both_blocks overrides this.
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

// Conversion to a mass basis needs the molar mass of the same phase as the value, so liquid and
// vapour fields take their own and all others take the mixture's.
double shown_value(const Field& f, const double* rec, const Display& d) {
    int mass = VORN_FIELD_MIXTURE_MOLAR_MASS;
    if (f.block == Block::Liquid) mass = VORN_FIELD_LIQUID_MOLAR_MASS;
    if (f.block == Block::Vapour) mass = VORN_FIELD_VAPOUR_MOLAR_MASS;
    return to_display(rec[f.index], f.quantity, d, rec[mass]);
}

Unit shown_unit(const Field& f, const Display& d) { return unit_of(f.quantity, d); }

// Only a leading "molar " (6 characters) is replaced, and only when the quantity is shown per
// mass: "molar enthalpy" would become "specific enthalpy".
std::string shown_label(const Field& f, const Display& d) {
    const std::string label = f.label;
    if (per_mass(f.quantity, d) && label.compare(0, 6, "molar ") == 0) return "specific " + label.substr(6);
    return label;
}

std::string column_title(const Field& f, const Display& d) {
    return std::string(f.key) + " [" + shown_unit(f, d).ascii + "]";
}

const std::array<TransportAdvice, 4> kTransportAdvice = {{
    {"liquid_viscosity", "liquid_viscosity_kt", "liquid_viscosity_cs"},
    {"liquid_conductivity", "liquid_conductivity_kt", "liquid_conductivity_cs"},
    {"vapour_viscosity", "vapour_viscosity_cs", "vapour_viscosity_kt"},
    {"vapour_conductivity", "vapour_conductivity_cs", "vapour_conductivity_kt"},
}};

// Every model other than the legacy one gets the "_cs" key of the pair, whichever side of the row
// it is on. For liquid viscosity that is liquid_viscosity_cs. Each row therefore needs one key
// ending in "_cs", and keys must have at least three characters for the suffix test.
const char* recommended_key(const TransportAdvice& a, int model) {
    if (model == VORN_MODEL_LEGACY) return a.recommended;
    const size_t n = std::strlen(a.recommended);
    return std::strcmp(a.recommended + n - 3, "_cs") == 0 ? a.recommended : a.other;
}

// Also false for fields that belong to no transport pair, so false does not mean that an
// alternative exists.
bool is_recommended(const Field& f, int model) {
    for (const TransportAdvice& a : kTransportAdvice)
        if (std::strcmp(recommended_key(a, model), f.key) == 0) return true;
    return false;
}

// Returns a pointer into kFields, valid for the rest of the run, or null for a key that is not
// shown, even if the library's record has it.
const Field* find_field(const char* key) {
    for (const Field& f : kFields)
        if (std::strcmp(f.key, key) == 0) return &f;
    return nullptr;
}

}  // namespace vorn::cli
