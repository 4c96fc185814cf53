#include "batch.h"

#include <chrono>
#include <cctype>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fields.h"
#include "output.h"

namespace vorn::cli {
namespace {

std::string lower_trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    std::string t = s.substr(a, b - a);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// One CSV record; quoted cells may hold commas and doubled quotes (not line breaks).
std::vector<std::string> split_csv(const std::string& line, size_t line_no, const char* input_name) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    if (quoted)
        throw UsageError(std::string(input_name) + " line " + std::to_string(line_no) + ": unterminated quote");
    return cells;
}

enum class Column { Other, T, P, h, s, L, Composition, N2, Ar, O2 };

Column classify(const std::string& header) {
    const std::string h = lower_trim(header);
    if (h == "t" || h == "temperature") return Column::T;
    if (h == "p" || h == "pressure") return Column::P;
    if (h == "h" || h == "enthalpy") return Column::h;
    if (h == "s" || h == "entropy") return Column::s;
    if (h == "l") return Column::L;
    if (h == "z" || h == "x" || h == "y" || h == "composition") return Column::Composition;
    std::string c = h;
    for (const char* prefix : {"z_", "x_", "y_", "z", "x", "y"}) {
        const std::string pre = prefix;
        if (c.size() > pre.size() && c.compare(0, pre.size(), pre) == 0) {
            const std::string rest = c.substr(pre.size());
            if (rest == "n2" || rest == "ar" || rest == "o2") {
                c = rest;
                break;
            }
        }
    }
    if (c == "n2") return Column::N2;
    if (c == "ar") return Column::Ar;
    if (c == "o2") return Column::O2;
    return Column::Other;
}

const char* column_name(Column c) {
    switch (c) {
        case Column::T: return "T";
        case Column::P: return "P";
        case Column::h: return "h";
        case Column::s: return "s";
        default: return "";
    }
}

std::vector<Column> required_columns(Routine r) {
    switch (r) {
        case Routine::State: return {Column::T, Column::P};
        case Routine::PH: return {Column::P, Column::h};
        case Routine::PS: return {Column::P, Column::s};
        case Routine::Psat: return {Column::T};
        default: return {Column::P};
    }
}

class ProgressBar {
public:
    ProgressBar(bool enabled, std::ostream& err) : enabled_(enabled), err_(err), start_(clock::now()) {}
    void update(size_t done, size_t total) {
        if (!enabled_) return;
        const double elapsed = std::chrono::duration<double>(clock::now() - start_).count();
        if (!shown_ && elapsed < 0.3 && done < total) return;  // short batches stay quiet
        shown_ = true;
        constexpr int kWidth = 40;
        const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
        std::string bar(filled, '#');
        bar += std::string(kWidth - filled, '.');
        err_ << "\r[" << bar << "] " << (total ? 100 * done / total : 100) << "%  " << done << "/" << total
             << " points" << std::flush;
        if (done == total) err_ << "\n";
    }

private:
    using clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    std::ostream& err_;
    clock::time_point start_;
};

}  // namespace

BatchSummary run_batch(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                       const char* input_name) {
    const Routine r = options.routine;
    std::string line;
    size_t line_no = 0;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        ++line_no;
        if (lower_trim(line).empty() || line[0] == '#') continue;
        header = split_csv(line, line_no, input_name);
        break;
    }
    if (header.empty())
        throw UsageError(std::string(input_name) + ": no header row (expected e.g. 'T,P' for state)");

    std::vector<Column> kinds;
    bool has_components = false, has_composition = false;
    for (const std::string& h : header) {
        kinds.push_back(classify(h));
        has_components |= kinds.back() == Column::N2 || kinds.back() == Column::Ar || kinds.back() == Column::O2;
        has_composition |= kinds.back() == Column::Composition;
    }
    auto has = [&](Column c) {
        for (Column k : kinds)
            if (k == c) return true;
        return false;
    };
    for (Column c : required_columns(r))
        if (!has(c))
            throw UsageError(std::string(input_name) + ": the header names no column " + column_name(c) +
                             " (needed by " + info(r).name + ")");
    if (has_components && has_composition)
        throw UsageError(std::string(input_name) + ": composition given twice (a composition column and N2/Ar/O2 columns)");
    const bool rows_give_composition = has_components || has_composition;
    if (!rows_give_composition && !options.composition)
        throw UsageError(std::string(input_name) +
                         ": no composition: give --z or columns N2,Ar,O2 (or a column z such as air)");
    if (rows_give_composition && options.composition)
        throw UsageError("composition given twice: by --z and by columns of " + std::string(input_name));
    if (info(r).has_L && !options.L_given && !has(Column::L))
        throw UsageError("give --bubble or --dew, or a column L (1 bubble point, 0 dew point)");

    std::vector<Point> points;
    std::vector<std::vector<std::string>> cells;
    while (std::getline(in, line)) {
        ++line_no;
        if (lower_trim(line).empty() || line[0] == '#') continue;
        std::vector<std::string> row = split_csv(line, line_no, input_name);
        const std::string where = std::string(input_name) + " line " + std::to_string(line_no);
        if (row.size() != header.size())
            throw UsageError(where + ": " + std::to_string(row.size()) + " cells, the header has " +
                             std::to_string(header.size()));
        Point p;
        p.L = options.L;
        if (options.composition) p.z = options.composition->z;
        double sum = 0.0;
        try {
            for (size_t i = 0; i < row.size(); ++i) {
                switch (kinds[i]) {
                    case Column::T: p.T = parse_temperature(row[i]); break;
                    case Column::P: p.P = parse_pressure(row[i]); break;
                    case Column::h: p.h = parse_enthalpy(row[i]); break;
                    case Column::s: p.s = parse_entropy(row[i]); break;
                    case Column::L: p.L = parse_number(row[i], "L") == 0.0 ? 0.0 : 1.0; break;
                    case Column::Composition: p.z = parse_composition(row[i]).z; break;
                    case Column::N2: p.z[0] = parse_number(row[i], "N2 mole fraction"); break;
                    case Column::Ar: p.z[1] = parse_number(row[i], "Ar mole fraction"); break;
                    case Column::O2: p.z[2] = parse_number(row[i], "O2 mole fraction"); break;
                    case Column::Other: break;
                }
            }
            if (has_components) {
                for (double v : p.z) {
                    if (v < 0.0 || v > 1.0) throw UsageError("a mole fraction is outside 0..1");
                    sum += v;
                }
                if (sum < 1.0 - 1.0e-4 || sum > 1.0 + 1.0e-4)
                    throw UsageError("the mole fractions add up to " + format_sig(sum, 6) + ", not 1");
            }
        } catch (const UsageError& e) {
            throw UsageError(where + ": " + e.what());
        }
        points.push_back(p);
        cells.push_back(std::move(row));
    }

    const bool bar = options.progress == 1 ||
                     (options.progress == -1 && points.size() >= 1000 && isatty(STDERR_FILENO));
    ProgressBar progress(bar, err);
    std::vector<Result> results;
    if (bar)
        results = compute_batch(r, points, options.threads,
                                [&](size_t done, size_t total) { progress.update(done, total); });
    else
        results = compute_batch(r, points, options.threads);

    std::vector<std::string> out_header;
    const std::vector<std::string> result_header = csv_result_header();
    for (const std::string& h : header) {
        bool clash = false;
        for (const std::string& k : result_header) clash |= lower_trim(h) == k;
        out_header.push_back(clash ? "input_" + h : h);
    }
    out_header.insert(out_header.end(), result_header.begin(), result_header.end());
    out << csv_join(out_header) << '\n';
    BatchSummary summary;
    summary.points = points.size();
    for (size_t i = 0; i < points.size(); ++i) {
        std::vector<std::string> row = cells[i];
        const std::vector<std::string> res = csv_result_cells(r, results[i], options.units);
        row.insert(row.end(), res.begin(), res.end());
        out << csv_join(row) << '\n';
        if (!results[i].ok) ++summary.failed;
    }
    out.flush();
    return summary;
}

}  // namespace vorn::cli
