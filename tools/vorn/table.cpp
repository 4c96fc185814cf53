/*
 * Turns the text value lists of a routine's inputs into a grid of points, computes them in one
 * batch and formats the results as aligned text, CSV or JSON. One reader, read_axis, serves two
 * passes: axis_count adds up the sizes and refuses too many, then parse_axis builds the values, so
 * a grid is known to fit before memory is taken for it. make_table resolves the field names first,
 * then lays out the points, calls compute_batch, and gathers flags and counts before it branches
 * on the format. Points, results and flags are matched by index, so their order must stay the same
 * throughout.
 */
#include "table.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fields.h"
#include "output.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

// Empty pieces are kept: "1bar,,5bar" gives three parts and an empty string gives one empty part.
// The result therefore has at least one element, and read_axis can tell a range from a value by
// the count alone.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an Input is added.
Quantity quantity_of(Input i) {
    switch (i) {
        case Input::T: return Quantity::Temperature;
        case Input::P: return Quantity::Pressure;
        case Input::h: return Quantity::MolarEnthalpy;
        case Input::s: return Quantity::MolarEntropy;
        case Input::q: return Quantity::Dimensionless;
        case Input::rho: return Quantity::Dimensionless;  // no table takes a density
    }
    return Quantity::Dimensionless;
}

// One value of an input in SI (molar).
double parse_value(const std::string& text, Input input, double molar_mass) {
    // Only enthalpy and entropy use molar_mass, because they may be typed per kilogram. A vapour
    // fraction must be let through here even outside 0..1, since read_axis parses the probe values
    // 1 and 2 for each kind of input.
    switch (input) {
        case Input::T: return parse_temperature(text);
        case Input::P: return parse_pressure(text);
        case Input::h: return parse_enthalpy(text).molar(molar_mass);
        case Input::s: return parse_entropy(text).molar(molar_mass);
        case Input::q: return parse_number(text, "vapour fraction q");  // checked for 0..1 on the axis
        case Input::rho: return parse_density(text);
    }
    return 0.0;
}

// The unit text after the number ("-190C" -> "C").
std::string unit_part(const std::string& text) {
    // An empty result means that no unit was typed, which read_axis takes as the signal to borrow
    // the unit of the range's start.
    const std::string t = trim(text);
    return trim(t.substr(decimal_prefix(t)));
}

// The flags of a row: why it failed, or what the library says of it.
std::vector<std::string> flags_of(Routine, const Result& res) {
    // A failed result returns early with a single flag, so its record is not asked for warnings. A
    // result can be ok and still carry a status other than VORN_OK, which then becomes a flag.
    // make_table counts an ok row as flagged when this list is not empty, so whatever is pushed
    // here also changes the summary.
    std::vector<std::string> f;
    if (!res.ok) {
        f.push_back("failed: status " + std::to_string(res.status) + " (" + status_text(res.status) + ")");
        return f;
    }
    if (res.status != VORN_OK) f.push_back("status " + std::to_string(res.status) + " (" + status_text(res.status) + ")");
    for (const std::string& name : warning_names(warnings_of(res))) f.push_back(name);
    return f;
}

// The separator goes before each element except the first, so an empty list gives an empty string,
// on which the text table leaves out the flags.
std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

}  // namespace

namespace {

// Reads an axis item by item: `each(start, step, n)` for a range of n + 1
// values start + k step (a single value: n = 0).
template <class Each>
void read_axis(const std::string& spec, Input input, double molar_mass, Each&& each) {
    const std::string what = std::string("--") + input_name(input);
    // split returns one empty part for a blank list, so without this test the value parser would
    // report the error without naming the option.
    if (trim(spec).empty()) throw UsageError(what + " is empty (give values such as 1bar,5bar or a range 70:300:10)");
    for (const std::string& raw : split(spec, ',')) {
        const std::string item = trim(raw);
        const std::vector<std::string> r = split(item, ':');
        // With step and n both 0, axis_count adds one value and parse_axis runs its loop once,
        // giving a + 0 x 0 = a.
        if (r.size() == 1) {
            each(parse_value(item, input, molar_mass), 0.0, 0.0);
            continue;
        }
        if (r.size() != 3)
            throw UsageError(what + " " + shown(item) + ": a range is start:end:step, e.g. 70:300:10");
        // Both bounds are read with their own units. The end does not borrow the start's unit; the
        // step alone does.
        const double a = parse_value(r[0], input, molar_mass);
        const double b = parse_value(r[1], input, molar_mass);
        // The step as a difference: its unit (or the start's), scaled.
        std::string step_text = trim(r[2]);
        // For "-190C:-150C:5" the step text becomes "5 C". When the start has no unit either, just
        // a space is added and the unit stays empty, so the parser's default unit applies.
        if (unit_part(step_text).empty()) step_text += " " + unit_part(r[0]);
        const std::string number = step_text.substr(0, decimal_prefix(step_text));
        if (number.empty()) throw UsageError(what + " " + shown(item) + ": the step " + shown(r[2]) + " is not a number");
        const std::string unit = unit_part(step_text);
        // Temperature scales have an offset, so reading "5 C" directly would give 278.15 K. The
        // difference of two readings cancels it: 2 C less 1 C is 275.15 - 274.15 = 1 K per unit,
        // and the step becomes 5 K.
        const double per_unit = parse_value("2 " + unit, input, molar_mass) - parse_value("1 " + unit, input, molar_mass);
        const double step = std::strtod(number.c_str(), nullptr) * per_unit;
        // Written as a negation so that NaN is refused too. A zero step would otherwise be a
        // division by zero below.
        if (!(step > 0.0) || !std::isfinite(step))
            throw UsageError(what + " " + shown(item) + ": the step must be positive");
        // An end equal to the start passes and gives one value.
        if (!(b >= a)) throw UsageError(what + " " + shown(item) + ": the end lies below the start");
        // The slack keeps the end in the range when the division falls just short. For 0:0.3:0.1
        // the quotient is 2.9999999999999996, which floor alone would cut to 2; with the slack n
        // is 3, giving four values.
        const double n = std::floor((b - a) / step * (1.0 + 1e-12) + 1e-9);
        // Compared as a double, before axis_count converts n to size_t, because a tiny step can
        // give an n that no integer type holds.
        if (n + 1.0 > static_cast<double>(kMaxTablePoints))
            throw UsageError(what + " " + shown(item) + ": more than " + std::to_string(kMaxTablePoints) + " values");
        each(a, step, n);
    }
}

}  // namespace

// The limit is tested after each item, so reading stops at the first one that passes it. An item
// adds at most kMaxTablePoints, so total stays within twice the limit and cannot wrap around,
// however long the list is.
size_t axis_count(const std::string& spec, Input input, double molar_mass) {
    size_t total = 0;
    read_axis(spec, input, molar_mass, [&](double, double, double n) {
        total += static_cast<size_t>(n) + 1;
        if (total > kMaxTablePoints)
            throw UsageError(std::string("--") + input_name(input) + " " + shown(spec) + ": more than " +
                             std::to_string(kMaxTablePoints) + " values in all");
    });
    return total;
}

std::vector<double> parse_axis(const std::string& spec, Input input, double molar_mass) {
    std::vector<double> values;
    values.reserve(axis_count(spec, input, molar_mass));  // counted (and bounded) before anything is built
    read_axis(spec, input, molar_mass, [&](double a, double step, double n) {
        // Each value is computed from the start instead of by repeated addition, so rounding
        // errors do not build up along a long range. The last value can still differ from the
        // typed end in its final digit.
        for (double k = 0.0; k <= n; k += 1.0) values.push_back(a + k * step);
    });
    // Checked on the finished values, so a range that starts inside is caught where it leaves:
    // 0:2:0.5 is refused at 1.5. The negated test refuses NaN as well.
    if (input == Input::q)
        for (double v : values)
            if (!(v >= 0.0 && v <= 1.0))
                throw UsageError(std::string("--") + input_name(input) + " " + shown(spec) + ": a vapour fraction " +
                                 format_sig(v, 10) + " lies outside 0..1");
    return values;
}

std::vector<std::string> default_table_fields(TableFormat format) {
    if (format != TableFormat::Text) {
        std::vector<std::string> all;
        for (const Field& f : kFields) all.push_back(f.key);
        return all;
    }
    return {"pressure", "temperature", "vapour_fraction", "mixture_enthalpy", "mixture_entropy",
            "mixture_mass_density"};
}

// o.outer must be a valid index into the routine's inputs: it heads the order list and later
// selects the axis that separates the groups. The summary is assigned after the batch returns, so
// a UsageError thrown before that leaves the caller's copy untouched.
std::string make_table(const TableOptions& o, TableSummary& summary) {
    const RoutineInfo& ri = info(o.routine);
    const int n_in = ri.input_count;
    if (static_cast<int>(o.specs.size()) != n_in) throw UsageError("the table needs a value list for each input");
    const Display& d = o.display;

    // The fields as columns.
    std::vector<const Field*> fields;
    for (const std::string& key : o.fields.empty() ? default_table_fields(o.format) : o.fields) {
        // The text table's default leaves out the fields that repeat an input.
        bool repeats = false;
        for (int i = 0; i < n_in; ++i)
            repeats |= (key == "pressure" && ri.inputs[i] == Input::P) || (key == "temperature" && ri.inputs[i] == Input::T);
        // A default text table over T and P thus drops two of its six fields, while one over P
        // alone keeps the temperature. Fields requested by name are kept even if they repeat an
        // input.
        if (o.fields.empty() && o.format == TableFormat::Text && repeats) continue;
        const Field* f = find_field(key.c_str());
        if (!f) {
            std::string known;
            for (const Field& k : kFields) known += (known.empty() ? "" : ", ") + std::string(k.key);
            throw UsageError("unknown field " + shown(key) + " (the record's fields: " + known + ")");
        }
        fields.push_back(f);
    }

    // The grid: the outer input varies slowest.
    const double M = molar_mass(o.composition.z);
    // The grid's size is counted before any axis is built.
    size_t total = 1;
    // Testing after each factor keeps the product small: total is at most a million before it is
    // multiplied by another count of at most a million.
    for (int i = 0; i < n_in; ++i) {
        total *= axis_count(o.specs[i], ri.inputs[i], M);
        if (total > kMaxTablePoints)
            throw UsageError("the table has more than " + std::to_string(kMaxTablePoints) + " points");
    }
    std::vector<std::vector<double>> axes;
    for (int i = 0; i < n_in; ++i) axes.push_back(parse_axis(o.specs[i], ri.inputs[i], M));
    std::vector<int> order;  // inputs from slowest to fastest
    order.push_back(o.outer);
    for (int i = 0; i < n_in; ++i)
        if (i != o.outer) order.push_back(i);
    std::vector<Point> points;
    points.reserve(total);
    std::vector<size_t> idx(n_in, 0);
    for (size_t k = 0; k < total; ++k) {
        // Reads k as a number with mixed digits, the fastest input being the last digit. With axes
        // of 2 and 3 values and the first input outermost, k = 4 gives 4 % 3 = 1 for the second
        // input, then 4 / 3 = 1 for the first.
        size_t rest = k;
        for (int j = n_in - 1; j >= 0; --j) {
            const int i = order[j];
            idx[i] = rest % axes[i].size();
            rest /= axes[i].size();
        }
        Point p;
        p.z = o.composition.z;
        p.L = o.L;
        p.newton = o.newton;
        p.model = o.model;
        for (int i = 0; i < n_in; ++i) input_of(p, ri.inputs[i]) = axes[i][idx[i]];
        points.push_back(p);
    }
    const std::vector<Result> results = compute_batch(o.routine, points, o.threads);
    summary = TableSummary{};
    summary.points = points.size();

    // The inputs as shown, with their units.
    auto input_shown = [&](const Point& p, Input in) {
        return to_display(input_of(p, in), quantity_of(in), d, M);
    };
    auto input_unit = [&](Input in) { return unit_of(quantity_of(in), d); };
    std::vector<std::vector<std::string>> flags(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        flags[k] = flags_of(o.routine, results[k]);
        // A failed row also has a flag, but is counted as failed alone, so the two counts do not
        // overlap.
        if (!results[k].ok)
            ++summary.failed;
        else if (!flags[k].empty())
            ++summary.flagged;
    }
    Point named;  // the routine's name: the Newton routine's for --method newton
    named.newton = o.newton;
    named.model = o.model;
    // r.ok is tested first, so the record of a failed point is not examined for written fields.
    auto written = [&](const Field* f, const Result& r) {
        return r.ok && is_written(*f, r.rec.data(), ri.both_blocks);
    };

    if (o.format == TableFormat::JSON) {
        using nlohmann::ordered_json;
        // ordered_json keeps keys in the order of insertion; the plain json type would sort them
        // by name.
        ordered_json j;
        j["routine"] = routine_name(o.routine, named);
        j["composition"] = composition_json(o.composition);
        if (ri.has_L) j["L"] = o.L;
        j["unit_system"] = d.system == UnitSystem::SI ? "SI" : "engineering";
        j["basis"] = d.basis == Basis::Mass ? "mass" : "molar";
        ordered_json units = ordered_json::object();
        for (int i = 0; i < n_in; ++i) units[input_name(ri.inputs[i])] = input_unit(ri.inputs[i]).ascii;
        ordered_json labels = ordered_json::object();  // the fields' names, within their group
        for (const Field* f : fields) {
            units[f->key] = shown_unit(*f, d).ascii;
            labels[f->key] = shown_label(*f, d);
        }
        j["units"] = units;
        j["labels"] = labels;
        ordered_json rows = ordered_json::array();
        for (size_t k = 0; k < points.size(); ++k) {
            ordered_json row;
            for (int i = 0; i < n_in; ++i) row[input_name(ri.inputs[i])] = input_shown(points[k], ri.inputs[i]);
            row["status"] = results[k].status;
            row["ok"] = results[k].ok;
            row["flags"] = flags[k];
            ordered_json fj = ordered_json::object();
            for (const Field* f : fields) {
                // A field that was not written is left out of the row, so a failed point has an
                // empty "fields" object.
                if (!written(f, results[k])) continue;
                const double v = shown_value(*f, results[k].rec.data(), d);
                // JSON has no NaN or infinity. The null marks a field that was written but is not
                // finite, as distinct from one left out.
                fj[f->key] = std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr);
            }
            row["fields"] = fj;
            rows.push_back(row);
        }
        j["rows"] = rows;
        return j.dump(2) + "\n";
    }

    if (o.format == TableFormat::CSV) {
        std::vector<std::string> header;
        for (int i = 0; i < n_in; ++i)
            header.push_back(std::string(input_name(ri.inputs[i])) + " [" + input_unit(ri.inputs[i]).ascii + "]");
        header.insert(header.end(), {"status", "status_message", "flags"});
        for (const Field* f : fields) header.push_back(column_title(*f, d));
        std::string text = csv_join(header, false) + "\n";
        for (size_t k = 0; k < points.size(); ++k) {
            std::vector<std::string> cells;
            for (int i = 0; i < n_in; ++i) cells.push_back(format_exact(input_shown(points[k], ri.inputs[i])));
            cells.push_back(std::to_string(results[k].status));
            cells.push_back(status_text(results[k].status));
            cells.push_back(join(flags[k], "; "));
            // An unwritten field still takes an empty cell, so the later columns stay under their
            // headings.
            for (const Field* f : fields)
                cells.push_back(written(f, results[k]) ? format_exact(shown_value(*f, results[k].rec.data(), d)) : "");
            text += csv_join(cells, true) + "\n";
        }
        return text;
    }

    // Text: a title, a header of names and units, aligned numbers, the flags last.
    std::vector<std::string> names, units;
    for (int i = 0; i < n_in; ++i) {
        names.push_back(input_name(ri.inputs[i]));
        units.push_back(input_unit(ri.inputs[i]).text);
    }
    for (const Field* f : fields) {
        names.push_back(f->key);
        units.push_back(shown_unit(*f, d).text);
    }
    std::vector<std::vector<std::string>> cells(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        for (int i = 0; i < n_in; ++i) cells[k].push_back(format_sig(input_shown(points[k], ri.inputs[i]), 7));
        for (const Field* f : fields)
            cells[k].push_back(written(f, results[k]) ? format_sig(shown_value(*f, results[k].rec.data(), d), 7) : "-");
    }
    // Widths cover names, units and cells, so the rows must be formatted in full before the first
    // line is put together.
    std::vector<size_t> width(names.size());
    for (size_t c = 0; c < names.size(); ++c) {
        width[c] = std::max(columns(names[c]), columns(units[c]));
        for (const auto& row : cells) width[c] = std::max(width[c], columns(row[c]));
    }
    std::string text = std::string(routine_name(o.routine, named)) + "  " + describe(o.composition);
    if (ri.has_L) text += o.L == 0.0 ? ", dew points" : ", bubble points";
    text += "  (" + std::to_string(points.size()) + " points)\n";
    auto line = [&](const std::vector<std::string>& v, const std::string& last) {
        std::string s;
        for (size_t c = 0; c < v.size(); ++c) s += (c ? "  " : "") + pad_left(v[c], width[c]);
        // The flags are not padded and are dropped when empty, so a row without flags has no
        // trailing blanks.
        return s + (last.empty() ? "" : "  " + last) + "\n";
    };
    text += line(names, "flags");
    text += line(units, "");
    for (size_t k = 0; k < points.size(); ++k) {
        // A new group starts where the outer input changes.
        if (k > 0 && n_in > 1 && input_of(points[k], ri.inputs[o.outer]) != input_of(points[k - 1], ri.inputs[o.outer]))
            text += "\n";
        text += line(cells[k], join(flags[k], "; "));
    }
    return text;
}

}  // namespace vorn::cli
