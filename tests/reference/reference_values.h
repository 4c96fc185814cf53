// The reference model's values (tests/data/reference_model_values.csv), read
// once: one row per value, the inputs a kind does not use are NaN.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn_test {

struct ValueRow {
    std::string kind, fluid, phase, quantity;
    double x[3];
    double T, rho, P, q, value;
};

inline double csv_number(const std::string& s) {
    return s.empty() ? std::nan("") : std::stod(s);
}

// Every row of the file; an empty vector when the file cannot be read (the
// tests then fail: the file is part of the repository).
inline std::vector<ValueRow> reference_values() {
    std::vector<ValueRow> rows;
    std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/reference_model_values.csv");
    std::string line;
    if (!std::getline(in, line)) return rows;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) f.push_back(cell);
        if (f.size() < 13) continue;
        ValueRow r;
        r.kind = f[1];
        r.fluid = f[2];
        for (int i = 0; i < 3; ++i) r.x[i] = csv_number(f[3 + i]);
        r.T = csv_number(f[6]);
        r.rho = csv_number(f[7]);
        r.P = csv_number(f[8]);
        r.q = csv_number(f[9]);
        r.phase = f[10];
        r.quantity = f[11];
        r.value = csv_number(f[12]);
        rows.push_back(r);
    }
    return rows;
}

// The file's rows, read once per test program.
inline const std::vector<ValueRow>& rows() {
    static const std::vector<ValueRow> all = reference_values();
    return all;
}

inline double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// A component's index (0 N2, 1 Ar, 2 O2) from its formula in the file, -1
// for another name.
inline int component_of(const std::string& name) {
    if (name == "N2") return 0;
    if (name == "Ar") return 1;
    if (name == "O2") return 2;
    return -1;
}

}  // namespace vorn_test
