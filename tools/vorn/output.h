// The three output formats of a computed point: a table for people, JSON with
// named fields, and CSV (one header row, one row per point).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compute.h"
#include "units.h"

namespace vorn::cli {

struct Request {
    Routine routine = Routine::State;
    Composition composition;
    Point point;
};

// "T = 80 K, P = 101325 Pa" in the given unit system.
// Width of a UTF-8 string in terminal columns (one per code point), and the
// string padded with spaces on the right or the left to a width.
size_t columns(const std::string& s);
std::string pad_right(const std::string& s, size_t width);
std::string pad_left(const std::string& s, size_t width);

std::string describe_inputs(const Request& q, UnitSystem units);

std::string render_table(const Request& q, const Result& r, const Display& d);

// {"routine", "composition", "inputs" (SI), "status", "status_message",
//  "warnings" (names), "unit_system", "basis", "units", "fields"}; fields the
// routine did not write are left out and NaN values are null.
nlohmann::ordered_json to_json(const Request& q, const Result& r, const Display& d);
// {"name" (when it has one), "N2", "Ar", "O2"} of a composition.
nlohmann::ordered_json composition_json(const Composition& c);

// CSV cells: the status, its meaning, every named field (empty when not
// written or when the point failed; the header names each field's unit,
// "temperature [K]") and the warnings' names (";"-separated).
std::vector<std::string> csv_result_header(const Display& d);
std::vector<std::string> csv_result_cells(Routine routine, const Result& r, const Display& d);
// One CSV line (without the line break).  A cell is quoted when it holds a
// comma, a quote or a line break, and with quote_text also when it is text
// rather than a number.  A text cell starting with =, +, -, @, a tab or a
// carriage return, which a spreadsheet would run as a formula, is written
// with a leading apostrophe ('=1+2).
std::string csv_join(const std::vector<std::string>& cells, bool quote_text);

}  // namespace vorn::cli
