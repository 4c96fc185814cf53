// A bounded load test of `vorn serve` on loopback: C clients, each on its own
// keep-alive connection, send R requests in all (states over a grid of
// temperatures and pressures, saturation points, and one bad request in ten,
// which must be refused with 400), and the program reports requests per
// second and the latency percentiles.  It fails on any unexpected reply or
// lost connection, or when the server's resident memory grows by more than
// --max-growth-kb between the end of a warm-up and the end of the run.
//
//   serve_load --vorn build/vorn [--requests 20000] [--clients 16] [--workers 16]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "server.h"

namespace {

struct Job {
    std::string target;
    int status;
};

// The k-th request of the mix.
Job job(int k) {
    const double T = 70.0 + (k * 7) % 230;
    const double P = 0.5 + (k * 13) % 40 * 0.5;  // bar
    char buf[160];
    switch (k % 10) {
        case 0:
            std::snprintf(buf, sizeof buf, "/api/tsat?z=air&P=%gbar&%s", 1.0 + k % 20, k % 20 < 10 ? "bubble" : "dew");
            return {buf, 200};
        case 1:
            std::snprintf(buf, sizeof buf, "/api/state?z=air&T=%gq&P=1atm", T);  // no unit "q": refused
            return {buf, 400};
        default:
            std::snprintf(buf, sizeof buf, "/api/state?z=air&T=%g&P=%gbar&units=%s", T, P,
                          k % 2 ? "SI" : "engineering");
            return {buf, 200};
    }
}

struct Totals {
    std::vector<double> latencies_ms;
    long errors = 0;
    std::string first_error;
};

// Sends requests first, first + stride, ... below last on one connection.
void client(int port, int first, int last, int stride, Totals& t) {
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(30, 0);
    for (int k = first; k < last; k += stride) {
        const Job j = job(k);
        const auto t0 = std::chrono::steady_clock::now();
        auto r = c.Get(j.target.c_str());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        t.latencies_ms.push_back(ms);
        std::string problem;
        if (!r)
            problem = "no reply (" + httplib::to_string(r.error()) + ")";
        else if (r->status != j.status)
            problem = "status " + std::to_string(r->status) + ", expected " + std::to_string(j.status);
        else if (r->body.empty() || r->body[0] != '{')
            problem = "a reply that is not JSON";
        if (!problem.empty()) {
            if (t.errors++ == 0) t.first_error = j.target + ": " + problem;
        }
    }
}

// Runs requests [first, last) from `clients` threads; returns the seconds taken.
double run(int port, int first, int last, int clients, Totals& all) {
    std::vector<Totals> per(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < clients; ++i) threads.emplace_back(client, port, first + i, last, clients, std::ref(per[i]));
    for (auto& th : threads) th.join();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (Totals& t : per) {
        all.latencies_ms.insert(all.latencies_ms.end(), t.latencies_ms.begin(), t.latencies_ms.end());
        if (t.errors && all.errors == 0) all.first_error = t.first_error;
        all.errors += t.errors;
    }
    return s;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size())));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    std::string vorn;
    int requests = 20000, clients = 16, workers = 16;
    long max_growth_kb = 8192;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine (256 MB), so resident
    // memory grows by design; its leak check at the server's exit stands in.
    max_growth_kb = 1L << 20;
#endif
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--vorn") vorn = argv[i + 1];
        else if (a == "--requests") requests = std::atoi(argv[i + 1]);
        else if (a == "--clients") clients = std::atoi(argv[i + 1]);
        else if (a == "--workers") workers = std::atoi(argv[i + 1]);
        else if (a == "--max-growth-kb") max_growth_kb = std::atol(argv[i + 1]);
        else {
            std::fprintf(stderr, "serve_load: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (vorn.empty() || requests < 1 || clients < 1 || workers < 1) {
        std::fprintf(stderr, "usage: serve_load --vorn PATH [--requests N] [--clients C] [--workers W]\n");
        return 2;
    }
    vorn::cli::tests::Server server(vorn, {"--workers", std::to_string(workers)});
    if (server.port() <= 0) {
        std::fprintf(stderr, "serve_load: vorn serve did not start\n");
        return 1;
    }
    // A warm-up of a quarter of the run (at least one request per worker),
    // so that every worker has made its workspace before memory is measured.
    const int warm = std::max(requests / 4, 4 * workers);
    Totals warmup;
    run(server.port(), 0, warm, clients, warmup);
    const long rss_before = server.rss_kb();
    Totals totals;
    const double seconds = run(server.port(), warm, warm + requests, clients, totals);
    const long rss_after = server.rss_kb();
    const bool alive = server.alive();
    const int exit_code = server.stop();

    const double rate = requests / seconds;
    std::printf("serve_load: %d requests from %d clients (%d workers) in %.2f s: %.0f requests/s; latency p50 %.2f ms, "
                "p99 %.2f ms, max %.2f ms; %ld errors (warm-up %ld); server RSS %ld kB after the warm-up, %ld kB "
                "after the run\n",
                requests, clients, workers, seconds, rate, percentile(totals.latencies_ms, 50),
                percentile(totals.latencies_ms, 99), percentile(totals.latencies_ms, 100), totals.errors,
                warmup.errors, rss_before, rss_after);
    int failed = 0;
    if (totals.errors || warmup.errors) {
        std::fprintf(stderr, "serve_load: FAIL: %ld unexpected replies, the first: %s\n", totals.errors + warmup.errors,
                     (totals.errors ? totals.first_error : warmup.first_error).c_str());
        failed = 1;
    }
    if (!(rss_before > 0 && rss_after > 0) || rss_after - rss_before > max_growth_kb) {
        std::fprintf(stderr, "serve_load: FAIL: the server's memory grew by %ld kB (at most %ld allowed)\n",
                     rss_after - rss_before, max_growth_kb);
        failed = 1;
    }
    if (!alive || exit_code != 0) {
        std::fprintf(stderr, "serve_load: FAIL: the server %s (exit %d)\n", alive ? "did not stop cleanly" : "died",
                     exit_code);
        failed = 1;
    }
    return failed;
}
