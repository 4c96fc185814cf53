// The sample records of an independent implementation
// (data/sample_records.jsonl, one JSON object a line: the routine "fn", its
// inputs, "status" and the 80-field "record"), read for the tests that check
// a routine against them, and the rule by which a computed field agrees with
// a recorded one.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace vorn_test {

struct SampleRecord {
    int line_no;          // one-based line of the file
    std::string line;     // the line as written, for traces
    nlohmann::json data;  // the parsed case
};

// Every case of the file, in file order (empty lines skipped). An unreadable
// file gives no cases.
inline std::vector<SampleRecord> sample_records() {
    std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/sample_records.jsonl");
    std::vector<SampleRecord> cases;
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty()) cases.push_back({line_no, line, nlohmann::json::parse(line)});
    }
    return cases;
}

// The cases of one routine ("htvn", "thvn", ..., "bubble", "dew").
inline std::vector<SampleRecord> sample_records(const std::string& fn) {
    std::vector<SampleRecord> cases = sample_records();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [&](const SampleRecord& c) { return c.data["fn"] != fn; }),
                cases.end());
    return cases;
}

// A recorded field: a number, or one of the strings "nan", "inf", "-inf".
inline double as_number(const nlohmann::json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    return v.get<double>();
}

// A computed field agrees with the recorded one to 1e-9 relative (plus 1e-15
// absolute, for zeros); NaN agrees only with NaN, an infinity only with itself.
inline bool agree(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) + 1e-15;
}

}  // namespace vorn_test
