/*
 * Turns option values kept as typed text into checked requests, hands them to the calculation,
 * table and diagram code, and shapes the answers and notes. An Args is normally filled by
 * apply_params from the Param lists built here. point_command, table_request, batch_request and
 * diagram_plot then parse it, throwing UsageError at the first fault before anything is computed.
 * Point, table and batch share parse_display, model_option and newton_on_model, so units, basis,
 * model and method are settled by one set of rules. Notes travel apart from the body, so the
 * caller can send them elsewhere.
 */
#include "commands.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "diagram.h"
#include "files.h"
#include "output.h"
#include "vorn32.h"

namespace vorn::cli {
namespace {

// Whether the enthalpy or entropy given (a value, or the first of a list or
// range) is per kilogram.
bool given_per_mass(const Args& a) {
    // Cuts at the first comma or colon: "300,400" and "300:400:10" both leave "300", and a single
    // value stays whole.
    auto first = [](const std::string& spec) { return spec.substr(0, spec.find_first_of(",:")); };
    try {
        // The emptiness tests come first because an option not given is an empty string, which
        // must not reach the parsers. Entropy is read when the enthalpy is absent or molar.
        return (!a.h.empty() && parse_enthalpy(first(a.h)).per_mass) ||
               (!a.s.empty() && parse_entropy(first(a.s)).per_mass);
    } catch (const UsageError&) {
        return false;  // refused with its own message where it is read
    }
}

Display parse_display(const Args& a) {
    Display d;
    d.system = parse_unit_system(a.units);
    // The system is read first because parse_basis takes it along with the typed basis. The test
    // for values per kilogram comes after, so it can override the result, and it does so only when
    // --basis is empty.
    d.basis = parse_basis(a.basis, d.system);
    // Asked in kJ/kg, answered in kJ/kg: without --basis the output follows
    // the basis of the enthalpy or entropy given.
    if (a.basis.empty() && given_per_mass(a)) d.basis = Basis::Mass;
    return d;
}

// An enthalpy or entropy per kilogram as the molar value of composition z.
double molar_value(const Specific& v, const std::array<double, 3>& z, const char* what) {
    // A molar value passes through unchanged, so a composition without a usable molar mass is
    // refused only when the value is per kilogram.
    if (!v.per_mass) return v.value;
    const double M = molar_mass(z);
    // Written as a negated comparison so that a NaN mass is refused as well as zero and negative
    // ones.
    if (!(M > 0.0)) throw UsageError(std::string("no molar mass for the composition, so the ") + what +
                                     " per kilogram cannot be used");
    return v.molar(M);
}

// Whether the routine runs by Newton steps: --method as given, else the
// routine's default; newton is refused for a routine that has one method.
bool newton_method(const Args& a, const RoutineInfo& ri) {
    if (a.solver.empty()) return default_newton(ri.routine);
    // Any text other than "newton" counts as the legacy method here. Misspelt names are caught
    // earlier, by the choices that apply_params checks.
    if (a.solver != "newton") return false;
    if (has_method(ri.routine)) return true;
    throw UsageError(std::string("--method newton is for ph, ps, tsat and psat; ") + ri.command +
                     " has one method (" + ri.name + ")");
}

// The model --model asks for (VORN_MODEL_*), refused for a routine the model
// does not offer.
int model_option(const Args& a, const RoutineInfo& ri) {
    // Any text other than "reference" selects the legacy model, which every routine accepts, so
    // the test on the routine is needed for the reference model alone.
    if (a.model != "reference") return VORN_MODEL_LEGACY;
    if (!takes_model(ri.routine))
        throw UsageError(std::string("--model reference is for state, trho, tsat, psat, ph, ps, pq and tq; ") +
                         ri.command + " (" + ri.name + ") is on the legacy model only");
    return VORN_MODEL_REFERENCE;
}

// Whether a point runs the Newton routine: on the reference model always
// (the legacy searches TLVN, PLVN, THVN and TSVN are the legacy model's, so
// --method legacy is refused there), otherwise as --method says.
bool newton_on_model(const Args& a, const RoutineInfo& ri, int model) {
    // A routine with a single method goes through newton_method on either model, so an explicit
    // --method newton is still refused for it, while leaving --method out gives false.
    if (model != VORN_MODEL_REFERENCE || !has_method(ri.routine)) return newton_method(a, ri);
    if (a.solver == "legacy")
        throw UsageError(std::string("--method legacy runs ") + ri.name +
                         ", the legacy model's search; --model reference runs the reference model's own");
    return true;
}

void check_threads(int threads) {
    if (threads < 0) throw UsageError("--threads must be 0 (all cores) or more");
}

// Reads the options of one point into a Request. Options left empty keep the defaults of Point.
// The order of the reads decides which fault is reported when several values are bad.
Request make_request(Routine r, const Args& a) {
    Request q;
    q.routine = r;
    q.composition = parse_composition(a.z);
    Point& p = q.point;
    // Must be set before the enthalpy and entropy are read, since molar_value converts values per
    // kilogram with this composition.
    p.z = q.composition.z;
    if (!a.P.empty()) p.P = parse_pressure(a.P);
    if (!a.T.empty()) p.T = parse_temperature(a.T);
    if (!a.h.empty()) p.h = molar_value(parse_enthalpy(a.h), p.z, "enthalpy");
    if (!a.s.empty()) p.s = molar_value(parse_entropy(a.s), p.z, "entropy");
    if (!a.q.empty()) p.q = parse_fraction(a.q);
    if (!a.rho.empty()) p.rho = parse_density(a.rho);
    // Chosen before the temperature check below, which depends on it.
    p.model = model_option(a, info(r));
    // the reference model checks its own range (status 1 beyond it)
    if (p.model == VORN_MODEL_LEGACY && (r == Routine::State || r == Routine::Trho || r == Routine::Psat ||
                                          r == Routine::TQ))
        check_temperature_window(p.T, "temperature");
    if (info(r).has_L) {
        if (!a.bubble && !a.dew) throw UsageError("give --bubble or --dew");
        // L is 1 for a bubble point and 0 for a dew point. Were both flags set, dew would win, but
        // apply_params refuses that pair.
        p.L = a.dew ? 0.0 : 1.0;
    }
    // has_method is tested first, so a routine with one method gets false without --method being
    // looked at. table_request and batch_request call newton_on_model directly and therefore
    // refuse newton for such a routine.
    p.newton = has_method(r) && newton_on_model(a, info(r), p.model);
    return q;
}

// Reads the --method of the txy diagram, kept in Args::method. It is separate from the legacy or
// newton choice of the routines, which is kept in Args::solver.
SatMethod parse_method(const std::string& m) {
    if (m == "eos") return SatMethod::EOS;
    if (m == "kvalue") return SatMethod::KValue;
    throw UsageError("unknown method '" + m + "' (expected eos or kvalue)");
}

// --points of the diagrams: empty when not given.
constexpr int kMaxTxyPoints = 10000;
// Shared by the th, ph and ts diagrams.
constexpr int kMaxThPoints = 100000;
// Returns the default untested against the limits, so callers must pass one that lies within them.
int points_option(const std::string& given, int default_points, int low, int high) {
    if (given.empty()) return default_points;
    const double v = parse_number(given, "--points");
    // The range test is negated so that NaN fails it. The floor comparison then refuses fractions:
    // with limits 10 and 200, 50 passes and 50.5 does not. What remains is whole and within int
    // limits, so the cast below is exact.
    if (!(v >= low && v <= high) || v != std::floor(v))
        throw UsageError("--points must lie between " + std::to_string(low) + " and " + std::to_string(high) +
                         ", a whole number (got " + given + ")");
    return static_cast<int>(v);
}

// The diagrams, each from its options.
Plot cycle_plot(CycleKind kind, const Args& a, const Display& display, std::ostream& notes) {
    CycleOptions c;
    c.kind = kind;
    c.composition = parse_composition(a.z);
    c.display = display;
    // Needed by both axis_count and parse_axis, which take the molar mass along with the typed
    // list.
    const double M = molar_mass(c.composition.z);
    // The ph diagram draws isotherms, so its lines come from --T. The ts diagram draws isobars, so
    // its lines come from --P.
    const std::string& lines = c.kind == CycleKind::PH ? a.T : a.P;
    const Input line_input = c.kind == CycleKind::PH ? Input::T : Input::P;
    if (!lines.empty() && axis_count(lines, line_input, M) > 50)  // counted before they are made
        throw UsageError("at most 50 isotherms or isobars");
    c.lines = lines.empty() ? default_cycle_lines(c.kind, display.system) : parse_axis(lines, line_input, M);
    // Limits not given keep the defaults of CycleOptions. The comparison comes after both reads,
    // so a single limit given is checked against the default of the other.
    if (!a.P_min.empty()) c.P_min = parse_pressure(a.P_min);
    if (!a.P_max.empty()) c.P_max = parse_pressure(a.P_max);
    if (!(c.P_max > c.P_min)) throw UsageError("--P-max must lie above --P-min");
    if (!a.T_min.empty()) c.T_min = parse_temperature(a.T_min);
    if (!a.T_max.empty()) c.T_max = parse_temperature(a.T_max);
    if (!(c.T_max > c.T_min)) throw UsageError("--T-max must lie above --T-min");
    // On the ph diagram each isotherm must lie in the temperature window. On the ts diagram the
    // lines are pressures, so the two ends of the temperature axis are checked instead.
    if (c.kind == CycleKind::PH)
        for (double T : c.lines) check_temperature_window(T, "isotherm");
    else {
        check_temperature_window(c.T_min, "--T-min");
        check_temperature_window(c.T_max, "--T-max");
    }
    c.points = points_option(a.points, 200, 10, kMaxThPoints);
    c.threads = a.threads;
    return cycle_diagram(c, notes);
}

Plot txy_plot(const Args& a, const Display& display, std::ostream& notes) {
    TxyOptions t;
    t.P = parse_pressure(a.P.empty() ? "1atm" : a.P);
    t.argon = parse_number(a.argon, "argon mole fraction");
    // Zero argon is allowed but pure argon is not: 0.99 passes and 1 is refused.
    if (t.argon < 0.0 || t.argon >= 1.0) throw UsageError("--ar must lie in 0 <= Ar < 1");
    t.points = points_option(a.points, 51, 2, kMaxTxyPoints);
    t.method = parse_method(a.method);
    t.units = display.system;
    t.threads = a.threads;
    return txy_diagram(t, notes);
}

Plot envelope_plot(const Args& a, const Display& display, std::ostream& notes) {
    EnvelopeOptions e;
    e.composition = parse_composition(a.z);
    if (!a.T_min.empty()) e.T_min = parse_temperature(a.T_min);
    e.step = parse_number(a.step, "temperature step in K");
    // Both ends are accepted. The lower limit also keeps out zero and negative steps, and the
    // negated form keeps out NaN.
    if (!(e.step >= 0.01 && e.step <= 20.0)) throw UsageError("--step must lie between 0.01 and 20 K");
    e.units = display.system;
    e.threads = a.threads;
    // Set directly rather than through model_option, which needs a routine to test and a diagram
    // has none.
    e.model = a.model == "reference" ? 1 : 0;
    return envelope_diagram(e, notes);
}

Plot th_plot(const Args& a, const Display& display, std::ostream& notes) {
    ThOptions t;
    t.composition = parse_composition(a.z);
    // The default pressure is given as text with its unit, so it takes the same path through
    // parse_pressure as a typed one.
    t.P = parse_pressure(a.P.empty() ? "1atm" : a.P);
    if (!a.T_min.empty()) t.T_min = parse_temperature(a.T_min);
    if (!a.T_max.empty()) t.T_max = parse_temperature(a.T_max);
    t.points = points_option(a.points, 200, 10, kMaxThPoints);
    t.units = display.system;
    t.basis = display.basis;
    t.threads = a.threads;
    return th_diagram(t, notes);
}

}  // namespace

std::string command_title(const std::string& command) { return "vorn " + command; }

// The default method of each routine that has two. Saturation points come
// from the Newton routines: they are the model's own points, where TLVN's and
// PLVN's searches stop on their own residuals (every air dew point by TLVN
// carries incipient_not_normalised, a pure fluid's normal boiling point
// composition_out_of_range, though the temperatures agree within 0.3 mK).
// ph and ps stay with THVN/TSVN: those end on HTVN's flash state, so their
// result is what vorn state gives at the temperature found; vorn_ph/vorn_ps
// find the model's own two-phase state, about 10 mK from the flash's on air.
bool default_newton(Routine r) { return r == Routine::Tsat || r == Routine::Psat; }

bool has_method(Routine r) {
    return r == Routine::PH || r == Routine::PS || r == Routine::Tsat || r == Routine::Psat;
}

bool takes_model(Routine r) { return r != Routine::Bubble && r != Routine::Dew; }

// The list is built on the first call, so it is ready when kMethod copies it during static
// initialisation, whatever the order of the definitions.
const std::vector<std::string>& method_names() {
    static const std::vector<std::string> names = {"legacy", "newton"};
    return names;
}

// Built on the first call for the same reason as method_names, here for kModel.
const std::vector<std::string>& model_names() {
    static const std::vector<std::string> names = {"legacy", "reference"};
    return names;
}

// Turns the null result of find_routine into a UsageError, so callers can use the reference
// without testing it.
const RoutineInfo& routine_argument(const std::string& name) {
    const RoutineInfo* ri = find_routine(name);
    if (!ri)
        throw UsageError("unknown routine " + shown(name) +
                         " (expected state, ph, ps, tsat, psat, bubble, dew, pq, tq or trho, or HTVN ... DEW)");
    return *ri;
}

Reply point_command(Routine r, const Args& a) {
    const Display display = parse_display(a);
    const UnitSystem units = display.system;
    // Display and request are both read before compute is called, so a bad option costs no
    // calculation.
    const Request q = make_request(r, a);
    const Result res = compute(r, q.point);
    const RoutineInfo& ri = info(r);
    // Failure is decided by ok, not by the status: a result can be ok and still carry a status
    // other than VORN_OK, which becomes a note below.
    if (!res.ok) {
        throw CalculationError(std::string(routine_name(r, q.point)) + " failed for " + describe(q.composition) + ", " +
                               describe_inputs(q, units) + ": status " + std::to_string(res.status) + " (" +
                               status_text(res.status) + ")");
    }
    Reply reply;
    const std::string warning = command_title(ri.command) + ": warning: ";
    if (res.status != VORN_OK)
        reply.notes += warning + "status " + std::to_string(res.status) + " (" + status_text(res.status) +
                       ") was left by a density search that " + routine_name(r, q.point) +
                       " went past; the record is complete\n";
    // Each warning gets the full prefix, so every line of the notes can be read on its own.
    for (const std::string& w : warning_lines(warnings_of(res))) reply.notes += warning + w + "\n";
    // JSON wins if both format flags are set, as it does in table_request.
    if (a.json)
        reply.body = to_json(q, res, display).dump(2) + '\n';
    else if (a.csv)
        reply.body = csv_join(csv_result_header(display), false) + '\n' +
                     csv_join(csv_result_cells(r, res, display), true) + '\n';
    else
        reply.body = render_table(q, res, display);
    return reply;
}

// Checks the options of a table against the named routine. Unlike a point, whose parameter list
// holds just its own inputs, a table is offered the inputs of many routines, so superfluous and
// missing ones are found here.
TableOptions table_request(const Args& a) {
    const RoutineInfo* ri = &routine_argument(a.routine);
    if (ri->routine == Routine::Trho)
        throw UsageError("trho has no table yet (a table takes no density axis): use vorn batch trho");
    TableOptions t;
    t.routine = ri->routine;
    t.composition = parse_composition(a.z);
    t.display = parse_display(a);
    t.format = a.json ? TableFormat::JSON : a.csv ? TableFormat::CSV : TableFormat::Text;
    t.model = model_option(a, *ri);
    t.newton = newton_on_model(a, *ri, t.model);
    check_threads(a.threads);
    t.threads = a.threads;
    // The routine's inputs, each from its option; the others must not be given.
    const std::pair<Input, const std::string*> given[] = {
        {Input::T, &a.T}, {Input::P, &a.P}, {Input::h, &a.h}, {Input::s, &a.s}, {Input::q, &a.q}};
    // Refuses inputs the routine does not take rather than ignoring them, before the required ones
    // are looked for.
    for (const auto& g : given) {
        bool takes = false;
        for (int i = 0; i < ri->input_count; ++i) takes |= ri->inputs[i] == g.first;
        if (!takes && !g.second->empty())
            throw UsageError(std::string(ri->command) + " takes no --" + input_name(g.first));
    }
    // Walks the inputs in the routine's own order, so specs[i] belongs to inputs[i] and t.outer is
    // an index into both. With inputs P and h in that order, --outer h gives 1.
    for (int i = 0; i < ri->input_count; ++i) {
        const Input in = ri->inputs[i];
        for (const auto& g : given)
            if (g.first == in) {
                if (g.second->empty())
                    throw UsageError(std::string("--") + input_name(in) + " is required by " + ri->command +
                                     " (values such as 1bar,5bar or a range 70:300:10)");
                t.specs.push_back(*g.second);
            }
        if (!a.outer.empty() && a.outer == input_name(in)) t.outer = i;
    }
    // If no input matched in the loop, t.outer still has its default, and the name at that index
    // differs from the one typed. This comparison is what catches an unknown --outer.
    if (!a.outer.empty() && std::string(input_name(ri->inputs[t.outer])) != a.outer)
        throw UsageError("--outer " + shown(a.outer) + " is not an input of " + ri->command);
    if (ri->has_L) {
        if (!a.bubble && !a.dew) throw UsageError("give --bubble or --dew");
        t.L = a.dew ? 0.0 : 1.0;
    }
    if (!a.fields.empty()) {
        std::string current;
        // The added comma closes the last name, so no separate step is needed after the loop.
        // Spaces are dropped and empty names skipped: "T, P,,h" gives T, P and h.
        for (char c : a.fields + ",") {
            if (c == ',') {
                if (!current.empty()) t.fields.push_back(current);
                current.clear();
            } else if (c != ' ') {
                current += c;
            }
        }
        // "all" has this meaning when it stands alone, and it gives the CSV field list whatever
        // the output format. Beside other names it stays in the list as a name.
        if (t.fields.size() == 1 && t.fields[0] == "all") t.fields = default_table_fields(TableFormat::CSV);
    }
    return t;
}

Reply table_command(const TableOptions& t) {
    TableSummary summary;
    Reply reply;
    // make_table fills in the summary as it builds the body, so it must run before the notes are
    // written. Failed points are counted in the notes and raise no CalculationError here.
    reply.body = make_table(t, summary);
    if (summary.failed || summary.flagged)
        reply.notes = command_title("table") + ": " + std::to_string(summary.failed) + " of " +
                      std::to_string(summary.points) + " points failed, " + std::to_string(summary.flagged) +
                      " flagged (see their flags)\n";
    return reply;
}

BatchOptions batch_request(const Args& a) {
    const RoutineInfo* ri = &routine_argument(a.routine);
    BatchOptions b;
    b.routine = ri->routine;
    b.display = parse_display(a);
    b.threads = a.threads;
    check_threads(a.threads);
    // Args starts with z as "air", so this is empty only when the caller has cleared it.
    // composition_given records which case holds.
    if (!a.z.empty()) b.composition = parse_composition(a.z);
    b.composition_given = !a.z.empty();
    // A batch may come without --bubble or --dew, where a point or table of such a routine is
    // refused. L is then 1.0 with L_given false, so L alone does not show that a bubble point was
    // asked for.
    b.L_given = a.bubble || a.dew;
    b.L = a.dew ? 0.0 : 1.0;
    b.model = model_option(a, *ri);
    b.newton = newton_on_model(a, *ri, b.model);
    return b;
}

std::string batch_notes(const BatchSummary& s) {
    const std::string title = command_title("batch") + ": ";
    // With 3 failures among 200 points the first line reads "vorn batch: 3 of 200 points failed"
    // and so on. The three notes are independent, and a batch with nothing to report gives an
    // empty string.
    const std::string of = " of " + std::to_string(s.points);
    std::string notes;
    if (s.failed) notes += title + std::to_string(s.failed) + of + " points failed (see their status column)\n";
    if (s.flagged) notes += title + std::to_string(s.flagged) + of + " points carry warnings (see their warnings column)\n";
    // One line: the first bad row and how many there were.
    if (s.bad_rows)
        notes += title + s.first_problem + " (" + std::to_string(s.bad_rows) + of + " rows unread: status " +
                 std::to_string(kBadRowStatus) + ")\n";
    return notes;
}

// The thread count is checked here because diagram_plot passes it on untested, so this should be
// called first.
Display diagram_display(const Args& a) {
    check_threads(a.threads);
    return parse_display(a);
}

// Any kind not named here is drawn as th, so callers must have checked the name already.
Plot diagram_plot(const std::string& kind, const Args& a, const Display& display, std::ostream& notes) {
    if (kind == "ph" || kind == "ts") return cycle_plot(kind == "ph" ? CycleKind::PH : CycleKind::TS, a, display, notes);
    if (kind == "txy") return txy_plot(a, display, notes);
    if (kind == "envelope") return envelope_plot(a, display, notes);
    return th_plot(a, display, notes);
}

std::string diagram_json(const std::string& kind, const Args& a, const Display& display, const Plot& plot,
                         const std::string& notes) {
    nlohmann::ordered_json j;
    j["diagram"] = kind;
    j["unit_system"] = display.system == UnitSystem::SI ? "SI" : "engineering";
    j["basis"] = display.basis == Basis::Mass ? "mass" : "molar";
    // The key is written for an envelope on the reference model and left out on the legacy model,
    // so its absence means legacy there.
    if (kind == "envelope" && a.model == "reference") j["model"] = "reference";
    // Merges the plot's keys into the top level. Keys set earlier would be replaced by plot keys
    // of the same name, while the notes are set afterwards and so take precedence.
    j.update(plot_json(plot));
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    std::istringstream text(notes);
    // A final line break adds no empty entry: two lines each ending in a break give two entries,
    // and empty notes give an empty array.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    j["notes"] = lines;
    return j.dump(2) + '\n';
}

// The parameters, in the order the command line declares its options.
namespace {

// Sets the value pointer and leaves flag null. apply_params tells the two kinds of parameter apart
// by which pointer is set.
Param value(const char* name, const char* alias, std::string Args::*field, bool required = false,
            std::vector<std::string> choices = {}) {
    Param p;
    p.name = name;
    p.alias = alias;
    p.value = field;
    p.required = required;
    p.choices = std::move(choices);
    return p;
}

// The excluded option is held by name, without dashes, and is looked up among the parameters of
// the same command.
Param flag(const char* name, bool Args::*field, const char* excludes) {
    Param p;
    p.name = name;
    p.flag = field;
    p.excludes = excludes;
    return p;
}

// Not required, since Args already holds a default composition.
const Param kComposition = value("z", "composition", &Args::z);
// Each flag of the pair names the other, so the conflict is found whichever of them a list puts
// first.
const Param kBubble = flag("bubble", &Args::bubble, "dew");
const Param kDew = flag("dew", &Args::dew, "bubble");
const Param kMethod = value("method", nullptr, &Args::solver, false, method_names());
const Param kModel = value("model", nullptr, &Args::model, false, model_names());
const Param kUnits = value("units", nullptr, &Args::units);
const Param kBasis = value("basis", nullptr, &Args::basis);

Param input_param(Input i, bool required) {
    switch (i) {
        case Input::T: return value("T", "temperature", &Args::T, required);
        case Input::P: return value("P", "pressure", &Args::P, required);
        case Input::h: return value("h", "enthalpy", &Args::h, required);
        case Input::s: return value("s", "entropy", &Args::s, required);
        case Input::q: return value("q", "vapour-fraction", &Args::q, required);
        case Input::rho: break;
    }
    // Density is returned after the switch, so every path ends in a return.
    return value("rho", "density", &Args::rho, required);
}

}  // namespace

// Lists the parameters of one routine. The positions matter because apply_params works through
// them in order: --method stands before --model for tsat and psat, but after it for ph and ps.
std::vector<Param> point_params(Routine r) {
    std::vector<Param> list = {kComposition};
    const RoutineInfo& ri = info(r);
    for (int i = 0; i < ri.input_count; ++i) list.push_back(input_param(ri.inputs[i], true));
    // Neither flag is marked as required, because either one will do. make_request refuses a
    // request that has neither.
    if (r == Routine::Tsat || r == Routine::Psat) list.insert(list.end(), {kBubble, kDew, kMethod});
    if (takes_model(r)) list.push_back(kModel);
    if (r == Routine::PH || r == Routine::PS) list.push_back(kMethod);
    list.insert(list.end(), {kUnits, kBasis});
    return list;
}

std::vector<Param> table_params() {
    std::vector<Param> list = {kComposition};
    // All optional, since the inputs needed depend on the routine named; table_request enforces
    // them. Density is absent because a table has no density axis.
    for (Input i : {Input::T, Input::P, Input::h, Input::s, Input::q}) list.push_back(input_param(i, false));
    list.insert(list.end(), {kBubble, kDew, kMethod, kModel, value("fields", nullptr, &Args::fields),
                             value("outer", nullptr, &Args::outer), kUnits, kBasis});
    return list;
}

std::vector<Param> diagram_params(const std::string& kind) {
    const Param P = input_param(Input::P, false), T = input_param(Input::T, false);
    const Param points = value("points", nullptr, &Args::points);
    const Param T_min = value("T-min", nullptr, &Args::T_min), T_max = value("T-max", nullptr, &Args::T_max);
    const Param P_min = value("P-min", nullptr, &Args::P_min);
    // This --method writes to Args::method, not to Args::solver as kMethod does. It has no list of
    // choices, so a wrong name is refused later, by parse_method.
    if (kind == "txy")
        return {P, value("ar", "argon", &Args::argon), points, value("method", nullptr, &Args::method), kUnits};
    if (kind == "envelope")
        return {kComposition, T_min, value("step", nullptr, &Args::step), kModel, kUnits};
    if (kind == "th") return {kComposition, P, T_min, T_max, points, kBasis, kUnits};
    if (kind == "ph") return {kComposition, P_min, points, kBasis, T, value("P-max", nullptr, &Args::P_max), kUnits};
    // Used for ts and for any kind not matched above. Here --P gives the isobars, while --P-min is
    // a limit of the diagram.
    return {kComposition, P_min, points, kBasis, P, T_min, T_max, kUnits};
}

// Applies the values in three passes, so that the first fault found is the one the parser would
// report. Since `a` is written along the way, it may be partly filled when a ParamError is thrown.
void apply_params(const std::vector<Param>& params, const std::vector<Given>& given, Args& a) {
    auto option = [](const Param& p) { return std::string("--") + p.name; };
    // As read: a value that is empty is missing.
    for (const Given& g : given)
        if (g.param->value && g.value.empty()) throw ParamError(option(*g.param) + ": 1 required TEXT missing");
    // Matches by address, not by name, so each Given must point into this very list; one pointing
    // into a copy would count as not given.
    auto count = [&](const Param& p) {
        size_t n = 0;
        for (const Given& g : given) n += g.param == &p;
        return n;
    };
    // Then each option in turn: its values against its choices, then how many.
    for (const Param& p : params) {
        // Flags are handled in the last pass, so giving one twice is no error.
        if (!p.value) continue;
        for (const Given& g : given) {
            if (g.param != &p) continue;
            // A parameter without choices starts as a match and takes any text.
            bool member = p.choices.empty();
            for (const std::string& c : p.choices) member = member || g.value == c;
            if (!member) {
                // Builds the set shown in the message, as in "--model: other not in
                // {legacy,reference}".
                std::string set;
                for (const std::string& c : p.choices) set += (set.empty() ? "" : ",") + c;
                throw ParamError(option(p) + ": " + g.value + " not in {" + set + "}");
            }
            a.*p.value = g.value;
        }
        // Counted after the choices of the same option, so a bad value is reported before a
        // repeat. A repeat of an earlier option still comes before a bad value of a later one.
        if (const size_t n = count(p); n > 1)
            throw ParamError(option(p) + ": At Most 1 required but received " + std::to_string(n));
    }
    // Then what must be given and what must not be given together.
    for (const Param& p : params) {
        // This runs after all values have been checked, so a bad value is reported ahead of a
        // missing option.
        if (p.required && count(p) == 0) throw ParamError(option(p) + " is required");
        if (p.flag && count(p) > 0) {
            a.*p.flag = true;
            for (const Param& other : params)
                if (p.excludes && std::string(other.name) == p.excludes && count(other) > 0)
                    throw ParamError(option(p) + " excludes " + option(other));
        }
    }
}

}  // namespace vorn::cli
