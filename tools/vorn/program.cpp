// The program: the command line's subcommands and vorn serve.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "api.h"
#include "cli.h"
#include "serve.h"

namespace vorn::cli {
namespace {

// vorn serve: its options and help, and the server run with them.
Subcommand serve_command() {
    // Both lambdas below outlive this function, so they share ownership of the options: parsing
    // writes into the fields that add binds, and run reads them afterwards. A plain local captured
    // by reference would dangle.
    auto so = std::make_shared<ServeOptions>();
    Subcommand s;
    s.add = [so](CLI::App& app) {
        CLI::App* serve_command = app.add_subcommand(
            "serve", "the property calculator as a web page and a JSON API mirroring these commands, on this "
                     "machine only unless --host says otherwise");
        serve_command->add_option("--host", so->host, "address to listen on (default 127.0.0.1, this machine only)");
        // Only parsed here; serve() checks the range and throws UsageError outside 0 to 65535.
        serve_command->add_option("--port", so->port, "port to listen on (default 8032; 0: any free port)");
        // serve() replaces zero or a negative count with kServeDefaultWorkers, and throws
        // UsageError above kServeMaxWorkers.
        serve_command->add_option("--workers", so->workers,
                                  "worker threads, each with its own workspace (default " +
                                      std::to_string(kServeDefaultWorkers) + ")");
        // Limits joined in from constants follow a change of those constants; the literal ones,
        // such as port 8032 and the 0.1 K step, must be edited by hand.
        serve_command->footer(
            "The page is at http://127.0.0.1:8032/ and the API under /api (GET /api lists it):\n"
            "  /api/state?z=air&T=80&P=1atm   as  vorn state --z air --T 80 --P 1atm --json\n"
            "  /api/ph /api/ps /api/tsat /api/psat /api/bubble /api/dew /api/pq /api/tq\n"
            "  /api/table?routine=state&T=70:120:10&P=1bar,5bar   as  vorn table state ... --json\n"
            "  /api/diagram/{txy,envelope,th,ph,ts}   as  vorn diagram ... --json\n"
            "Parameters are named as the command's options (bubble and dew without a value); a bad\n"
            "input is HTTP 400 with {\"status\", \"message\"}, a failed calculation 422, an unknown path\n"
            "404, a query or body over " + std::to_string(kServeMaxQueryBytes) +
            " bytes 413, another method 405.\n"
            "A request must arrive whole within " + std::to_string(kServeRequestSeconds) + " s (408), with at most " +
            std::to_string(kServeMaxHeaderLines) + " header lines\n(431); at most " +
            std::to_string(kServeMaxConnections) + " connections are open (503 beyond).\n"
            "At most " + std::to_string(kApiMaxPoints) + " points per line of a diagram, " +
            std::to_string(kApiMaxStates) + " states per P-h or T-s diagram,\n" + std::to_string(kApiMaxTablePoints) +
            " rows per table, an envelope step of 0.1 K; no file is read or written.\n"
            "Example:\n  vorn serve --port 8032");
        // The parent app owns the subcommand, so this pointer is valid only while app lives.
        return serve_command;
    };
    // Blocks until the server stops. The result is 0 after SIGINT or SIGTERM, 1 when the event
    // loop fails, and 2 when the address cannot be bound or the web server was not built in.
    s.run = [so](std::ostream& out, std::ostream& err) { return serve(*so, out, err); };
    return s;
}

}  // namespace

// Each call builds a new serve subcommand, so options parsed in one run do not carry over into the
// next.
int run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    return run_with(argc, argv, in, out, err, {serve_command()});
}

}  // namespace vorn::cli
