// The JSON API of `vorn serve`: one request (an endpoint and its query
// parameters) read into the request of a command of the commands layer
// (commands.h), which the command line fills in from its options, so that
// /api/state?z=air&T=80&P=1atm gives what `vorn state --z air --T 80 --P 1atm
// --json` prints.  No network here: the server (serve.cpp) hands requests in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorn::cli {

// What a request may ask for: at most this many points in a diagram (the
// command line allows more), and an envelope step no finer than this.
constexpr int kApiMaxPoints = 2000;
constexpr double kApiMinEnvelopeStep = 0.1;  // K
constexpr int kApiMaxStates = 20000;       // isotherms (isobars) times points of a P-h (T-s) diagram
constexpr int kApiMaxTablePoints = 2000;   // rows of a table

struct ApiReply {
    int http_status = 200;  // 200, 400 (bad input), 404 (no such endpoint), 422 (the calculation failed)
    std::string body;       // JSON: the command's --json output, or {"status", "message"}
    std::string notes;      // what the command wrote on standard error (warnings, diagram notes)
};

using ApiParams = std::vector<std::pair<std::string, std::string>>;

// The endpoint at `path` ("/api/state") with the query parameters, named as
// the command's options without the dashes (T, P, z, bubble, T-min ...).
// Never throws.
ApiReply api_call(const std::string& path, const ApiParams& params);

// {"status": http_status, "message": message}
std::string api_error(int http_status, const std::string& message);

// The endpoints and the parameters each takes, for GET /api.
nlohmann::ordered_json api_index();

}  // namespace vorn::cli
