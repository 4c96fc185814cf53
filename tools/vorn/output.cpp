/*
 * Turns a request and its computed record into a table, an ordered JSON object or CSV cells. All
 * three walk kFields, skip what is_written rejects and take the number from shown_value, so they
 * agree on value and unit. The table rounds to seven significant digits, JSON stores the double
 * and CSV goes through format_exact. The CSV header and row come from separate functions whose
 * cells must match one for one before csv_join makes a line of either.
 */
#include "output.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fields.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

std::string with_unit(double si, Quantity q, UnitSystem units) {
    const Unit u = unit_of(q, units);
    return format_sig(to_display(si, q, units), 7) + " " + u.text;
}

}  // namespace

// Width of a UTF-8 string in terminal columns (one per code point).
size_t columns(const std::string& s) {
    size_t n = 0;
    // Continuation bytes look like 10xxxxxx and are not counted: "é" is the two bytes C3 A9, of
    // which only C3 adds to n.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string pad_right(const std::string& s, size_t width) {
    const size_t w = columns(s);
    // Tested first because width - w is unsigned and would wrap round to a huge count; text wider
    // than the column is returned whole, not cut.
    return w >= width ? s : s + std::string(width - w, ' ');
}

std::string pad_left(const std::string& s, size_t width) {
    const size_t w = columns(s);
    return w >= width ? s : std::string(width - w, ' ') + s;
}

std::string describe_inputs(const Request& q, UnitSystem units) {
    const Point& p = q.point;
    const std::string P = "P = " + with_unit(p.P, Quantity::Pressure, units);
    const std::string T = "T = " + with_unit(p.T, Quantity::Temperature, units);
    const char* kind = p.L == 0.0 ? "dew point" : "bubble point";
    switch (q.routine) {
        case Routine::State: return T + ", " + P;
        case Routine::PH: return P + ", h = " + with_unit(p.h, Quantity::MolarEnthalpy, units);
        case Routine::PS: return P + ", s = " + with_unit(p.s, Quantity::MolarEntropy, units);
        case Routine::Tsat: return std::string(kind) + " at " + P;
        case Routine::Psat: return std::string(kind) + " at " + T;
        case Routine::Bubble: return "bubble point at " + P + " (K-value model)";
        case Routine::Dew: return "dew point at " + P + " (K-value model)";
        case Routine::PQ: return "vapour fraction q = " + format_sig(p.q, 10) + " at " + P;
        case Routine::TQ: return "vapour fraction q = " + format_sig(p.q, 10) + " at " + T;
        case Routine::Trho: return T + ", rho = " + format_sig(p.rho, 10) + " mol/m3";
    }
    return "";
}

std::string render_table(const Request& q, const Result& r, const Display& d) {
    const UnitSystem units = d.system;
    const std::string name = routine_name(q.routine, q.point);
    std::string out;
    out += name + "  " + describe(q.composition) + "\n";
    out += std::string(columns(name), ' ') + "  " + describe_inputs(q, units) + "\n";
    out += "status " + std::to_string(r.status) + ": " + status_text(r.status) + "\n";
    for (const std::string& w : warning_lines(warnings_of(r))) out += "warning: " + w + "\n";
    for (Group g : {Group::State, Group::Liquid, Group::Vapour, Group::Mixture}) {
        // The rows are gathered before the heading, so a group with no written field leaves
        // neither heading nor blank line.
        std::string lines;
        for (const Field& f : kFields) {
            if (f.group != g || !is_written(f, r.rec.data(), info(q.routine).both_blocks)) continue;
            const Unit u = shown_unit(f, d);
            const double v = shown_value(f, r.rec.data(), d);
            lines += "  " + pad_right(shown_label(f, d), 36) + pad_left(format_sig(v, 7), 14) + "  " + u.text +
                     (is_recommended(f, q.point.model) ? "  (recommended)" : "") + "\n";
        }
        if (lines.empty()) continue;
        // is_recommended marks rows by model, so the note that explains the mark must depend on
        // the model too. State and Mixture get no note.
        if ((g == Group::Liquid || g == Group::Vapour) && q.point.model != VORN_MODEL_LEGACY)
            lines += "  (recommended: the reference model's own transport, in the corresponding-states fields)\n";
        else if (g == Group::Liquid || g == Group::Vapour)
            lines += std::string("  (recommended: the transport method of the validation report for the ") +
                     (g == Group::Liquid ? "liquid, kinetic theory" : "vapour, corresponding states") + ")\n";
        out += "\n";
        out += group_title(g);
        // The exact compares pick out a phase block that is filled although the record holds none
        // of that phase, as the liquid at a dew point.
        if (g == Group::Liquid && r.rec[VORN_FIELD_LIQUID_FRACTION] == 0.0)
            out += " (incipient)";
        if (g == Group::Vapour && r.rec[VORN_FIELD_LIQUID_FRACTION] == 1.0)
            out += " (incipient)";
        out += "\n" + lines;
    }
    return out;
}

nlohmann::ordered_json composition_json(const Composition& c) {
    nlohmann::ordered_json comp;
    if (!c.name.empty()) comp["name"] = c.name;
    comp["N2"] = c.z[0];
    comp["Ar"] = c.z[1];
    comp["O2"] = c.z[2];
    return comp;
}

nlohmann::ordered_json to_json(const Request& q, const Result& r, const Display& d) {
    const UnitSystem units = d.system;
    using nlohmann::ordered_json;
    ordered_json j;
    j["routine"] = routine_name(q.routine, q.point);
    j["composition"] = composition_json(q.composition);
    ordered_json in;
    const Point& p = q.point;
    // Inputs are given as stored, in SI, whatever d asks for; only the fields further down follow
    // the display units.
    switch (q.routine) {
        case Routine::State: in["P"] = p.P; in["T"] = p.T; break;
        case Routine::PH: in["P"] = p.P; in["h"] = p.h; break;
        case Routine::PS: in["P"] = p.P; in["s"] = p.s; break;
        case Routine::Tsat: in["P"] = p.P; in["L"] = p.L; break;
        case Routine::Psat: in["T"] = p.T; in["L"] = p.L; break;
        case Routine::Bubble:
        case Routine::Dew: in["P"] = p.P; break;
        case Routine::PQ: in["P"] = p.P; in["q"] = p.q; break;
        case Routine::TQ: in["T"] = p.T; in["q"] = p.q; break;
        case Routine::Trho: in["T"] = p.T; in["rho"] = p.rho; break;
    }
    j["inputs"] = in;  // SI: Pa, K, J/mol, J/(mol K)
    ordered_json in_units = ordered_json::object();
    for (auto it = in.begin(); it != in.end(); ++it) {
        const std::string k = it.key();
        // This q hides the request inside the loop. A key added to the switch above needs its
        // quantity here too, or it is taken as dimensionless.
        const Quantity q = k == "P"   ? Quantity::Pressure
                           : k == "T" ? Quantity::Temperature
                           : k == "h" ? Quantity::MolarEnthalpy
                           : k == "s" ? Quantity::MolarEntropy
                                      : Quantity::Dimensionless;
        in_units[k] = k == "rho" ? "mol/m3" : unit_of(q, UnitSystem::SI).ascii;
    }
    j["input_units"] = in_units;
    j["status"] = r.status;
    j["status_message"] = status_text(r.status);
    j["warnings"] = warning_names(warnings_of(r));
    j["unit_system"] = units == UnitSystem::SI ? "SI" : "engineering";
    j["basis"] = d.basis == Basis::Mass ? "mass" : "molar";
    // These start as objects so that a failed point prints {} for each; a default-constructed
    // value would print null.
    ordered_json unit_names = ordered_json::object();
    ordered_json labels = ordered_json::object();  // the table's names of the fields, within their group
    ordered_json fields = ordered_json::object();
    if (r.ok) {
        for (const Field& f : kFields) {
            if (!is_written(f, r.rec.data(), info(q.routine).both_blocks)) continue;
            const double v = shown_value(f, r.rec.data(), d);
            // JSON has no notation for NaN or infinity. A null therefore means the field was
            // written but is not finite, while a missing key means it was not written or the point
            // failed.
            if (std::isfinite(v))
                fields[f.key] = v;
            else
                fields[f.key] = nullptr;
            unit_names[f.key] = shown_unit(f, d).ascii;
            labels[f.key] = shown_label(f, d);
        }
    }
    j["units"] = unit_names;
    j["labels"] = labels;
    j["fields"] = fields;
    // per phase shown, the transport value to use (the validation report's
    // better method): {"liquid_viscosity": "liquid_viscosity_kt", ...}
    ordered_json recommended = ordered_json::object();
    // Looking the key up in fields ties the advice to what was output: a phase that was not
    // written has no entry, and a failed point gives {}.
    for (const TransportAdvice& a : kTransportAdvice)
        if (fields.contains(recommended_key(a, p.model))) recommended[a.property] = recommended_key(a, p.model);
    j["recommended_transport"] = recommended;
    return j;
}

std::vector<std::string> csv_result_header(const Display& d) {
    // With 44 fields this makes 2 + 44 + 1 = 47 cells; csv_result_cells must keep the same count
    // and order.
    std::vector<std::string> h = {"status", "status_message"};
    for (const Field& f : kFields) h.push_back(column_title(f, d));
    h.push_back("warnings");
    return h;
}

std::vector<std::string> csv_result_cells(Routine routine, const Result& r, const Display& d) {
    std::vector<std::string> c = {std::to_string(r.status), status_text(r.status)};
    const bool both = info(routine).both_blocks;
    for (const Field& f : kFields) {
        if (!r.ok || !is_written(f, r.rec.data(), both)) {
            // An empty cell keeps later values under their headers. A failed point has 44 of them
            // between its message and its warnings.
            c.emplace_back();
            continue;
        }
        c.push_back(format_exact(shown_value(f, r.rec.data(), d)));
    }
    c.push_back(warning_cell(warnings_of(r)));
    return c;
}

namespace {

// A decimal number as format_exact writes it or a user might type it
// ("-190", "1.5e-3", "NaN", "inf"); units or anything else make it text.
bool is_number(const std::string& s) {
    if (s == "NaN" || s == "inf" || s == "-inf") return true;
    // The empty test is needed because a prefix of length 0 would equal the size of an empty
    // string.
    return !s.empty() && decimal_prefix(s) == s.size();
}

}  // namespace

std::string csv_join(const std::vector<std::string>& cells, bool quote_text) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) line += ',';
        const std::string& s = cells[i];
        // This comes before the formula test so that -190 stays a plain number although it starts
        // with a minus sign. Numbers are not quoted even with quote_text.
        if (s.empty() || is_number(s)) {
            line += s;
            continue;
        }
        // strchr also finds the terminating zero of its list, so a cell starting with a zero byte
        // has to be ruled out first.
        const bool formula = s[0] != '\0' && std::strchr("=+-@\t\r", s[0]) != nullptr;
        const bool quote = quote_text || s.find_first_of(",\"\r\n") != std::string::npos;
        if (quote) line += '"';
        // The apostrophe goes inside the quotes: =1+2 with quote_text becomes "'=1+2".
        if (formula) line += '\'';
        for (char ch : s) {
            // A quote in the text is doubled, a"b becoming "a""b"; the test above has already made
            // sure such a cell is quoted.
            if (ch == '"') line += '"';
            line += ch;
        }
        if (quote) line += '"';
    }
    return line;
}

}  // namespace vorn::cli
