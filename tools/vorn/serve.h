// `vorn serve`: the page and the JSON API (api.h) over HTTP.
#pragma once

#include <iosfwd>
#include <string>

namespace vorn::cli {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 8032;   // 0: any free port (the one taken is printed)
    int workers = 0;   // 0: the default, kServeDefaultWorkers
};

constexpr int kServeDefaultWorkers = 16;
constexpr int kServeMaxWorkers = 256;
// A request's query string and body are refused (HTTP 413) beyond these.
constexpr size_t kServeMaxQueryBytes = 4096;
constexpr size_t kServeMaxBodyBytes = 4096;

// True when the server can be built in (the HTTP library was found).
bool serve_available();

// Serves until SIGINT or SIGTERM; prints "vorn serve: listening on
// http://HOST:PORT/" on `out` once it accepts connections.  Returns the exit
// status (2 when the address cannot be bound).
int serve(const ServeOptions& o, std::ostream& out, std::ostream& err);

}  // namespace vorn::cli
