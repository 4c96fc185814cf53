// The data files of the tests (data/*.jsonl, one JSON object a line) and the
// rules by which their numbers are read, written and compared:
// - data/sample_records.jsonl: the sample records of an independent
//   implementation (the routine "fn", its inputs, "status" and the 80-field
//   "record"), read for the tests that check a routine against them;
// - data/regression_records.jsonl: this library's own full records and
//   evaluation counts on a fixed table of states (see
//   solvers/regression_records_test.cpp).
// A number in these files is a JSON number written to round-trip exactly,
// or one of the strings "nan", "inf", "-inf".
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "vorn32.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn_test {

struct SampleRecord {
    int line_no;          // one-based line of the file
    std::string line;     // the line as written, for traces
    nlohmann::json data;  // the parsed case
};

// The full path of a data file given its name (data/<name>): the folder is
// fixed at build time, so the tests find it from any working directory.
inline std::string data_file(const std::string& name) {
    return std::string(VORN_TEST_DATA_DIR) + "/" + name;
}

// Every object of a data file, in file order (empty lines skipped). A file
// that cannot be opened, or a line that is not JSON, throws: a test reading
// it fails instead of passing on no cases.
inline std::vector<SampleRecord> data_lines(const std::string& name) {
    const std::string path = data_file(name);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open the test data file " + path);
    std::vector<SampleRecord> cases;
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty()) cases.push_back({line_no, line, nlohmann::json::parse(line)});
    }
    return cases;
}

// Every sample record, in file order.
inline std::vector<SampleRecord> sample_records() { return data_lines("sample_records.jsonl"); }

// The sample records of one routine ("htvn", "thvn", ..., "bubble", "dew").
inline std::vector<SampleRecord> sample_records(const std::string& fn) {
    std::vector<SampleRecord> cases = sample_records();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [&](const SampleRecord& c) { return c.data["fn"] != fn; }),
                cases.end());
    return cases;
}

// A number of a data file: a number, or one of the strings "nan", "inf",
// "-inf".
inline double as_number(const nlohmann::json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    return v.get<double>();
}

// The numbers of a JSON array, each read by as_number.
inline std::vector<double> as_numbers(const nlohmann::json& v) {
    std::vector<double> out;
    for (const nlohmann::json& e : v) out.push_back(as_number(e));
    return out;
}

// A number as a data file holds it, read back by as_number to the same bits:
// the shortest decimal that reads back exactly (at most 17 significant
// digits; a negative zero keeps its sign), a non-finite value as its string.
inline std::string json_number(double v) {
    if (std::isnan(v)) return "\"nan\"";
    if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
    return nlohmann::json(v).dump();
}

// A computed field agrees with a sample record's to 1e-9 relative (plus
// 1e-15 absolute, for zeros); NaN agrees only with NaN, an infinity only with
// itself.
inline bool agree(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) + 1e-15;
}

// A computed record agrees with a sample record's fields, each by agree;
// the message names every field that does not.
inline ::testing::AssertionResult agrees_with_record(const double* rec,
                                                     const nlohmann::json& expected) {
    constexpr size_t kFields = VORN_RECORD_FIELDS;
    if (!expected.is_array() || expected.size() != kFields)
        return ::testing::AssertionFailure()
               << "the sample record has " << expected.size() << " fields, not " << kFields;
    std::ostringstream differ;
    differ.precision(17);
    for (size_t n = 0; n < kFields; ++n) {
        const double want = as_number(expected[n]);
        if (!agree(rec[n], want))
            differ << "\n  field " << n + 1 << ": " << rec[n] << " vs " << want;
    }
    if (differ.tellp() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fields that differ (computed vs recorded):"
                                         << differ.str();
}

// Runs `check` on each sample record of routine fn ("" for every record),
// under a trace of the record's line; `check` returns false for a record it
// passes over. Gives the number of records checked (none when the file holds
// no record of fn, which fails).
inline int for_each_sample(const std::string& fn,
                           const std::function<bool(const nlohmann::json&)>& check) {
    const std::vector<SampleRecord> cases = fn.empty() ? sample_records() : sample_records(fn);
    EXPECT_FALSE(cases.empty()) << "no sample record of " << (fn.empty() ? "any routine" : fn);
    int checked = 0;
    for (const SampleRecord& sample : cases) {
        SCOPED_TRACE(sample.line.substr(0, 90));
        if (check(sample.data)) ++checked;
    }
    return checked;
}

}  // namespace vorn_test
