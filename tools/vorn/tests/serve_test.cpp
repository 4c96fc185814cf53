// The web server's API: every endpoint answers what its command prints with
// --json, and over HTTP a table of bad requests (malformed numbers, unknown
// units and parameters, too many points, oversized queries, headers and
// bodies, chunked or not, other methods, other sites' names, unknown paths,
// broken HTTP) is each refused with its status and a JSON message while the
// server goes on serving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "api.h"
#include "serve.h"
#include "server.h"
#include "support.h"
#include "units.h"

#ifdef VORN_HAVE_HTTPLIB
#include <httplib.h>
#endif

namespace vorn::cli {
namespace {

using namespace tests;

// The endpoints against their commands, run in this process.
TEST(Api, EveryEndpointAnswersWhatItsCommandPrintsWithJson) {
    // Pairs one API request with the command line that must give the same output. A field
    // `routine` in the parameters stands for the positional word after `table`, and a flag is
    // passed as a parameter whose value may be empty.
    struct Case {
        const char* path;
        ApiParams params;
        std::vector<std::string> args;  // the command line, without --json
    };
    // Rows differ on purpose in how they spell the same request: `composition`, `temperature` and
    // `pressure` stand for --z, --T and --P, and `vapour-fraction` for --q. Flags are set by an
    // empty value, by "1" or by "true", while "0" leaves them unset: `dew=1` with `bubble=0` must
    // match a command line holding --dew alone, although giving both flags is refused. A new row
    // needs a command that succeeds, since the loop stops at a nonzero exit code.
    const std::vector<Case> cases = {
        {"/api/state", {{"z", "air"}, {"T", "80"}, {"P", "1atm"}}, {"state", "--z", "air", "--T", "80", "--P", "1atm"}},
        {"/api/state", {{"composition", "0.79,0,0.21"}, {"temperature", "-190C"}, {"pressure", "5bar"},
                        {"units", "engineering"}},
         {"state", "--z", "0.79,0,0.21", "--T", "-190C", "--P", "5bar", "--units", "engineering"}},
        {"/api/ph", {{"P", "1atm"}, {"h", "3000"}}, {"ph", "--P", "1atm", "--h", "3000"}},
        {"/api/ps", {{"z", "N2"}, {"P", "5bar"}, {"s", "-20"}}, {"ps", "--z", "N2", "--P", "5bar", "--s", "-20"}},
        {"/api/tsat", {{"P", "1atm"}, {"bubble", ""}}, {"tsat", "--P", "1atm", "--bubble"}},
        {"/api/tsat", {{"P", "3bar"}, {"dew", "1"}, {"bubble", "0"}}, {"tsat", "--P", "3bar", "--dew"}},
        {"/api/psat", {{"z", "O2"}, {"T", "90"}, {"dew", "true"}}, {"psat", "--z", "O2", "--T", "90", "--dew"}},
        {"/api/bubble", {{"P", "101.325kPa"}}, {"bubble", "--P", "101.325kPa"}},
        {"/api/pq", {{"P", "1atm"}, {"q", "0.5"}}, {"pq", "--P", "1atm", "--q", "0.5"}},
        {"/api/tq", {{"z", "N2:0.79,O2:0.21"}, {"T", "85"}, {"vapour-fraction", "0.25"}},
         {"tq", "--z", "N2:0.79,O2:0.21", "--T", "85", "--q", "0.25"}},
        {"/api/dew", {{"P", "3bar"}}, {"dew", "--P", "3bar"}},
        {"/api/diagram/txy", {{"P", "1atm"}, {"points", "11"}}, {"diagram", "txy", "--P", "1atm", "--points", "11"}},
        {"/api/diagram/txy", {{"ar", "0.01"}, {"points", "5"}, {"method", "kvalue"}},
         {"diagram", "txy", "--ar", "0.01", "--points", "5", "--method", "kvalue"}},
        {"/api/diagram/envelope", {{"z", "air"}, {"step", "2"}}, {"diagram", "envelope", "--z", "air", "--step", "2"}},
        {"/api/diagram/envelope", {{"z", "Ar:0.5,O2:0.5"}, {"model", "reference"}},
         {"diagram", "envelope", "--z", "Ar:0.5,O2:0.5", "--model", "reference"}},
        {"/api/diagram/th", {{"P", "1atm"}, {"points", "20"}, {"units", "engineering"}},
         {"diagram", "th", "--P", "1atm", "--points", "20", "--units", "engineering"}},
        {"/api/diagram/ph", {{"T", "80,100"}, {"points", "20"}}, {"diagram", "ph", "--T", "80,100", "--points", "20"}},
        {"/api/diagram/ts", {{"z", "N2"}, {"P", "1bar,5bar"}, {"points", "20"}, {"basis", "mass"}},
         {"diagram", "ts", "--z", "N2", "--P", "1bar,5bar", "--points", "20", "--basis", "mass"}},
        {"/api/table", {{"routine", "state"}, {"T", "70:120:10"}, {"P", "1bar,5bar"}},
         {"table", "state", "--T", "70:120:10", "--P", "1bar,5bar"}},
        {"/api/table", {{"routine", "TLVN"}, {"P", "1bar:5bar:1bar"}, {"dew", ""}, {"fields", "temperature"}},
         {"table", "TLVN", "--P", "1bar:5bar:1bar", "--dew", "--fields", "temperature"}},
    };
    // The command's own output serves as the expected value, so no numbers are stored here and a
    // change in the calculation needs no edit as long as both ways change together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const Outcome cli = vorn(args);
        // An ASSERT, because comparing the API with the output of a failed command would prove
        // nothing; it ends the whole test, so later rows are not tried.
        ASSERT_EQ(cli.code, 0) << cli.err;
        const ApiReply api = api_call(c.path, c.params);
        EXPECT_EQ(api.http_status, 200) << api.body;
        // Compared as text, not as parsed JSON: key order, number formatting and the trailing
        // newline must agree too.
        EXPECT_EQ(api.body, cli.out);
        // What the command says on standard error comes along as notes.
        EXPECT_EQ(api.notes + (api.notes.empty() ? "" : "\n"), cli.err);
    }
}

// Calls the API function directly, without HTTP, so the parameters arrive already decoded and a
// value may hold bytes that a URL would need to escape. The rows that pass `output` check that a
// request cannot name a file to write, although the command line has such an option.
TEST(Api, RefusesWhatTheCommandRefusesAndNamesNoFile) {
    struct Case {
        const char* path;
        ApiParams params;
        int status;
        const char* message;  // a part of the message
    };
    // One range runs over 230 K in steps of 0.00024 K, which is about 958 thousand values and so
    // just under the limit of 1000000. Only the sum over the 100 ranges, nearly 96 million,
    // exceeds it, which a check of single ranges would let through.
    std::string huge = "70:300:0.00024";
    for (int i = 1; i < 100; ++i) huge += ",70:300:0.00024";
    // Status 400 marks a request that is refused before calculating, 422 a well-formed one whose
    // calculation fails, and 404 a path that is no endpoint. Some messages hold a product to be
    // traced: T=70:300:1 gives 231 values and P=1bar:20bar:1bar gives 20, hence 4620; pq over 91
    // pressures and 101 fractions gives 9191. Likewise 13 isotherms of 2000 points make 26000
    // states, over the bound of 20000 even though 2000 points alone are allowed. The NUL row
    // passes its length of 4, since a plain literal would end at "80".
    const std::vector<Case> cases = {
        {"/api/state", {{"T", "8o"}, {"P", "1atm"}}, 400, "8o"},
        {"/api/state", {{"T", "80"}, {"P", "1atmx"}}, 400, "unknown pressure unit"},
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"units", "imperial"}}, 400, "imperial"},
        {"/api/state", {{"T", "80"}}, 400, "--P"},
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"z", "0.5,0.5,0.5"}}, 400, "0.5,0.5,0.5"},
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"output", "/tmp/x.png"}}, 400, "unknown parameter 'output'"},
        {"/api/state", {{"T", "80"}, {"P", "1atm"}, {"help", ""}}, 400, "unknown parameter 'help'"},
        {"/api/state", {{"T", std::string("80\0x", 4)}, {"P", "1atm"}}, 400, "NUL"},
        {"/api/tsat", {{"P", "1atm"}}, 400, "give --bubble or --dew"},
        {"/api/tsat", {{"P", "1atm"}, {"bubble", ""}, {"dew", ""}}, 400, "excludes"},
        {"/api/tsat", {{"P", "1atm"}, {"bubble", "maybe"}}, 400, "bubble is a flag"},
        {"/api/tsat", {{"P", "50bar"}, {"bubble", ""}, {"method", "legacy"}}, 422, "TLVN failed"},
        {"/api/tsat", {{"P", "50bar"}, {"bubble", ""}}, 422, "vorn_tsat failed"},
        {"/api/tsat", {{"P", "1atm"}, {"bubble", ""}, {"method", "fast"}}, 400, "not in {legacy,newton}"},
        {"/api/diagram/txy", {{"points", "100000"}}, 400, "at most 2000 points"},
        {"/api/diagram/txy", {{"points", "1e9"}}, 400, "at most 2000 points"},
        {"/api/diagram/th", {{"points", "many"}}, 400, "many"},
        {"/api/diagram/th", {{"output", "x.png"}}, 400, "unknown parameter 'output'"},
        {"/api/diagram/envelope", {{"step", "0.01"}}, 400, "0.1 K"},
        {"/api/diagram/envelope", {{"threads", "64"}}, 400, "unknown parameter 'threads'"},
        {"/api/diagram/ts", {{"P", "1bar:100bar:0.5bar"}}, 400, "at most 20000 states"},
        {"/api/diagram/ph", {{"T", "80:140:10"}, {"points", "5000"}}, 400, "at most 2000 points"},
        // The bounds read each value as the command does: white space around a number counts for nothing.
        {"/api/diagram/ph", {{"T", "70:300:4.7"}, {"points", "100000 "}}, 400, "at most 2000 points"},
        {"/api/diagram/th", {{"points", " 100000"}}, 400, "at most 2000 points"},
        {"/api/diagram/txy", {{"points", "10000\n"}}, 400, "at most 2000 points"},
        {"/api/diagram/envelope", {{"step", "0.01\n"}}, 400, "0.1 K"},
        {"/api/diagram/envelope", {{"step", "\t0.05 "}}, 400, "0.1 K"},
        {"/api/diagram/ph", {{"T", "80:200:10"}, {"points", "2000 "}}, 400, "at most 20000 states"},
        // Grids counted before they are made: 100 ranges of a million values each.
        {"/api/table", {{"routine", "state"}, {"P", "1atm"}, {"T", huge}}, 400, "more than 1000000 values in all"},
        {"/api/table", {{"routine", "state"}, {"P", "1atm"}, {"T", "70:300:0.00024,80"}}, 400, "at most 2000 points"},
        {"/api/diagram/ph", {{"T", huge}}, 400, "more than 1000000 values in all"},
        {"/api/table", {{"routine", "state"}, {"T", "70:300:0.1"}, {"P", "1bar"}}, 400, "at most 2000 points"},
        {"/api/table", {{"routine", "state"}, {"T", "70:300:1"}, {"P", "1bar:20bar:1bar"}}, 400, "asked for 4620"},
        {"/api/table", {{"routine", "--output"}, {"T", "80"}, {"P", "1bar"}}, 400, "is not a routine name"},
        {"/api/table", {{"routine", "batch"}, {"T", "80"}, {"P", "1bar"}}, 400, "unknown routine 'batch'"},
        {"/api/table", {{"T", "80"}, {"P", "1bar"}}, 400, "give routine"},
        {"/api/table", {{"routine", "pq"}, {"P", "1bar:10bar:0.1bar"}, {"q", "0:1:0.01"}}, 400, "asked for 9191"},
        {"/api/pq", {{"P", "1atm"}, {"q", "1.5"}}, 400, "lies outside 0..1"},
        {"/api/table", {{"routine", "state"}, {"T", "80"}, {"P", "1bar"}, {"output", "t.csv"}}, 400,
         "unknown parameter 'output'"},
        {"/api/batch", {}, 404, "no endpoint /api/batch"},
        {"/api/state/../batch", {}, 404, "no endpoint"},
    };
    for (const Case& c : cases) {
        // The message goes into the trace because many rows share a path, which alone would not
        // tell which one failed.
        SCOPED_TRACE(std::string(c.path) + " " + c.message);
        const ApiReply r = api_call(c.path, c.params);
        EXPECT_EQ(r.http_status, c.status);
        // Without the no-throw arguments, parse throws on a body that is not JSON, and the test
        // then fails there.
        const auto j = nlohmann::json::parse(r.body);
        // The body repeats the HTTP status, so the two have to be kept equal for clients that look
        // only at the JSON.
        EXPECT_EQ(j["status"], c.status);
        EXPECT_NE(j["message"].get<std::string>().find(c.message), std::string::npos) << j["message"];
    }
}

#ifdef VORN_HAVE_HTTPLIB

// Raw bytes on a fresh connection and what comes back: the reply's head
// (its status line and headers), or with `to_end` everything until the
// server closes.  Every wait is bounded (the server's deadlines are 5 s).
// A connection to the server on loopback whose reads and writes give up
// after `seconds`; -1 when it cannot be made.
int connect_loopback(int port, int seconds) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The order matters: when no socket was made, connect is skipped and there is nothing to
    // close; when connect fails, the descriptor is closed here so that it does not leak.
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (s >= 0) ::close(s);
        return -1;
    }
    // The limit applies to a single read or send, not to the whole exchange. When it runs out,
    // read returns -1 with errno EAGAIN, which ends the callers' read loops instead of blocking
    // the test run.
    timeval limit{seconds, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return s;
}

// Works below the HTTP client library, which would not send malformed requests. Returns an empty
// string when the connection could not be made or nothing came back, and status_of turns that into
// 0.
std::string raw_exchange(int port, const std::string& bytes, bool to_end = false) {
    const int s = connect_loopback(port, 10);
    std::string reply;
    // The server may refuse and close while bytes are still being sent. MSG_NOSIGNAL makes the
    // send return an error then, where SIGPIPE would kill the test program; its result is dropped
    // because the reply is what counts.
    if (s >= 0) {
        (void)!::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buf[4096];
        // A refused request closes the connection.
        for (ssize_t n; (to_end || reply.find("\r\n\r\n") == std::string::npos) && (n = ::read(s, buf, sizeof buf)) > 0;)
            reply.append(buf, static_cast<size_t>(n));
        ::close(s);
    }
    // If no blank line arrived, find gives npos and substr returns all that was read, so a
    // truncated reply still shows up in the failure text.
    return to_end ? reply : reply.substr(0, reply.find("\r\n\r\n"));
}

// The status code of a reply's head (0 when none came).
int status_of(const std::string& head) { return head.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(head.c_str() + 9) : 0; }

TEST(Serve, StartsWithinASecondOnLoopbackAndStopsOnSigterm) {
    // The clock spans the construction of the Server object only; the page request below is
    // outside the measured second.
    const auto t0 = std::chrono::steady_clock::now();
    Server server(VORN_EXE);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // An ASSERT here and in the tests below, since without a port no later step can work.
    ASSERT_GT(server.port(), 0);
    EXPECT_LT(seconds, 1.0);
    httplib::Client client("127.0.0.1", server.port());
    auto page = client.Get("/");
    // The result converts to false when no HTTP reply came at all; it has to be checked before
    // `page->` is used.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<html"), std::string::npos);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(server.stop(), 0);
}

// Two tables run against one server process: requests the client library can send, then raw bytes
// for those it cannot. After each row the same good request is repeated and its body compared with
// the first answer, so damage left behind by a refused request shows at the row that caused it.
TEST(Serve, BadRequestsAreRefusedAndTheServerGoesOnServing) {
    Server server(VORN_EXE, {"--workers", "4"});
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());
    const std::string good = "/api/state?z=air&T=80&P=1atm";
    // Taken before any bad request, this answer is the yardstick for all later comparisons, so it
    // must itself be a success.
    auto reference = client.Get(good.c_str());
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->status, 200);

    // `body` matters only when `method` is not "GET"; the loop sends anything else as a POST.
    struct Case {
        const char* name;
        std::string method, target, body;
        int status;
    };
    // Over 5000 characters is too long for a query but still short enough to be read as a request
    // line, so it gets 413. The raw table below sends 20000 characters, which break the line limit
    // instead and get 414.
    const std::string long_query = "/api/state?T=80&P=1atm&z=" + std::string(5000, 'a');
    const std::vector<Case> cases = {
        {"malformed number", "GET", "/api/state?T=8o&P=1atm", "", 400},
        {"number with junk", "GET", "/api/state?T=80&P=1e5e5", "", 400},
        {"not finite", "GET", "/api/state?T=nan&P=1atm", "", 400},
        {"unknown unit", "GET", "/api/state?T=80&P=1furlong", "", 400},
        {"unknown unit system", "GET", "/api/state?T=80&P=1atm&units=imperial", "", 400},
        {"escaped NUL", "GET", "/api/state?T=80%00&P=1atm", "", 400},
        {"bad percent escape", "GET", "/api/state?T=%zz&P=1atm", "", 400},
        {"unknown parameter", "GET", "/api/state?T=80&P=1atm&o=/etc/passwd", "", 400},
        {"too many points", "GET", "/api/diagram/th?points=50000", "", 400},
        {"envelope step too fine", "GET", "/api/diagram/envelope?step=0.001", "", 400},
        {"failed calculation", "GET", "/api/tsat?P=50bar&bubble", "", 422},
        {"oversized query", "GET", long_query, "", 413},
        {"oversized body", "POST", "/api/state", std::string(100000, 'x'), 413},
        {"unknown endpoint", "GET", "/api/batch?routine=state", "", 404},
        {"unknown page", "GET", "/index.php", "", 404},
        {"path outside", "GET", "/../../etc/passwd", "", 404},
        {"escaped path outside", "GET", "/%2e%2e/%2e%2e/etc/passwd", "", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = c.method == "GET" ? client.Get(c.target.c_str())
                                   : client.Post(c.target.c_str(), c.body, "application/x-www-form-urlencoded");
        // A missing reply is a failure of its own, told apart from a wrong status: every refusal
        // has to arrive as a proper HTTP response, and a dropped connection does not count as one.
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.status) << r->body;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
        // With `false` as the last argument, parse returns a discarded value on bad JSON instead
        // of throwing, so the next line can print the offending body.
        const auto j = nlohmann::json::parse(r->body, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r->body;
        EXPECT_EQ(j["status"], c.status);
        EXPECT_FALSE(j["message"].get<std::string>().empty());
        auto again = client.Get(good.c_str());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, reference->body);
    }

    // Broken HTTP, hostile headers and bodies, other methods and other
    // sites' names on fresh connections: refused, and still serving.
    struct Raw {
        // One request as literal bytes. `header` defaults to empty, which leaves the header check
        // out for rows that do not name one.
        const char* name;
        std::string bytes;
        int status;              // 0: the connection is closed without a reply
        const char* header = "";  // a line of the reply's head
    };
    // Only the request line: whoever uses it must add the header lines and the closing blank line.
    const std::string state = "GET /api/state?T=80&P=1atm HTTP/1.1\r\n";
    // Builds a complete request that differs from the others only in its Host header, so a 403 can
    // come from nothing but the name.
    auto host = [&](const std::string& name) { return state + "Host: " + name + "\r\n\r\n"; };
    auto lines = [](int n, const std::string& line) {
        std::string s;
        for (int i = 0; i < n; ++i) s += line;
        return s;
    };
    // Already ends with the blank line after the headers, so what a row appends starts straight
    // with the first chunk size.
    const std::string chunked =
        "POST /api/state HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::vector<Raw> raws = {
        {"not HTTP", "GARBAGE\r\n\r\n", 400},
        {"URI beyond the line limit", "GET /api/state?z=" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"headers without end", "GET / HTTP/1.1\r\nX: " + std::string(20000, 'b'), 431},
        {"body shorter than said", "POST /api/state HTTP/1.1\r\nContent-Length: 100\r\n\r\nT=80", 408},
        {"empty connection", "", 0},
        {"64 header lines", state + lines(63, "X-A: b\r\n") + "Host: localhost\r\n\r\n", 200},
        {"65 header lines", state + lines(65, "X-A: b\r\n") + "\r\n", 431},
        {"a megabyte of 8 KB header lines", state + lines(128, "X: " + std::string(8000, 'c') + "\r\n") + "\r\n", 431},
        {"a body by Content-Length over the bound", "POST /api/state HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", 413},
        {"an unreadable Content-Length", "POST /api/state HTTP/1.1\r\nContent-Length: 12x\r\n\r\nz=air", 400},
        {"a chunked body", chunked + "5\r\nz=air\r\nc\r\n&T=80&P=1atm\r\n0\r\n\r\n", 200},
        {"a megabyte of chunks", chunked + lines(256, "1000\r\n" + std::string(4096, 'd') + "\r\n"), 413},
        {"a chunk size that does not read", chunked + "zz\r\nabc\r\n0\r\n\r\n", 400},
        {"another coding", "POST /api/state HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 400},
        {"PUT", "PUT /api/state HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, "Allow: GET, HEAD, POST"},
        {"DELETE", "DELETE / HTTP/1.1\r\n\r\n", 405, "Allow: GET, HEAD"},
        {"OPTIONS", "OPTIONS /api/state HTTP/1.1\r\n\r\n", 405, "Allow: GET, HEAD, POST"},
        {"TRACE", "TRACE / HTTP/1.1\r\n\r\n", 405, "Allow: GET, HEAD"},
        {"PATCH", "PATCH /api/tsat HTTP/1.1\r\n\r\n", 405, "Allow: GET, HEAD, POST"},
        {"POST to the page", "POST /index.html HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, "Allow: GET, HEAD"},
        {"another site's name", host("rebound.example:8032"), 403},
        {"a name under 127.0.0.1", host("127.0.0.1.evil.example"), 403},
        {"a name after [::1]", host("[::1].evil"), 403},
        {"a name after localhost", host("localhost.evil.example"), 403},
        {"leading zeros", host("127.0.0.01"), 403},
        {"a number for the address", host("2130706433"), 403},
        {"five numbers", host("127.0.0.1.1"), 403},
        {"another IPv6 address", host("[::2]:8032"), 403},
        {"IPv6 without brackets", host("::1"), 403},
        {"a port out of range", host("localhost:65536"), 403},
        {"an empty port", host("127.0.0.1:"), 403},
        {"this machine by name", host("localhost:8032"), 200},
        {"this machine, IPv6", host("[::1]:8032"), 200},
        {"this machine, IPv6 without a port", host("[::1]"), 200},
        {"loopback beyond 127.0.0.1", host("127.45.0.9:80"), 200},
        {"127.0.0.1 without a port", host("127.0.0.1"), 200},
    };
    for (const Raw& c : raws) {
        SCOPED_TRACE(c.name);
        const std::string head = raw_exchange(server.port(), c.bytes);
        const int code = status_of(head);
        // Status 0 is looser than an exact code: for the connection that sends nothing, both
        // silence and an error status of 400 or more pass, but a success does not.
        if (c.status) {
            EXPECT_EQ(code, c.status) << head;
        } else {
            EXPECT_TRUE(code == 0 || code >= 400) << code;
        }
        // The line breaks on both sides force a match of the whole line. Without them "Allow: GET,
        // HEAD" would also be found inside "Allow: GET, HEAD, POST", and the page and the API
        // endpoints could not be told apart.
        if (*c.header) {
            EXPECT_NE(head.find(std::string("\r\n") + c.header + "\r\n"), std::string::npos) << head;
        }
        auto again = client.Get(good.c_str());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, reference->body);
    }
    // Requests sent one behind the other on one connection are answered in turn.
    const std::string two = raw_exchange(
        server.port(), "GET " + good + " HTTP/1.1\r\n\r\nGET " + good + " HTTP/1.1\r\nConnection: close\r\n\r\n", true);
    // The second request asks for `Connection: close`, which lets the read to the end finish at
    // once instead of waiting for a timeout. Searching on from `at + 1` keeps the same status line
    // from being counted twice.
    size_t answered = 0;
    for (size_t at = two.find("HTTP/1.1 200 OK"); at != std::string::npos; at = two.find("HTTP/1.1 200 OK", at + 1))
        ++answered;
    EXPECT_EQ(answered, 2u);
    // True when the stream ends exactly with the expected body. If 900 bytes came and the body has
    // 300, rfind must give 600. If the body is absent, rfind gives npos and the unsigned
    // subtraction wraps to 901, which does not match.
    EXPECT_EQ(two.size() - two.rfind(reference->body), reference->body.size());
    EXPECT_TRUE(server.alive());
    EXPECT_EQ(server.stop(), 0);
}

// Requests cut, spliced and bytes changed at random (a fixed seed), each sent
// whole and the sending side closed: the server replies with a status of the
// list or closes, never hangs, and goes on serving.
TEST(Serve, MangledRequestsGetAStatusOrAClose) {
    Server server(VORN_EXE, {"--workers", "2"});
    ASSERT_GT(server.port(), 0);
    // The first three entries must remain the request lines, because the loop draws its opening
    // piece from indices 0 to 2. The last entry gives its length so that the leading NUL byte is
    // kept.
    const std::vector<std::string> pieces = {
        "GET /api/state?T=80&P=1atm HTTP/1.1\r\n", "POST /api/state HTTP/1.1\r\n", "PUT / HTTP/1.0\r\n",
        "Host: localhost\r\n", "Host: 127.0.0.1.x\r\n", "Content-Length: 5\r\n", "Content-Length: -1\r\n",
        "Transfer-Encoding: chunked\r\n", "Connection: close\r\n", "\r\n", "\n", "5\r\nz=air\r\n", "0\r\n\r\n",
        "ffffffffff\r\n", "T=80&P=1atm", std::string(3000, 'a'), ":", " ", std::string("\0\xff\x80", 3)};
    // A status outside this list, such as a 500, fails the test.
    const std::vector<int> allowed = {200, 400, 403, 404, 405, 408, 413, 414, 422, 431};
    std::set<int> seen;
    // Must not be zero: the shifts and XORs in `next` would then give zero for ever.
    uint64_t seed = 0x9e3779b97f4a7c15u;
    // An xorshift step, returning a number from 0 to n-1. `n` must not be 0, since the remainder
    // would divide by it. The state is shared by all draws, so adding or reordering a call changes
    // every later request and with it the set of codes that the check after the loop expects to
    // have seen.
    auto next = [&seed](uint64_t n) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return static_cast<size_t>(seed % n);
    };
    for (int k = 0; k < 300; ++k) {
        std::string bytes = pieces[next(3)];  // a request line first
        // Adds 0 to 7 further pieces in any order, so headers, chunks and blank lines land where
        // they do not belong.
        for (size_t i = 0, n = next(8); i < n; ++i) bytes += pieces[next(pieces.size())];
        // Overwrites 0 to 3 bytes at random places, the request line included; the emptiness check
        // protects `next` from a zero argument.
        for (size_t i = 0, n = next(4); i < n && !bytes.empty(); ++i) bytes[next(bytes.size())] = static_cast<char>(next(256));
        // Cuts 0 to 8 bytes off the end, which often breaks the final line ending. The minimum
        // keeps the new length from going below zero, and the +1 makes the full cut possible.
        bytes.resize(bytes.size() - next(std::min<size_t>(bytes.size(), 8) + 1));
        SCOPED_TRACE(shown(bytes));
        const int s = connect_loopback(server.port(), 10);
        ASSERT_GE(s, 0);
        (void)!::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(s, SHUT_WR);
        std::string reply;
        char buf[4096];
        // Reads until something other than data comes, so `n` afterwards holds the reason the loop
        // ended.
        ssize_t n = 0;
        while ((n = ::read(s, buf, sizeof buf)) > 0) reply.append(buf, static_cast<size_t>(n));
        // Zero is an orderly close. A reset counts as one too, as the system may send it when a
        // server closes with unread input. A read that timed out leaves EAGAIN, which is the hang
        // this test looks for. errno has to be read before ::close, which could change it.
        const bool closed = n == 0 || errno == ECONNRESET;
        ::close(s);
        EXPECT_TRUE(closed) << "no close within 10 s";
        // One connection may carry several replies. The first search finds the opening status
        // line; later ones want a line break in front, so `at` then points to that break and the
        // inner find steps over it. The 9 is the length of "HTTP/1.1 ", after which the code
        // starts.
        for (size_t at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("\r\nHTTP/1.1 ", at + 1)) {
            const int code = std::atoi(reply.c_str() + reply.find("HTTP/1.1 ", at) + 9);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), code), allowed.end()) << code;
            seen.insert(code);
        }
        // Closing without a word is allowed, but whatever is sent has to begin with a status line.
        if (!reply.empty()) {
            EXPECT_EQ(reply.rfind("HTTP/1.1 ", 0), 0u) << reply.substr(0, 80);
        }
    }
    // The mangling left good requests and bad ones of several kinds.
    for (int code : {200, 400, 403, 405}) EXPECT_EQ(seen.count(code), 1u) << code;
    // The last good request checks that neither of the two workers' handling of 300 mangled
    // requests left the server unable to answer.
    httplib::Client client("127.0.0.1", server.port());
    auto good = client.Get("/api/state?z=air&T=80&P=1atm");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_TRUE(server.alive());
    EXPECT_EQ(server.stop(), 0);
}

TEST(Serve, PostWithAFormBodyAnswersAsGet) {
    Server server(VORN_EXE, {"--workers", "2"});
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());
    // `dew` stands without an equals sign, so both the query and the form body must read a bare
    // name as a set flag.
    auto get = client.Get("/api/tsat?z=air&P=1atm&dew");
    auto post = client.Post("/api/tsat", "z=air&P=1atm&dew", "application/x-www-form-urlencoded");
    // Both replies are checked before either is dereferenced.
    ASSERT_TRUE(get && post);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(post->body, get->body);
}

// A client that sends "Expect: 100-continue" waits for the interim reply
// before it sends the body; the server sends it once the headers are
// accepted, and only then (never twice, never for a refused request).
TEST(Serve, ExpectContinueGetsTheInterimReplyOnce) {
    Server server(VORN_EXE, {"--workers", "2"});
    ASSERT_GT(server.port(), 0);
    const std::string body = "z=air&P=1atm&dew";
    // Leaves the header block open: each case adds its length or coding line and the blank line.
    // `Connection: close` makes the server end the connection after the final reply, on which the
    // read to the end below relies.
    const std::string head = "POST /api/tsat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n";
    httplib::Client client("127.0.0.1", server.port());
    // The same calculation by GET supplies the body that the accepted POST requests must return.
    auto get = client.Get("/api/tsat?z=air&P=1atm&dew");
    ASSERT_TRUE(get);
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    struct Case {
        const char* name;
        std::string headers;  // sent first, alone
        std::string rest;     // sent after the interim reply (or at once)
        bool interim;         // the interim reply expected before the rest is sent
        int status;
    };
    // Completes `head`; the body is 16 bytes long, so this reads "Content-Length: 16" followed by
    // the blank line.
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    char chunk[16];
    // Chunk sizes are written in hexadecimal, so the 16 bytes become "10".
    std::snprintf(chunk, sizeof chunk, "%zx\r\n", body.size());
    // The first two hold the body back and need the interim reply. In the third the body is
    // already there with the headers, so none is expected. The fourth announces 100000 bytes and
    // must be refused from its headers alone, without being invited to send them.
    const Case cases[] = {
        {"length, body held back", head + length, body, true, 200},
        {"chunked, body held back", head + "Transfer-Encoding: chunked\r\n\r\n",
         chunk + body + "\r\n0\r\n\r\n", true, 200},
        {"body sent with the headers", head + length + body, "", false, 200},
        {"body over the limit", head + "Content-Length: 100000\r\n\r\n", "", false, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Should the interim reply fail to come, the read gives up after 3 s and the comparison
        // sees an empty string, before the server's own 5 s deadline could put a timeout reply in
        // its place.
        const int s = connect_loopback(server.port(), 3);  // well under the server's request deadline
        ASSERT_GE(s, 0);
        std::string reply;
        char buf[4096];
        (void)!::send(s, c.headers.data(), c.headers.size(), MSG_NOSIGNAL);
        if (c.interim) {
            // Stops at the first blank line, where an interim reply ends. The exact comparison
            // that follows also fails if a final reply was sent early along with it.
            for (ssize_t n; reply.find("\r\n\r\n") == std::string::npos && (n = ::read(s, buf, sizeof buf)) > 0;)
                reply.append(buf, static_cast<size_t>(n));
            EXPECT_EQ(reply, "HTTP/1.1 100 Continue\r\n\r\n") << "before the body was sent";
            (void)!::send(s, c.rest.data(), c.rest.size(), MSG_NOSIGNAL);
        }
        for (ssize_t n; (n = ::read(s, buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
        ::close(s);
        // Counted over the whole stream, so a second interim reply sent after the body would be
        // noticed.
        EXPECT_EQ(count(reply, "100 Continue"), c.interim ? 1u : 0u) << reply;
        // Searching for the expected code passes over the interim status line. The blank line is
        // then looked for from `final_at`, because the first one in the stream may belong to the
        // interim reply.
        const size_t final_at = reply.find("HTTP/1.1 " + std::to_string(c.status));
        ASSERT_NE(final_at, std::string::npos) << reply;
        if (c.status == 200) { EXPECT_EQ(reply.substr(reply.find("\r\n\r\n", final_at) + 4), get->body); }
    }
    EXPECT_TRUE(server.alive());
    EXPECT_EQ(server.stop(), 0);
}

TEST(Serve, WarnsWhenNotOnLoopbackAndRefusesABadPort) {
    // These commands run inside the test process, so each must fail before it starts serving, or
    // the call would not return. 70000 lies above 65535, the highest port number.
    Outcome r = vorn({"serve", "--port", "70000"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--port must lie between 0 and 65535"), std::string::npos) << r.err;
    r = vorn({"serve", "--workers", "100000"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--workers"), std::string::npos) << r.err;
    // An address that is not this machine's: the warning, then the failure to bind.
    r = vorn({"serve", "--host", "192.0.2.1", "--port", "0"});
    EXPECT_EQ(r.code, 2);
    // The warning has to be printed before the attempt to bind, as it is expected even though
    // listening fails. Port 0 lets the system choose, so a port already in use cannot be the cause
    // of the failure.
    EXPECT_NE(r.err.find("warning: listening on 192.0.2.1, not on the loopback interface"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot listen on 192.0.2.1"), std::string::npos) << r.err;
}

#else

// Stands in for the HTTP tests when the library is absent, so that their absence is reported.
TEST(Serve, IsBuilt) {
    // Where CI is "true" the missing library is a failure, since a skip could go unnoticed there;
    // elsewhere it only skips. FAIL returns from the test, so the skip is not reached after it.
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
        FAIL() << "vorn serve was built without cpp-httplib (Debian: libcpp-httplib-dev)";
    GTEST_SKIP() << "vorn serve was built without cpp-httplib (Debian: libcpp-httplib-dev)";
}

#endif

}  // namespace
}  // namespace vorn::cli
