// The fields of the result record as the program names and groups them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "units.h"

namespace vorn::cli {

enum class Group { State, Liquid, Vapour, Mixture };
const char* group_title(Group g);  // "State", "Liquid", ...

// When the record builder writes a field.
enum class Block {
    Always,          // every call
    Liquid,          // the liquid block
    Vapour,          // the vapour block
    SurfaceTension,  // two phases present, or both blocks forced on
};

struct Field {
    int index;          // zero-based position in the record
    const char* key;    // name in JSON and CSV: "liquid_enthalpy"
    const char* label;  // name in the table, within its group: the quantity, "molar enthalpy"
    Group group;
    Quantity quantity;
    Block block;
};

constexpr std::size_t kFieldCount = 44;
extern const std::array<Field, kFieldCount> kFields;

// True when a routine that succeeded wrote this field: both_blocks is true for
// the saturation routines (TLVN, PLVN, BUBBLE, DEW), which always fill both
// phase blocks; the others follow the liquid fraction in the record.
bool is_written(const Field& f, const double* rec, bool both_blocks);

// The field's value, unit and label as shown with `d`: on a mass basis an
// enthalpy, entropy or heat capacity is divided by the molar mass of its
// phase (the liquid's, the vapour's, or the system's for the mixture values),
// and its label reads "specific ..." for "molar ...".
double shown_value(const Field& f, const double* rec, const Display& d);
Unit shown_unit(const Field& f, const Display& d);
std::string shown_label(const Field& f, const Display& d);
// "key [unit]" for CSV headers: "temperature [K]", "liquid_enthalpy [kJ/kg]".
std::string column_title(const Field& f, const Display& d);

// The field with this key, or nullptr.
const Field* find_field(const char* key);

// The transport method the validation report recommends, per phase: for the
// liquid kinetic theory (viscosity: mean deviation 5.8 % against 21.4 % by
// corresponding states, which is 20 to 44 % low in the cold liquid;
// conductivity: 4.9 against 5.1 % for the pure liquids, 7.5 against 9.9 % for
// air), for the vapour corresponding states (viscosity 1.8 against 3.3 %,
// conductivity 8.4 against 11.4 %). Each entry: the phase's property and the
// record key of the value to use.
struct TransportAdvice {
    const char* property;     // "liquid_viscosity"
    const char* recommended;  // "liquid_viscosity_kt"
    const char* other;        // "liquid_viscosity_cs"
};
extern const std::array<TransportAdvice, 4> kTransportAdvice;
// The record key to use for a's property on a model (VORN_MODEL_*): the
// validation report's better method on the legacy model; on the reference
// model the corresponding-states field, which holds that model's own
// transport (the kinetic-theory field is the legacy method there).
const char* recommended_key(const TransportAdvice& a, int model);
// True when the field is the recommended one of its phase's property.
bool is_recommended(const Field& f, int model);

}  // namespace vorn::cli
