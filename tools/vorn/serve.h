// `vorn serve`: the page and the JSON API (api.h) over HTTP.
#pragma once

#include <cstddef>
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
// A request is read whole before a worker takes it, within these bounds:
// its first line (414 beyond), its header lines (431 beyond, the count or
// the bytes, request line left out), all its bytes as sent, chunk framing
// included (413 beyond).
constexpr size_t kServeMaxRequestLineBytes = 8192;
constexpr size_t kServeMaxHeaderBytes = 16384;
constexpr size_t kServeMaxHeaderLines = 64;
constexpr size_t kServeMaxRequestBytes = 32768;
// Open connections at most; one beyond is answered 503 and closed.
constexpr size_t kServeMaxConnections = 1024;
// A request must arrive whole within this many seconds of its first byte
// (408 otherwise), a connection with no request must send one within the
// idle time, and a reply must be taken by the client within the write time.
constexpr int kServeRequestSeconds = 5;
constexpr int kServeIdleSeconds = 2;
constexpr int kServeWriteSeconds = 5;
// Requests on one keep-alive connection before it is closed.
constexpr int kServeKeepAliveRequests = 1000;

// True when the server can be built in (the HTTP library was found).
bool serve_available();

// True for a name of this machine's loopback interface: localhost, ::1 or
// an IPv4 address in 127.0.0.0/8 written as four decimal numbers.
bool loopback_name(const std::string& host);
// True for a Host header naming this machine: "localhost", "[::1]" or a
// 127.x.y.z address, each optionally followed by ":PORT".
bool loopback_host_header(const std::string& header);

// Serves until SIGINT or SIGTERM; prints "vorn serve: listening on
// http://HOST:PORT/" on `out` once it accepts connections.  Returns the exit
// status (2 when the address cannot be bound).
int serve(const ServeOptions& o, std::ostream& out, std::ostream& err);

}  // namespace vorn::cli
