// Tables over a grid of inputs: isotherms, isobars or a T x P grid of any
// routine, its record fields as columns.
#pragma once

#include <string>
#include <vector>

#include "compute.h"
#include "units.h"

namespace vorn::cli {

// The values of one input: a list of values and ranges, "1bar,5bar,10bar",
// "70:300:10" (start:end:step, the end included when the steps reach it), or
// both, "1bar,2bar:10bar:2bar". A step without a unit takes the start's
// ("-190C:-150C:5" is 5 K; "1bar:5bar:0.5" is 0.5 bar). Values are SI (K, Pa,
// J/mol, J/(mol K)); enthalpies and entropies per kilogram are turned into
// molar values with molar_mass (kg/mol).
// At most kMaxTablePoints values in all (UsageError beyond).
std::vector<double> parse_axis(const std::string& spec, Input input, double molar_mass);
// How many values parse_axis gives, counted without making them (the same
// errors for what does not read, and beyond kMaxTablePoints).
size_t axis_count(const std::string& spec, Input input, double molar_mass);

constexpr size_t kMaxTablePoints = 1000000;

enum class TableFormat { Text, CSV, JSON };

struct TableOptions {
    Routine routine = Routine::State;
    Composition composition;
    std::vector<std::string> specs;  // per input of the routine, in info(routine).inputs order
    int outer = 0;                   // which input varies slowest (0: the first)
    double L = 1.0;                  // TLVN, PLVN: 0 dew point, 1 bubble point
    bool newton = false;             // PH, PS, Tsat, Psat: the Newton routines (--method newton)
    int model = 0;                   // State: VORN_MODEL_* (--model)
    std::vector<std::string> fields; // record field keys; empty: the format's default
    Display display;
    TableFormat format = TableFormat::Text;
    int threads = 0;
};

struct TableSummary {
    size_t points = 0, failed = 0, flagged = 0;
};

// The fields a table shows by default: text a few (pressure, temperature,
// vapour fraction, mixture enthalpy, entropy and density), CSV and JSON all.
std::vector<std::string> default_table_fields(TableFormat format);

// Computes the grid through the batch routine and formats it. A row whose
// point failed is marked "failed: status N ..." and its fields are empty
// (null in JSON); a computed row that the library flags (its warnings, a
// density search it went past, two nearly identical phases) names the flags.
std::string make_table(const TableOptions& o, TableSummary& summary);

}  // namespace vorn::cli
