/*
 * Reads a CSV table, computes one thermodynamic point for each data row, and writes the row back
 * with the result cells appended. A block reader hands lines to run_batch, which classifies the
 * header row once, then repeats read, compute and write in chunks so that memory stays bounded on
 * long inputs. Errors in the header or in reading the input are thrown and end the batch, while an
 * error inside a row is kept as text and becomes that row's result. Output rows keep the input
 * order, which rests on the per-chunk vectors of points, problems and copied cells growing in
 * step.
 */
#include "batch.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fields.h"
#include "output.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

// Header names and units are compared in this form, so " Temperature " matches "temperature"; a
// cell of blanks gives "". The casts to unsigned char are needed because isspace and tolower are
// undefined for negative values, which bytes above 127 can be where char is signed.
std::string lower_trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    std::string t = s.substr(a, b - a);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The delimiter of the file from its header row: ';' when the row holds
// semicolons and no comma outside quotes, else ','.
char detect_delimiter(const std::string& header) {
    // A doubled quote flips the flag twice and so changes nothing. "T;P" gives ';', "T;P,h" gives
    // ',', and a header of one column falls back to ','.
    bool quoted = false, comma = false, semicolon = false;
    for (char c : header) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ',') comma = true;
        if (!quoted && c == ';') semicolon = true;
    }
    return semicolon && !comma ? ';' : ',';
}

// One CSV record; quoted cells may hold delimiters and doubled quotes (not
// line breaks).  The error names no place: the caller says where the line is.
std::vector<std::string> split_csv(const std::string& line, char delimiter = ',') {
    // Starts with one empty cell, so the result is never empty: an empty line is one empty cell,
    // and "a," is two. As an example, a,"b,""c""" gives the cells a and b,"c".
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or its first half would
            // close the cell. The extra ++i steps over the second half.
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
        } else if (c == delimiter) {
            // A carriage return outside quotes is dropped, so lines ending in "\r\n" leave no
            // stray character in the last cell.
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    if (quoted)
        throw UsageError("unterminated quote");
    return cells;
}

// The input that a column feeds. Columns of kind Other are not parsed, but their cells are still
// copied to the output. N2, Ar and O2 are single mole fractions, while Composition holds a whole
// mixture in one cell.
enum class Column { Other, T, P, h, s, q, L, Composition, N2, Ar, O2, rho };

// "P [bar]" -> "bar"; "" when the header names no unit.
std::string header_unit(const std::string& header) {
    const size_t open = header.find('[');
    const size_t close = header.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    // A unit of "1" marks a dimensionless column and counts as no unit, so nothing is appended to
    // its cells. Otherwise the unit keeps its case and spacing.
    return lower_trim(header.substr(open + 1, close - open - 1)) == "1" ? "" : header.substr(open + 1, close - open - 1);
}

// The header without its unit: "P [bar]" -> "P".
std::string header_name(const std::string& header) {
    const size_t open = header.find('[');
    return open == std::string::npos || header.rfind(']') == std::string::npos ? header : header.substr(0, open);
}

// Maps a header to its input regardless of case, surrounding blanks and unit: "Pressure [bar]"
// becomes P. Different spellings share one kind, which lets run_batch refuse two columns for the
// same input.
Column classify(const std::string& header) {
    const std::string h = lower_trim(header_name(header));
    if (h == "t" || h == "temperature") return Column::T;
    if (h == "p" || h == "pressure") return Column::P;
    if (h == "h" || h == "enthalpy") return Column::h;
    if (h == "s" || h == "entropy") return Column::s;
    if (h == "q") return Column::q;
    if (h == "rho" || h == "density") return Column::rho;
    if (h == "l") return Column::L;
    if (h == "z" || h == "x" || h == "y" || h == "composition") return Column::Composition;
    // Strips a prefix just when a component name remains, so "x_N2", "zN2" and "N2" all become N2,
    // while a name such as "xyz" stays Other. A header with both "z_N2" and "x_N2" therefore
    // counts as giving the same input twice.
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

// Used for the message about a missing column, so it names the kinds that required_columns can
// return; the others give "".
const char* column_name(Column c) {
    switch (c) {
        case Column::T: return "T";
        case Column::P: return "P";
        case Column::h: return "h";
        case Column::s: return "s";
        case Column::q: return "q";
        case Column::rho: return "rho";
        default: return "";
    }
}

// The columns a routine cannot do without. The composition is not listed because it has a default,
// and L is checked separately in run_batch because an option can supply it. A new routine that
// needs more than P must get its own case here.
std::vector<Column> required_columns(Routine r) {
    switch (r) {
        case Routine::State: return {Column::T, Column::P};
        case Routine::PH: return {Column::P, Column::h};
        case Routine::PS: return {Column::P, Column::s};
        case Routine::Psat: return {Column::T};
        case Routine::PQ: return {Column::P, Column::q};
        case Routine::TQ: return {Column::T, Column::q};
        case Routine::Trho: return {Column::T, Column::rho};
        default: return {Column::P};
    }
}

// Lines of the input, read in blocks: a line is at most kBatchMaxLineBytes
// long, a UTF-8 byte order mark before the first line is dropped.
class LineReader {
public:
    LineReader(std::istream& in, const char* name) : buf_(in.rdbuf()), name_(name) {}

    // The next line without its '\n'; false at the end of the input.
    bool next(std::string& line) {
        line.clear();
        // Tells an empty line from the end of the input: a last line without '\n' is still
        // returned, and false comes when no byte was left to read.
        bool any = false;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (!any) return false;
                break;
            }
            any = true;
            const char* start = block_ + pos_;
            const char* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
            const size_t n = nl ? static_cast<size_t>(nl - start) : end_ - pos_;
            // Checked before appending, so a file without line breaks cannot grow the string past
            // the limit. The number is line_no_ + 1 because the counter moves on after a line is
            // complete.
            if (line.size() + n > kBatchMaxLineBytes)
                throw UsageError(std::string(name_) + " line " + std::to_string(line_no_ + 1) + ": longer than " +
                                 std::to_string(kBatchMaxLineBytes) + " bytes");
            line.append(start, n);
            pos_ += n;
            bytes_ += n;
            if (nl) {
                ++pos_;
                ++bytes_;
                break;
            }
        }
        // Without this the mark would stick to the first header name, and "T" would be classified
        // as Other.
        if (++line_no_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        return true;
    }
    size_t line_no() const { return line_no_; }
    size_t bytes() const { return bytes_; }

private:
    // Takes what the stream has at hand (at least one byte, waiting for it
    // if need be), so rows from a pipe are computed without waiting for a
    // whole block.
    bool fill() {
        if (!buf_) return false;
        std::streamsize n = 0;
        // Cleared first, so that a value left by an earlier call is not reported as the reason for
        // this failure.
        errno = 0;
        try {
            // sgetc waits for input without consuming it. After that in_avail tells how much is
            // buffered, and asking sgetn for just that much avoids blocking until the whole block
            // is full. The lower bound of 1 covers streams whose in_avail reports 0 or -1 although
            // a byte is there.
            if (buf_->sgetc() == std::char_traits<char>::eof()) return false;
            const std::streamsize ready = std::max<std::streamsize>(buf_->in_avail(), 1);
            n = buf_->sgetn(block_, std::min<std::streamsize>(ready, sizeof block_));
        } catch (const std::exception&) {  // a file stream reports a failed read so
            // Saved before the strings are built, since their allocations may change errno.
            const int e = errno;
            const std::string where = line_no_ ? " after line " + std::to_string(line_no_) : "";
            throw UsageError("cannot read " + std::string(name_) + where + reason(e));
        }
        pos_ = 0;
        end_ = n > 0 ? static_cast<size_t>(n) : 0;
        return end_ > 0;
    }
    // Borrowed, like name_: the stream and the name must outlive the reader.
    std::streambuf* buf_;
    const char* name_;
    char block_[1 << 16];
    // Unread bytes are block_[pos_, end_); when the two are equal, next calls fill.
    size_t pos_ = 0, end_ = 0;
    size_t line_no_ = 0, bytes_ = 0;
};

// A cell of a row that could not be read, as it is copied to the output:
// unchanged when it is short printable text, else as a message shows it
// (cut, control characters and bytes that are not UTF-8 escaped).
std::string safe_cell(const std::string& cell) {
    // The comparison holds when shown only put quotes around the text, meaning that it had nothing
    // to cut or escape.
    const std::string s = shown(cell);
    return cell.size() < 1000 && s == "'" + cell + "'" ? cell : s;
}

// Blank lines and lines whose first non-blank character is '#'.
bool skipped(const std::string& line) {
    for (char c : line) {
        if (c == '#') return true;
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The size of a seekable input in bytes, else 0.
size_t input_size(std::istream& in) {
    // Measures from the current position to the end, then seeks back so that reading starts where
    // it would have. A pipe cannot seek and gives 0, which makes the progress display show a count
    // instead of a percentage.
    std::streambuf* b = in.rdbuf();
    if (!b) return 0;
    const std::streampos here = b->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1)) return 0;
    const std::streampos end = b->pubseekoff(0, std::ios::end, std::ios::in);
    b->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1) || end < here) return 0;
    return static_cast<size_t>(end - here);
}

// Draws progress on one terminal line by returning the cursor with "\r". The fraction comes from
// bytes read, because the number of rows is not known until the input ends.
class ProgressBar {
public:
    ProgressBar(bool enabled, std::ostream& err, size_t input_bytes)
        : enabled_(enabled), err_(err), input_bytes_(input_bytes), start_(clock::now()) {}
    // `done` points so far, `bytes` of the input read.
    void update(size_t done, size_t bytes) {
        if (!enabled_) return;
        const double elapsed = std::chrono::duration<double>(clock::now() - start_).count();
        if (!shown_ && elapsed < 0.3) return;  // short batches stay quiet
        shown_ = true;
        // The bytes are capped at the measured size because the file may grow while it is read. A
        // fraction above 1 would make the count of dots in draw negative, which turns into a huge
        // string length.
        if (input_bytes_ > 0)
            draw(static_cast<double>(std::min(bytes, input_bytes_)) / static_cast<double>(input_bytes_),
                 std::to_string(done) + " points");
        else
            err_ << "\r" << done << " points" << std::flush;
    }
    void finish(size_t total) {
        if (!enabled_) return;
        draw(1.0, std::to_string(total) + "/" + std::to_string(total) + " points");
        err_ << "\n";
    }

private:
    void draw(double fraction, const std::string& text) {
        constexpr int kWidth = 40;
        // Truncates, so the bar is full at a fraction of 1 and not before: 0.25 gives 10 '#' and
        // 30 '.', and 0.99 gives 39 '#'.
        const int filled = static_cast<int>(kWidth * fraction);
        std::string bar(filled, '#');
        bar += std::string(kWidth - filled, '.');
        err_ << "\r[" << bar << "] " << static_cast<int>(100 * fraction) << "%  " << text << std::flush;
    }
    using clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    std::ostream& err_;
    size_t input_bytes_;
    clock::time_point start_;
};

}  // namespace

// Header problems are thrown before anything is written to out. Later, a bad row does not stop the
// run, but a UsageError from the reader does, as reader.next is called outside the try block of
// the row loop.
BatchSummary run_batch(const BatchOptions& options, std::istream& in, Sink& out, std::ostream& err,
                       const char* input_name) {
    const Routine r = options.routine;
    LineReader reader(in, input_name);
    const size_t input_bytes = input_size(in);
    std::string line;
    std::vector<std::string> header;
    char delimiter = ',';
    while (reader.next(line)) {
        if (skipped(line)) continue;
        delimiter = detect_delimiter(line);
        try {
            header = split_csv(line, delimiter);
        } catch (const UsageError& e) {
            throw UsageError(std::string(input_name) + " line " + std::to_string(reader.line_no()) + ": " + e.what());
        }
        break;
    }
    if (header.empty())
        throw UsageError(std::string(input_name) + ": no header row (expected e.g. 'T,P' for state)");

    std::vector<Column> kinds;
    std::vector<std::string> units;  // a column's unit from its header, for cells without one
    bool has_components = false, has_composition = false;
    for (size_t i = 0; i < header.size(); ++i) {
        const Column kind = classify(header[i]);
        // The first test catches equal names, also among columns that are not parsed. The second
        // catches different spellings of one input, such as "T" and "temperature" or "P [bar]" and
        // "P [atm]"; without it the later column would silently overwrite the earlier one in each
        // row.
        for (size_t j = 0; j < i; ++j) {
            if (lower_trim(header[j]) == lower_trim(header[i]))
                throw UsageError(std::string(input_name) + ": the header names the column " + shown(header[i]) +
                                 " twice (columns " + std::to_string(j + 1) + " and " + std::to_string(i + 1) + ")");
            if (kind != Column::Other && kinds[j] == kind)
                throw UsageError(std::string(input_name) + ": columns " + std::to_string(j + 1) + " and " +
                                 std::to_string(i + 1) + " (" + shown(header[j]) + ", " + shown(header[i]) +
                                 ") give the same input");
        }
        kinds.push_back(kind);
        units.push_back(kind == Column::Other || kind == Column::Composition ? "" : header_unit(header[i]));
        has_components |= kind == Column::N2 || kind == Column::Ar || kind == Column::O2;
        has_composition |= kind == Column::Composition;
    }
    auto has = [&](Column c) {
        for (Column k : kinds)
            if (k == c) return true;
        return false;
    };
    for (Column c : required_columns(r))
        if (!has(c)) {
            std::string seen;
            for (const std::string& h : header) seen += (seen.empty() ? "" : ", ") + shown(h);
            throw UsageError(std::string(input_name) + ": the header names no column " + column_name(c) +
                             " (needed by " + info(r).name + "; the header's columns: " + seen +
                             "; cells are separated by commas, or by semicolons)");
        }
    if (has_components && has_composition)
        throw UsageError(std::string(input_name) + ": composition given twice (a composition column and N2/Ar/O2 columns)");
    const bool rows_give_composition = has_components || has_composition;
    if (rows_give_composition && options.composition_given)
        throw UsageError("composition given twice: by --z and by columns of " + std::string(input_name));
    // Parsed once here and copied into each point, where composition columns then overwrite it.
    const Composition fixed = options.composition ? *options.composition : parse_composition("air");
    if (info(r).has_L && !options.L_given && !has(Column::L))
        throw UsageError("give --bubble or --dew, or a column L (1 bubble point, 0 dew point)");

    std::vector<std::string> out_header;
    const std::vector<std::string> result_header = csv_result_header(options.display);
    for (const std::string& h : header) {
        // An input column whose name equals a result column's name without its unit gets the
        // prefix "input_", so the two can be told apart in the output.
        bool clash = false;
        for (const std::string& k : result_header) clash |= lower_trim(h) == lower_trim(header_name(k));
        out_header.push_back(clash ? "input_" + h : h);
    }
    out_header.insert(out_header.end(), result_header.begin(), result_header.end());
    out.write(csv_join(out_header, false) + '\n');

    // A cell as its parser reads it: the column's unit added to a bare
    // number, a decimal comma made a point in a semicolon-separated file.
    auto cell = [&](const std::string& text, size_t column) {
        std::string t = text;
        // The apostrophe that the CSV writer puts before a cell such as
        // -190C, so that a spreadsheet shows it as text: a file this program
        // wrote reads back as its input.
        if (t.size() > 1 && t[0] == '\'' && std::strchr("=+-@\t\r", t[1]) != nullptr) t.erase(0, 1);
        // "80,5" becomes "80.5". A cell that already has a point or holds several commas is left
        // as it is for the parser to judge, and compositions are skipped because their commas may
        // separate parts.
        if (delimiter == ';' && kinds[column] != Column::Composition && t.find(',') != std::string::npos &&
            t.find('.') == std::string::npos && std::count(t.begin(), t.end(), ',') == 1)
            t[t.find(',')] = '.';
        // The unit is added when nothing but blanks follows the number. Under "P [bar]" the cell
        // "5" is read as "5 bar", while "5 atm" keeps its own unit.
        if (!units[column].empty()) {
            size_t a = 0;
            while (a < t.size() && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
            const std::string rest = t.substr(a);
            const size_t n = decimal_prefix(rest);
            if (n > 0 && lower_trim(rest.substr(n)).empty()) t = rest.substr(0, n) + " " + units[column];
        }
        return t;
    };

    // 1 forces the bar on, -1 shows it when standard error is a terminal, and other values turn it
    // off.
    const bool bar = options.progress == 1 || (options.progress == -1 && isatty(STDERR_FILENO));
    ProgressBar progress(bar, err, input_bytes);
    BatchSummary summary;
    std::vector<Point> points;
    std::vector<std::string> prefixes;  // the input cells of each point, as CSV
    std::vector<std::string> problems;  // why a row could not be read, else empty
    std::string text;
    bool more = true;
    while (more) {
        // One chunk: read, compute, write.
        points.clear();
        prefixes.clear();
        problems.clear();
        size_t chunk_bytes = 0;
        // Two limits, so that long rows fill a chunk as well as many short ones. The byte limit is
        // tested before a line is read, so a chunk can exceed it by part of one line.
        while (points.size() < kBatchChunkPoints && chunk_bytes < kBatchChunkBytes) {
            if (!reader.next(line)) {
                more = false;
                break;
            }
            if (skipped(line)) continue;
            const size_t line_no = reader.line_no();
            const std::string where = "line " + std::to_string(line_no);
            std::vector<std::string> row;
            std::string problem;
            Point p;
            // Options give the starting values, and the row's cells replace them below.
            p.L = options.L;
            p.newton = options.newton;
            p.model = options.model;
            p.z = fixed.z;
            try {
                row = split_csv(line, delimiter);
                // Must come before the loop, which uses the cell index for kinds and units as
                // well.
                if (row.size() != header.size())
                    throw UsageError(std::to_string(row.size()) + " cells, the header has " +
                                     std::to_string(header.size()));
                // Held here until all cells are read: converting a value per mass needs the molar
                // mass, and the composition columns may stand to the right of h or s.
                Specific h, s;
                double sum = 0.0;
                for (size_t i = 0; i < row.size(); ++i) {
                    const std::string c = cell(row[i], i);
                    switch (kinds[i]) {
                        case Column::T: p.T = parse_temperature(c); break;
                        case Column::P: p.P = parse_pressure(c); break;
                        case Column::h: h = parse_enthalpy(c); break;
                        case Column::s: s = parse_entropy(c); break;
                        case Column::q: p.q = parse_fraction(c); break;
                        case Column::rho: p.rho = parse_density(c); break;
                        // Zero means the dew point; any other number counts as 1, the bubble
                        // point.
                        case Column::L: p.L = parse_number(c, "L") == 0.0 ? 0.0 : 1.0; break;
                        case Column::Composition: p.z = parse_composition(row[i]).z; break;
                        case Column::N2: p.z[0] = parse_number(c, "N2 mole fraction"); break;
                        case Column::Ar: p.z[1] = parse_number(c, "Ar mole fraction"); break;
                        case Column::O2: p.z[2] = parse_number(c, "O2 mole fraction"); break;
                        case Column::Other: break;
                    }
                }
                if (has_components) {
                    for (double v : p.z) {
                        if (v < 0.0 || v > 1.0) throw UsageError("a mole fraction is outside 0..1");
                        sum += v;
                    }
                    // Leaves room for rounded fractions: 0.78, 0.01 and 0.21 add up to 1 and pass,
                    // while 0.78, 0.01 and 0.20 give 0.99 and the row is refused.
                    if (sum < 1.0 - 1.0e-4 || sum > 1.0 + 1.0e-4)
                        throw UsageError("the mole fractions add up to " + format_sig(sum, 6) + ", not 1");
                }
                if (h.per_mass || s.per_mass) {
                    const double M = molar_mass(p.z);
                    // Written as a negated comparison so that a NaN is refused too.
                    if (!(M > 0.0)) throw UsageError("no molar mass for the composition");
                    p.h = h.molar(M);
                    p.s = s.molar(M);
                } else {
                    p.h = h.value;
                    p.s = s.value;
                }
                // These are the routines that take T as an input; for the others there is no given
                // temperature to check.
                if (p.model == VORN_MODEL_LEGACY && (r == Routine::State || r == Routine::Trho ||
                                                      r == Routine::Psat || r == Routine::TQ))
                    check_temperature_window(p.T, "temperature");
            } catch (const UsageError& e) {
                problem = where + ": " + e.what();
                // When splitting itself failed there are no cells, so the raw line goes into the
                // first one and the user can still find the row.
                if (row.empty()) row = {line};
            }
            // Pads a short row and cuts a long one to the header's width, so the result cells
            // after it stay under their own headers.
            row.resize(header.size());
            if (!problem.empty())
                for (std::string& c : row) c = safe_cell(c);
            // A bad row is pushed as well, with its half-filled point, to keep the three vectors
            // at the same length.
            points.push_back(p);
            problems.push_back(problem);
            prefixes.push_back(csv_join(row, true));
            chunk_bytes += line.size();
        }
        if (points.empty()) break;
        // Rows that could not be read are not computed.
        std::vector<Point> good;
        for (size_t i = 0; i < points.size(); ++i)
            if (problems[i].empty()) good.push_back(points[i]);
        const std::vector<Result> results = compute_batch(r, good, options.threads);
        text.clear();
        // Indexes results, which has entries for the good rows alone, so it moves on just for rows
        // without a problem. This relies on compute_batch returning one result per point in the
        // order given. With rows good, bad, good, the third row takes results[1].
        size_t next = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            text += prefixes[i];
            text += ',';
            if (!problems[i].empty()) {
                // The status and the message fall under the first two result columns; resize
                // leaves the remaining ones empty, so the row has as many cells as the header.
                std::vector<std::string> cells = {std::to_string(kBadRowStatus), problems[i]};
                cells.resize(result_header.size());
                text += csv_join(cells, true);
                if (summary.bad_rows++ == 0) summary.first_problem = std::string(input_name) + " " + problems[i];
            } else {
                const Result& res = results[next++];
                text += csv_join(csv_result_cells(r, res, options.display), true);
                if (!res.ok) ++summary.failed;
                // Counted apart from failures, so one row can add to both.
                if (warnings_of(res)) ++summary.flagged;
            }
            text += '\n';
        }
        out.write(text);
        // Includes the bad rows, which is why it is the number of data rows read and not of points
        // computed.
        summary.points += points.size();
        progress.update(summary.points, reader.bytes());
    }
    out.finish();
    progress.finish(summary.points);
    return summary;
}

}  // namespace vorn::cli
