// The record table as the library hands it out (vorn_field_info,
// vorn_field_block): one description per VORN_FIELD_* index, none elsewhere,
// and blocks that say what a written record really holds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "vorn32.h"

namespace {

// One expected row of the record table. The tests compare key and unit by content with what
// vorn_field_info returns, and block with the result of vorn_field_block.
struct Named {
    // Rows are found by this value and not by their position, so the order of kNamed does not
    // matter.
    int index;
    const char* key;
    const char* unit;
    int block;
};

// Every index the header names, with the unit the header's comment states.
const Named kNamed[] = {
    {VORN_FIELD_PRESSURE, "pressure", "Pa", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_TEMPERATURE, "temperature", "K", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_LIQUID_FRACTION, "liquid_fraction", "mol/mol", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_VAPOUR_FRACTION, "vapour_fraction", "mol/mol", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_LIQUID_ENTHALPY, "liquid_enthalpy", "J/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_ENTHALPY, "vapour_enthalpy", "J/mol", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_ENTROPY, "liquid_entropy", "J/(mol K)", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_ENTROPY, "vapour_entropy", "J/(mol K)", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_MASS_DENSITY, "liquid_mass_density", "kg/m3", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_MASS_DENSITY, "vapour_mass_density", "kg/m3", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_MOLAR_VOLUME, "liquid_molar_volume", "dm3/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_MOLAR_VOLUME, "vapour_molar_volume", "dm3/mol", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_MOLAR_DENSITY, "liquid_molar_density", "mol/dm3", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_MOLAR_DENSITY, "vapour_molar_density", "mol/dm3", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_CP_COPY, "liquid_cp_copy", "J/(mol K)", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_CV, "vapour_cv", "J/(mol K)", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_CP, "liquid_cp", "J/(mol K)", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_CP, "vapour_cp", "J/(mol K)", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_Z, "liquid_z", "1", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_Z, "vapour_z", "1", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_VISCOSITY_CS, "liquid_viscosity_cs", "Pa s", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_VISCOSITY_CS, "vapour_viscosity_cs", "Pa s", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_CS, "liquid_conductivity_cs", "W/(m K)", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_CS, "vapour_conductivity_cs", "W/(m K)", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_MIXTURE_ENTHALPY, "mixture_enthalpy", "J/mol", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_MIXTURE_ENTROPY, "mixture_entropy", "J/(mol K)", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_MIXTURE_MASS_DENSITY, "mixture_mass_density", "kg/m3", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_MIXTURE_VISCOSITY_CS, "mixture_viscosity_cs", "Pa s", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_MIXTURE_MOLAR_MASS, "mixture_molar_mass", "kg/mol", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_SURFACE_TENSION, "surface_tension", "N/m", VORN_FIELD_BLOCK_SURFACE_TENSION},
    {VORN_FIELD_LIQUID_MOLAR_MASS, "liquid_molar_mass", "kg/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_MOLAR_MASS, "vapour_molar_mass", "kg/mol", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_VOLUME_FRACTION, "liquid_volume_fraction", "m3/m3", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_LIQUID_VISCOSITY_KT, "liquid_viscosity_kt", "Pa s", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_VISCOSITY_KT, "vapour_viscosity_kt", "Pa s", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_LIQUID_CONDUCTIVITY_KT, "liquid_conductivity_kt", "W/(m K)", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_CONDUCTIVITY_KT, "vapour_conductivity_kt", "W/(m K)", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_MIXTURE_VISCOSITY_KT, "mixture_viscosity_kt", "Pa s", VORN_FIELD_BLOCK_ALWAYS},
    {VORN_FIELD_LIQUID_X_N2, "liquid_x_n2", "mol/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_LIQUID_X_AR, "liquid_x_ar", "mol/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_LIQUID_X_O2, "liquid_x_o2", "mol/mol", VORN_FIELD_BLOCK_LIQUID},
    {VORN_FIELD_VAPOUR_Y_N2, "vapour_y_n2", "mol/mol", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_VAPOUR_Y_AR, "vapour_y_ar", "mol/mol", VORN_FIELD_BLOCK_VAPOUR},
    {VORN_FIELD_VAPOUR_Y_O2, "vapour_y_o2", "mol/mol", VORN_FIELD_BLOCK_VAPOUR},
};

// Linear search of kNamed. A null result is meaningful: the index has no field, and the caller
// then expects the library to refuse it. If two rows shared an index the first would be returned,
// and the count at the end of DescribesExactlyTheNamedIndexes would come out short.
const Named* named(int index) {
    for (const Named& n : kNamed)
        if (n.index == index) return &n;
    return nullptr;
}

TEST(FieldInfo, DescribesExactlyTheNamedIndexes) {
    std::set<std::string> keys;
    // Starts at -2 and ends at VORN_RECORD_FIELDS + 1, so two indexes beyond each end of the
    // record are tried along with any unnamed position inside it.
    for (int index = -2; index < VORN_RECORD_FIELDS + 2; ++index) {
        SCOPED_TRACE(index);
        // All three outputs start at this one pointer. EXPECT_EQ on const char* compares
        // addresses, so a refused call that stored anything else in an output is noticed, even an
        // equal text at another address.
        const char* sentinel = "untouched";
        const char *key = sentinel, *quantity = sentinel, *unit = sentinel;
        const int32_t ret = vorn_field_info(index, &key, &quantity, &unit);
        const Named* n = named(index);
        if (n == nullptr) {
            EXPECT_EQ(ret, VORN_INVALID_INPUT);
            EXPECT_EQ(key, sentinel);
            EXPECT_EQ(quantity, sentinel);
            EXPECT_EQ(unit, sentinel);
            EXPECT_EQ(vorn_field_block(index), -1);
            continue;
        }
        // Fatal, because after a refused call the strings below would still be the sentinel and
        // the comparisons would say nothing.
        ASSERT_EQ(ret, VORN_OK);
        EXPECT_STREQ(key, n->key);
        EXPECT_STREQ(unit, n->unit);
        // kNamed holds no expected text for the quantity, so it only has to be present and not
        // empty. The null check is fatal because strlen must not be given a null pointer.
        ASSERT_NE(quantity, nullptr);
        EXPECT_GT(std::strlen(quantity), 0u);
        EXPECT_EQ(vorn_field_block(index), n->block);
        // The set stores std::string copies, so keys are compared by their text; insert gives
        // false in second when an earlier index already had the same key.
        EXPECT_TRUE(keys.insert(key).second) << "key " << key << " twice";
    }
    // The loop only visits indexes in its range, so this also catches a row of kNamed that was
    // never reached: one with an index outside the range, or a second row for the same index.
    EXPECT_EQ(keys.size(), sizeof kNamed / sizeof kNamed[0]);
}

TEST(FieldInfo, NullOutputsAreSkipped) {
    EXPECT_EQ(vorn_field_info(VORN_FIELD_TEMPERATURE, nullptr, nullptr, nullptr), VORN_OK);
    // Starts null so that the comparison with "K" passes only if the call stored the unit while
    // its other two outputs were null.
    const char* unit = nullptr;
    EXPECT_EQ(vorn_field_info(VORN_FIELD_TEMPERATURE, nullptr, nullptr, &unit), VORN_OK);
    EXPECT_STREQ(unit, "K");
}

// The blocks against records the routines write: a vapour state leaves every
// liquid-block field and the surface tension at 0, a liquid state every
// vapour-block field; a two-phase state and a saturation point fill them all
// (the positions that hold no field stay 0 in each).
TEST(FieldInfo, BlocksMatchWrittenRecords) {
    const double air[3] = {0.7812, 0.0093, 0.2095};
    const double P = 101325.0;
    // The flags say which blocks the state must fill; the loop over the record turns them into an
    // expectation for each position.
    struct Case {
        const char* name;
        double T;  // for HTVN; 0: a dew point by TLVN
        bool liquid, vapour, sigma;
    };
    const Case cases[] = {
        {"vapour at 300 K", 300.0, false, true, false},
        {"liquid at 70 K", 70.0, true, false, false},
        {"two-phase at 80 K", 80.0, true, true, true},
        {"dew point", 0.0, true, true, true},
    };
    // One workspace serves all four cases in order. The liquid case therefore runs right after the
    // vapour case, and vapour values carried over into its record would break the check for zeros.
    vorn_workspace* ws = vorn_workspace_create();
    ASSERT_NE(ws, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left uninitialised on purpose of the check: a zero expected below has to be written by
        // the routine itself.
        double rec[VORN_RECORD_FIELDS];
        int32_t status = -1;
        if (c.T > 0.0) {
            vorn_htvn(ws, air, &P, &c.T, rec, &status);
        } else {
            // A liquid fraction of 0 asks for the dew point. No liquid is present there in
            // quantity, yet the case expects the liquid block and the surface tension to be
            // filled.
            double L = 0.0;
            vorn_tlvn(ws, air, &P, &L, rec, &status);
        }
        ASSERT_EQ(status, VORN_OK);
        for (int index = 0; index < VORN_RECORD_FIELDS; ++index) {
            SCOPED_TRACE(index);
            bool written = false;
            switch (vorn_field_block(index)) {
                // This continue belongs to the for loop, not the switch, so the comparison below
                // is skipped for these fields.
                case VORN_FIELD_BLOCK_ALWAYS: continue;  // may be 0 or not
                case VORN_FIELD_BLOCK_LIQUID: written = c.liquid; break;
                case VORN_FIELD_BLOCK_VAPOUR: written = c.vapour; break;
                case VORN_FIELD_BLOCK_SURFACE_TENSION: written = c.sigma; break;
                // Reached for the -1 that vorn_field_block gives for a position without a field,
                // which must hold 0 in every state.
                default: written = false; break;  // no field here
            }
            // Both comparisons are exact, with no tolerance. At 300 K, for example, liquid is
            // false and vapour is true, so VORN_FIELD_LIQUID_CP must be exactly 0 and
            // VORN_FIELD_VAPOUR_CP must differ from 0.
            if (written)
                EXPECT_NE(rec[index], 0.0);
            else
                EXPECT_EQ(rec[index], 0.0);
        }
    }
    vorn_workspace_destroy(ws);
}

}  // namespace
