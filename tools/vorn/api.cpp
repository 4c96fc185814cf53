/*
 * Answers one API request by running the same command code as the command line and packing the
 * outcome as a status, a JSON body and notes. A fixed endpoint table drives it all: the path
 * selects an entry, the entry's command words pick the parameter list, and the request's
 * parameters are filtered against the entry, checked against the server's limits and only then
 * parsed into Args and run. Refusals travel as an exception carrying an HTTP status, which the
 * entry point at the end turns into an error body. The table is the only state shared between
 * calls, and it is never changed once built.
 */
#include "api.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "commands.h"
#include "compute.h"
#include "diagram.h"
#include "files.h"
#include "table.h"
#include "units.h"

namespace vorn::cli {
namespace {

using Names = std::vector<const char*>;

// One endpoint: the command it runs and the options a request may give it.
// Only these reach the command, so a request can name no file (-o, -i), set
// no thread count and start no batch.
struct Endpoint {
    // Compared whole with the request's path, so a trailing slash or a longer path does not match.
    const char* path;
    // The first word selects the branch in params_of and answer. For "diagram" both also read the
    // second word, so such an entry must have one.
    Names command;  // {"state"} or {"diagram", "txy"}
    // Each name must also be a name or alias in the command's own parameter list; otherwise
    // param_named answers 500 when a request uses it.
    Names options;  // taking a value: T=80 is the command's --T 80
    Names flags;    // without a value (or 1/true, 0/false): bubble is --bubble
    const char* description;
    // Null when the command takes no such argument. request_args tests it ahead of options, so
    // "routine" can stand in the table's options for the listings and still be handled as the
    // argument.
    const char* positional = nullptr;  // a parameter that is the command's argument (table's routine)
};

// Takes the left side by value and appends to that copy, so the shared name groups stay unchanged.
// Order is kept, and listing and api_index show names in it.
Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Both spellings of an input stay together in one group, so that find_param sees the value
// whichever one the request uses.
const Names kComposition = {"z", "composition"};
const Names kPressure = {"P", "pressure"};
const Names kTemperature = {"T", "temperature"};
const Names kPointOutput = {"units", "basis"};
const Names kBubbleDew = {"bubble", "dew"};
const Names kVapourFraction = {"q", "vapour-fraction"};
const Names kMethod = {"method"};

// Built at the first call and kept for the life of the program, which lets api_call hold a plain
// pointer to an entry.
const std::vector<Endpoint>& endpoints() {
    static const std::vector<Endpoint> list = {
        {"/api/state", {"state"}, kComposition + kTemperature + kPressure + kPointOutput + Names{"model"}, {},
         "state at temperature and pressure (HTVN)"},
        {"/api/ph", {"ph"}, kComposition + kPressure + Names{"h", "enthalpy"} + kMethod + Names{"model"} + kPointOutput, {},
         "temperature and state at pressure and enthalpy (THVN; method=newton: vorn_ph)"},
        {"/api/ps", {"ps"}, kComposition + kPressure + Names{"s", "entropy"} + kMethod + Names{"model"} + kPointOutput, {},
         "temperature and state at pressure and entropy (TSVN; method=newton: vorn_ps)"},
        {"/api/tsat", {"tsat"}, kComposition + kPressure + kMethod + Names{"model"} + kPointOutput, kBubbleDew,
         "saturation temperature at pressure (vorn_tsat; method=legacy: TLVN); bubble or dew"},
        {"/api/psat", {"psat"}, kComposition + kTemperature + kMethod + Names{"model"} + kPointOutput, kBubbleDew,
         "saturation pressure at temperature (vorn_psat; method=legacy: PLVN); bubble or dew"},
        {"/api/bubble", {"bubble"}, kComposition + kPressure + kPointOutput, {},
         "bubble point at pressure by the K-value model (BUBBLE)"},
        {"/api/dew", {"dew"}, kComposition + kPressure + kPointOutput, {},
         "dew point at pressure by the K-value model (DEW)"},
        {"/api/pq", {"pq"}, kComposition + kPressure + kVapourFraction + Names{"model"} + kPointOutput, {},
         "temperature and state at pressure and vapour fraction"},
        {"/api/tq", {"tq"}, kComposition + kTemperature + kVapourFraction + Names{"model"} + kPointOutput, {},
         "pressure and state at temperature and vapour fraction"},
        {"/api/trho", {"trho"}, kComposition + kTemperature + Names{"rho", "density", "model"} + kPointOutput, {},
         "state at temperature and overall molar density (vorn_trho)"},
        {"/api/diagram/txy", {"diagram", "txy"}, kPressure + Names{"ar", "argon", "points", "method", "units"}, {},
         "T-x-y diagram of nitrogen-oxygen at a fixed argon fraction"},
        {"/api/diagram/envelope", {"diagram", "envelope"}, kComposition + Names{"T-min", "step", "units", "model"},
         {}, "bubble and dew lines in the P-T plane (model=reference: through the critical point)"},
        {"/api/diagram/th", {"diagram", "th"},
         kComposition + kPressure + Names{"T-min", "T-max", "points", "units", "basis"}, {},
         "temperature against enthalpy at a pressure"},
        {"/api/diagram/ph", {"diagram", "ph"},
         kComposition + kTemperature + Names{"P-min", "P-max", "points", "units", "basis"}, {},
         "pressure against enthalpy: saturation dome and isotherms"},
        {"/api/diagram/ts", {"diagram", "ts"},
         kComposition + kPressure + Names{"P-min", "T-min", "T-max", "points", "units", "basis"}, {},
         "temperature against entropy: saturation dome and isobars"},
        {"/api/table", {"table"},
         Names{"routine"} + kComposition + kTemperature + kPressure +
             Names{"h", "enthalpy", "s", "entropy", "fields", "outer", "model"} + kVapourFraction + kMethod + kPointOutput,
         kBubbleDew, "a table over a grid of inputs (isotherms, isobars, a T x P grid)", "routine"},
    };
    return list;
}

// The std::string on the left makes this a comparison of text, not of pointers; it is
// case-sensitive, so "t" does not match "T".
bool listed(const Names& names, const std::string& key) {
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

std::string listing(const Endpoint& e) {
    std::string s;
    for (const char* n : e.options + e.flags) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// Thrown for a request the server refuses before running the command.
struct Refused {
    // Sent twice by api_call: as the reply's status and inside the JSON body.
    int http_status;
    std::string message;
};

// An empty value counts as true, so a bare "bubble" switches the flag on. Matching is
// case-sensitive: "True" is refused.
bool truthy_flag(const std::string& key, const std::string& value) {
    if (value.empty() || value == "1" || value == "true" || value == "on" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "off" || value == "no") return false;
    throw Refused{400, key + " is a flag: give it without a value, or as 1/true or 0/false (got " + shown(value) + ")"};
}

// The server's own bounds, tighter than the command line's, on the value as
// the command reads it (parse_number, white space around it included).  A
// value that does not read is left for the command to refuse with its own
// message.
double number_or_nan(const std::string& value) {
    try {
        return parse_number(value, "");
    } catch (const UsageError&) {
        // Every < or > comparison with NaN is false, so a value that does not read slips past the
        // limits in check_bounds and reaches the command's parser.
        return std::nan("");
    }
}

// Gives the first match in the order of params, under any of the names, or null when there is
// none. The pointer refers into params and must not outlive it.
const std::string* find_param(const ApiParams& params, const Names& names) {
    for (const auto& [key, value] : params)
        if (listed(names, key)) return &value;
    return nullptr;
}

// How many values a list of values and ranges ("70:300:10") holds, counted
// without making them; 0 when it does not read (or holds more than the
// command line allows), left for the command to refuse, which counts before
// it makes them too.
size_t axis_size(const std::string& spec, Input input, const ApiParams& params) {
    try {
        // axis_count needs the mixture's molar mass, so the composition is read first, with air
        // standing in when none is given. A composition that does not read also ends in the catch
        // below and counts as 0.
        const std::string* z = find_param(params, kComposition);
        const double M = molar_mass(parse_composition(z ? *z : "air").z);
        return axis_count(spec, input, M);
    } catch (const std::exception&) {
        return 0;
    }
}

// Works on the raw text of the request, before apply_params has parsed it. An axis that counts as
// 0 makes its product 0, which passes the limit and leaves the refusal to the command.
void check_bounds(const Endpoint& e, const ApiParams& params) {
    const std::string path = e.path;
    const std::string* points = find_param(params, {"points"});
    // NaN for a missing or unreadable number of points: the limit below is then not exceeded, and
    // the n > 0 test further down falls back to 200.
    const double n = points ? number_or_nan(*points) : std::nan("");
    if (n > kApiMaxPoints)
        throw Refused{400, "points: this server computes at most " + std::to_string(kApiMaxPoints) +
                               " points per line of a diagram (the command line allows more)"};
    // Zero and negative steps are below the minimum too and are refused here.
    if (const std::string* step = find_param(params, {"step"}); step && number_or_nan(*step) < kApiMinEnvelopeStep)
        throw Refused{400, "step: this server steps the envelope by 0.1 K at the finest (the command line allows "
                           "0.01 K)"};
    // These two diagrams draw a whole family of lines, so the limit on points per line does not
    // bound their work; the product of lines and points does.
    if (path == "/api/diagram/ph" || path == "/api/diagram/ts") {
        const bool ph = path == "/api/diagram/ph";
        const std::string* lines = find_param(params, ph ? kTemperature : kPressure);
        // Without a list in the request the command's default lines are counted, so leaving the
        // parameter out does not avoid the limit.
        const size_t count = lines ? axis_size(*lines, ph ? Input::T : Input::P, params)
                                   : default_cycle_lines(ph ? CycleKind::PH : CycleKind::TS).size();
        // Missing, unreadable, zero or negative points count as 200: 30 isotherms with no points
        // given weigh 30 x 200 = 6000 states.
        const double per_line = n > 0 ? n : 200.0;
        if (static_cast<double>(count) * per_line > kApiMaxStates)
            throw Refused{400, std::string(ph ? "isotherms" : "isobars") + " times points: this server computes at most " +
                                   std::to_string(kApiMaxStates) + " states per diagram (asked for " +
                                   std::to_string(count) + " lines of " + format_sig(per_line, 6) + " points)"};
    }
    if (path == "/api/table") {
        // Starts at 1 so that inputs not given leave the product alone: 24 temperatures and 5
        // pressures make 120 points. As a double, the product of up to five counts cannot wrap
        // round to a small number as an integer could.
        double total = 1.0;
        const std::pair<Names, Input> inputs[] = {{kTemperature, Input::T},
                                                  {kPressure, Input::P},
                                                  {{"h", "enthalpy"}, Input::h},
                                                  {{"s", "entropy"}, Input::s},
                                                  {kVapourFraction, Input::q}};
        for (const auto& [names, input] : inputs)
            if (const std::string* spec = find_param(params, names)) total *= static_cast<double>(axis_size(*spec, input, params));
        if (total > kApiMaxTablePoints)
            throw Refused{400, "this server computes at most " + std::to_string(kApiMaxTablePoints) +
                                   " points per table (asked for " + format_sig(total, 8) +
                                   "; the command line allows more)"};
    }
}

// Strips line ends at the end only; those between several notes stay.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// "vorn diagram txy": the command as messages name it.
std::string title_of(const Endpoint& e) {
    std::string command;
    for (const char* c : e.command) command += (command.empty() ? "" : " ") + std::string(c);
    return command_title(command);
}

// The parameters of the endpoint's command.
std::vector<Param> params_of(const Endpoint& e) {
    // Must branch the same way as answer. Any first word other than "table" or "diagram" has to be
    // a routine find_routine knows, because its result is dereferenced at once.
    const std::string first = e.command[0];
    if (first == "table") return table_params();
    if (first == "diagram") return diagram_params(e.command[1]);
    return point_params(find_routine(first)->routine);
}

// Returns a reference into list, whose address request_args stores, so callers must pass a list
// that outlives its use.
const Param& param_named(const std::vector<Param>& list, const std::string& key) {
    for (const Param& p : list)
        if (key == p.name || (p.alias && key == p.alias)) return p;
    // The key has already passed the endpoint's own lists, so a miss means the endpoint table and
    // the command disagree. That is the server's error, hence 500 and not 400.
    throw Refused{500, "internal error: the command takes no parameter " + shown(key)};
}

// The request read into the command's options: what the server refuses
// first (a NUL, a flag's value, the routine's name, a parameter it does not
// pass on, the bounds), then what the command line's parser refuses.
Args request_args(const Endpoint& e, const std::vector<Param>& list, const ApiParams& params) {
    // Each entry points at a Param inside list, so list has to stay alive and unmoved until
    // apply_params is done.
    std::vector<Given> given;
    std::string positional;
    for (const auto& [key, value] : params) {
        if (value.find('\0') != std::string::npos)
            throw Refused{400, shown(key) + ": a value must not hold a NUL character"};
        if (listed(e.flags, key)) {
            // A flag set to 0 or false is checked and then dropped, which makes it the same as not
            // giving it.
            if (truthy_flag(key, value)) given.push_back({&param_named(list, key), ""});
        } else if (e.positional && key == e.positional) {
            // A name (state, HTVN ...): letters only.
            bool letters = !value.empty();
            // The cast matters: std::isalpha is undefined for negative values, which a plain char
            // can hold for bytes above 127.
            for (char c : value) letters = letters && std::isalpha(static_cast<unsigned char>(c));
            if (!letters) throw Refused{400, key + ": " + shown(value) + " is not a routine name"};
            positional = value;
        } else if (listed(e.options, key)) {
            given.push_back({&param_named(list, key), value});
        } else {
            throw Refused{400, "unknown parameter " + shown(key) + " for " + e.path + " (expected " + listing(e) + ")"};
        }
    }
    // An empty value was refused in the loop, so empty here can only mean the parameter was not
    // given.
    if (e.positional && positional.empty())
        throw Refused{400, std::string("give ") + e.positional + " (state, ph, ps, tsat, psat, bubble or dew)"};
    // Comes before parsing and running, so a request over a limit is turned down before any point
    // is computed.
    check_bounds(e, params);
    Args a;
    a.routine = positional;
    // No endpoint lists an option for the output format or the threads, so a request cannot name
    // either.
    a.json = true;
    a.threads = 1;  // a table or a diagram on the worker's thread alone
    // Only ParamError becomes a 400 here; other exceptions pass on to api_call's outer handlers.
    try {
        apply_params(list, given, a);
    } catch (const ParamError& x) {
        const std::string title = title_of(e);
        throw Refused{400, title + ": " + x.what() + " (see '" + title + " --help')"};
    }
    return a;
}

// The command's reply; a diagram writes its notes to `notes` as they come,
// so they are there also when it fails.
Reply answer(const Endpoint& e, const Args& a, std::ostringstream& notes) {
    // Only the diagram branch uses the notes stream; the other commands return their notes in the
    // Reply.
    const std::string first = e.command[0];
    if (first == "table") return table_command(table_request(a));
    if (first == "diagram") {
        const std::string kind = e.command[1];
        const Display display = diagram_display(a);
        const Plot plot = diagram_plot(kind, a, display, notes);
        Reply r;
        // Must follow diagram_plot, which fills the notes that go into the JSON. The Reply's own
        // notes are left unset, so api_call, which joins both sources, does not give them twice.
        r.body = diagram_json(kind, a, display, plot, notes.str());
        return r;
    }
    return point_command(find_routine(first)->routine, a);
}

}  // namespace

std::string api_error(int http_status, const std::string& message) {
    nlohmann::ordered_json j;
    j["status"] = http_status;
    j["message"] = message;
    // A message can quote text from the request. With the replace handler, bytes that are not
    // valid UTF-8 become replacement characters; by default dump would throw, here from inside
    // api_call's catch blocks.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

// Generated from the endpoint table at each call, so a new entry appears without a change here.
nlohmann::ordered_json api_index() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Endpoint& e : endpoints()) {
        nlohmann::ordered_json j;
        j["path"] = e.path;
        std::string command = "vorn";
        // Gives the equivalent command line, such as "vorn diagram txy --json".
        for (const char* c : e.command) command += std::string(" ") + c;
        j["command"] = command + " --json";
        j["description"] = e.description;
        j["options"] = e.options;
        j["flags"] = e.flags;
        list.push_back(j);
    }
    nlohmann::ordered_json j;
    j["endpoints"] = list;
    // The limit per line of a diagram; the table limit is a separate constant.
    j["max_points"] = kApiMaxPoints;
    return j;
}

// Failures pass through two levels. The inner try turns an exception from the command into a
// Refused with a fitting status; the outer one turns any Refused into the reply. On success
// http_status keeps the value ApiReply starts with.
ApiReply api_call(const std::string& path, const ApiParams& params) {
    ApiReply reply;
    try {
        const Endpoint* e = nullptr;
        for (const Endpoint& c : endpoints())
            if (path == c.path) e = &c;
        if (!e) throw Refused{404, "no endpoint " + path + " (GET /api lists them)"};
        // Kept in a local that lives through request_args, which holds pointers into it while
        // parsing.
        const std::vector<Param> list = params_of(*e);
        const Args a = request_args(*e, list, params);
        const std::string title = title_of(*e);
        // As the command line reports them: the notes so far, then the
        // command and what went wrong.
        std::ostringstream notes;
        // Captures the stream by reference and reads it only when called, so the message includes
        // the notes written up to the failure.
        auto refused = [&](int status, const std::exception& x) {
            return Refused{status, trimmed(notes.str() + title + ": " + x.what())};
        };
        // Handlers run from specific to general: 400 for bad usage, 422 for input that was
        // understood but gave no result, 500 for output trouble. A Refused thrown in one of them
        // leaves this try and is caught by the outer handler.
        try {
            const Reply r = answer(*e, a, notes);
            reply.body = r.body;
            // The stream holds a diagram's notes and r.notes those of the other commands.
            reply.notes = trimmed(notes.str() + r.notes);
            return reply;
        } catch (const UsageError& x) {
            throw refused(400, x);
        } catch (const EmptyPlotError& x) {
            throw refused(422, x);
        } catch (const CalculationError& x) {
            throw refused(422, x);
        } catch (const OutputError& x) {
            throw refused(500, x);
        } catch (const std::exception& x) {
            throw refused(422, x);
        }
    } catch (const Refused& r) {
        reply.http_status = r.http_status;
        reply.body = api_error(r.http_status, r.message);
    } catch (const std::exception& x) {
        // Reached by failures outside the command's run, such as an exception other than
        // ParamError while the parameters are applied. The same exception during the run would
        // give 422.
        reply.http_status = 500;
        reply.body = api_error(500, std::string("internal error: ") + x.what());
    }
    return reply;
}

}  // namespace vorn::cli
