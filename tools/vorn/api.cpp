#include "api.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "cli.h"

namespace vorn::cli {
namespace {

using Names = std::vector<const char*>;

// One endpoint: the command it runs and the options a request may give it.
// Only these are passed on, so a request can name no file (-o, -i), ask for
// no help text and start no batch.
struct Endpoint {
    const char* path;
    Names command;  // {"state"} or {"diagram", "txy"}
    Names options;  // taking a value: T=80 becomes --T=80
    Names flags;    // without a value: bubble becomes --bubble
    const char* description;
};

Names operator+(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Names kComposition = {"z", "composition"};
const Names kPressure = {"P", "pressure"};
const Names kTemperature = {"T", "temperature"};
const Names kPointOutput = {"units", "basis"};
const Names kBubbleDew = {"bubble", "dew"};

const std::vector<Endpoint>& endpoints() {
    static const std::vector<Endpoint> list = {
        {"/api/state", {"state"}, kComposition + kTemperature + kPressure + kPointOutput, {},
         "state at temperature and pressure (HTVN)"},
        {"/api/ph", {"ph"}, kComposition + kPressure + Names{"h", "enthalpy"} + kPointOutput, {},
         "temperature and state at pressure and enthalpy (THVN)"},
        {"/api/ps", {"ps"}, kComposition + kPressure + Names{"s", "entropy"} + kPointOutput, {},
         "temperature and state at pressure and entropy (TSVN)"},
        {"/api/tsat", {"tsat"}, kComposition + kPressure + kPointOutput, kBubbleDew,
         "saturation temperature at pressure (TLVN); bubble or dew"},
        {"/api/psat", {"psat"}, kComposition + kTemperature + kPointOutput, kBubbleDew,
         "saturation pressure at temperature (PLVN); bubble or dew"},
        {"/api/bubble", {"bubble"}, kComposition + kPressure + kPointOutput, {},
         "bubble point at pressure by the K-value model (BUBBLE)"},
        {"/api/dew", {"dew"}, kComposition + kPressure + kPointOutput, {},
         "dew point at pressure by the K-value model (DEW)"},
        {"/api/diagram/txy", {"diagram", "txy"}, kPressure + Names{"ar", "argon", "points", "method", "units"}, {},
         "T-x-y diagram of nitrogen-oxygen at a fixed argon fraction"},
        {"/api/diagram/envelope", {"diagram", "envelope"}, kComposition + Names{"T-min", "step", "units"}, {},
         "bubble and dew lines in the P-T plane"},
        {"/api/diagram/th", {"diagram", "th"}, kComposition + kPressure + Names{"T-min", "T-max", "points", "units"},
         {}, "temperature against enthalpy at a pressure"},
    };
    return list;
}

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
    int http_status;
    std::string message;
};

bool truthy_flag(const std::string& key, const std::string& value) {
    if (value.empty() || value == "1" || value == "true" || value == "on" || value == "yes") return true;
    if (value == "0" || value == "false" || value == "off" || value == "no") return false;
    throw Refused{400, key + " is a flag: give it without a value, or as 1/true or 0/false"};
}

// The server's own bounds, tighter than the command line's: a number that
// does not read is left for the command to reject with its own message.
void check_bounds(const std::string& key, const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0') return;
    if (key == "points" && v > kApiMaxPoints)
        throw Refused{400, "points: this server computes at most " + std::to_string(kApiMaxPoints) +
                               " points per diagram (the command line allows more)"};
    if (key == "step" && v < kApiMinEnvelopeStep)
        throw Refused{400, "step: this server steps the envelope by 0.1 K at the finest (the command line allows "
                           "0.01 K)"};
}

std::vector<std::string> command_line(const Endpoint& e, const ApiParams& params) {
    std::vector<std::string> args = {"vorn"};
    for (const char* c : e.command) args.emplace_back(c);
    args.emplace_back("--json");
    if (e.command.size() > 1) args.emplace_back("--threads=1");  // a diagram stays on the worker's thread
    for (const auto& [key, value] : params) {
        if (value.find('\0') != std::string::npos)
            throw Refused{400, key + ": a value must not hold a NUL character"};
        if (listed(e.flags, key)) {
            if (truthy_flag(key, value)) args.push_back("--" + key);
        } else if (listed(e.options, key)) {
            check_bounds(key, value);
            args.push_back("--" + key + "=" + value);
        } else {
            throw Refused{400, "unknown parameter '" + key + "' for " + e.path + " (expected " + listing(e) + ")"};
        }
    }
    return args;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

std::string api_error(int http_status, const std::string& message) {
    nlohmann::ordered_json j;
    j["status"] = http_status;
    j["message"] = message;
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

nlohmann::ordered_json api_index() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Endpoint& e : endpoints()) {
        nlohmann::ordered_json j;
        j["path"] = e.path;
        std::string command = "vorn";
        for (const char* c : e.command) command += std::string(" ") + c;
        j["command"] = command + " --json";
        j["description"] = e.description;
        j["options"] = e.options;
        j["flags"] = e.flags;
        list.push_back(j);
    }
    nlohmann::ordered_json j;
    j["endpoints"] = list;
    j["max_points"] = kApiMaxPoints;
    return j;
}

ApiReply api_call(const std::string& path, const ApiParams& params) {
    ApiReply reply;
    try {
        const Endpoint* e = nullptr;
        for (const Endpoint& c : endpoints())
            if (path == c.path) e = &c;
        if (!e) throw Refused{404, "no endpoint " + path + " (GET /api lists them)"};
        const std::vector<std::string> args = command_line(*e, params);
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::istringstream in;  // no command of the list reads its input
        std::ostringstream out, err;
        const int code = run(static_cast<int>(argv.size()), argv.data(), in, out, err);
        switch (code) {
            case kExitOk:
                reply.body = out.str();
                reply.notes = trimmed(err.str());
                return reply;
            case kExitUsage: throw Refused{400, trimmed(err.str())};
            case kExitCalculation: throw Refused{422, trimmed(err.str())};
            default: throw Refused{500, trimmed(err.str())};
        }
    } catch (const Refused& r) {
        reply.http_status = r.http_status;
        reply.body = api_error(r.http_status, r.message);
    } catch (const std::exception& x) {
        reply.http_status = 500;
        reply.body = api_error(500, std::string("internal error: ") + x.what());
    }
    return reply;
}

}  // namespace vorn::cli
