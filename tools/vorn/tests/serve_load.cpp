// A bounded load test of `vorn serve` on loopback: C clients, each on its own
// keep-alive connection, send R requests in all (states over a grid of
// temperatures and pressures, saturation points, and one bad request in ten,
// which must be refused with 400), and the program reports requests per
// second and the latency percentiles.  It fails on any unexpected reply or
// lost connection, or when the server's resident memory grows by more than
// --max-growth-kb between the end of a warm-up and the end of the run.
//
// Then the same clients, four times as many as workers, on keep-alive
// connections, and one attack at a time from this machine (slow clients
// sending a header byte at a time, endless header lines, endless chunked
// bodies, a flood of idle connections beyond the server's bound, requests
// for oversized grids), each while probe clients keep asking: every probe
// must be answered within kProbeBoundMs, the attackers' connections must be
// ended by the server, and the server's resident memory must stay within
// kAttackPeakKb of what it was before the attack and come back within
// max-growth-kb of it once the attack is over.  Every phase ends by itself
// within a few seconds.
//
//   serve_load --vorn build/vorn [--requests 20000] [--clients 16] [--workers 16]
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <httplib.h>

#include "serve.h"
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


// ---- attacks ----

using Clock = std::chrono::steady_clock;
constexpr double kProbeBoundMs = 1000.0;     // every probe answered within this
constexpr long kAttackPeakKb = 16 * 1024;    // the server's memory during an attack, above its level before

double since_ms(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A connection to the server (-1 when refused), with bounded waits.
int connect_to(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{2, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// True when the server has closed the connection (or reset it); reads and
// drops what it sent.  Waits at most `ms`.
bool closed_by_server(int s, int ms, std::string* got = nullptr) {
    const auto t0 = Clock::now();
    char buf[4096];
    for (;;) {
        const int left = ms - static_cast<int>(since_ms(t0));
        if (left <= 0) return false;
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        const ssize_t n = ::recv(s, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
        if (n > 0 && got && got->size() < 4096) got->append(buf, static_cast<size_t>(n));
    }
}

struct AttackResult {
    const char* name;
    long rss_before = 0, rss_peak = 0, rss_after = 0;
    long probes = 0, probe_failures = 0;
    double probe_max_ms = 0.0;
    std::string first_failure;
    long attackers = 0, attackers_left_open = 0;
    std::string note;
};

// Probes during an attack: requests on keep-alive connections, each answered
// with 200 (503 too while the connections are `full`) within kProbeBoundMs.
void probe(int port, const std::atomic<bool>& stop, bool full, AttackResult& r, std::mutex& m) {
    while (!stop) {
        httplib::Client c("127.0.0.1", port);
        c.set_keep_alive(true);
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(2, 0);
        for (int k = 0; k < 50 && !stop; ++k) {
            const Job j = job(2 + k % 8);  // states that compute
            const auto t0 = Clock::now();
            auto res = c.Get(j.target.c_str());
            const double ms = since_ms(t0);
            std::lock_guard<std::mutex> lock(m);
            ++r.probes;
            r.probe_max_ms = std::max(r.probe_max_ms, ms);
            const bool ok = res && (res->status == 200 || (full && res->status == 503));
            if (!ok || ms > kProbeBoundMs) {
                if (r.probe_failures++ == 0)
                    r.first_failure = (res ? "status " + std::to_string(res->status)
                                           : "no reply (" + httplib::to_string(res.error()) + ")") +
                                      " after " + std::to_string(static_cast<int>(ms)) + " ms";
            }
            if (!res || res->status != 200) break;  // a fresh connection
        }
    }
}

// Runs `attack` while probes ask and the server's memory is sampled; then
// waits (at most 3 s) for the memory to come back.
AttackResult under_attack(const char* name, vorn::cli::tests::Server& server, int probes, bool full,
                          const std::function<void(AttackResult&)>& attack) {
    AttackResult r;
    r.name = name;
    r.rss_before = server.rss_kb();
    std::atomic<bool> stop{false};
    std::mutex m;
    std::atomic<long> peak{r.rss_before};
    std::thread sampler([&] {
        while (!stop) {
            peak = std::max(peak.load(), server.rss_kb());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::vector<std::thread> prober;
    for (int i = 0; i < probes; ++i) prober.emplace_back(probe, server.port(), std::cref(stop), full, std::ref(r), std::ref(m));
    attack(r);
    stop = true;
    for (auto& t : prober) t.join();
    sampler.join();
    r.rss_peak = peak;
    const auto t0 = Clock::now();
    do {
        r.rss_after = server.rss_kb();
        if (r.rss_after - r.rss_before <= 8192) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (since_ms(t0) < 3000);
    return r;
}

// Connections that send `chunk` again and again (each a `first` before),
// until the server closes them or `bytes` are sent; returns how many the
// server left open.
long endless(int port, int connections, const std::string& first, const std::string& chunk, size_t bytes) {
    std::vector<std::thread> t;
    std::atomic<long> open{0};
    for (int i = 0; i < connections; ++i)
        t.emplace_back([&] {
            const int s = connect_to(port);
            if (s < 0) return;
            size_t sent = 0;
            bool ended = ::send(s, first.data(), first.size(), MSG_NOSIGNAL) < 0;
            while (!ended && sent < bytes) {
                const ssize_t n = ::send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) ended = true;
                else sent += static_cast<size_t>(n);
            }
            if (!ended && !closed_by_server(s, 3000)) ++open;
            ::close(s);
        });
    for (auto& th : t) th.join();
    return open;
}

std::vector<AttackResult> attacks(vorn::cli::tests::Server& server, int workers) {
    const int port = server.port();
    std::vector<AttackResult> results;
    results.push_back(under_attack("slow clients", server, 4, false, [&](AttackResult& r) {
        // More slow clients than workers, a header byte each every 100 ms:
        // each is cut when its request has not arrived whole in time.
        const int n = 2 * workers + 8;
        std::vector<int> s;
        for (int i = 0; i < n; ++i) s.push_back(connect_to(port));
        const std::string request = "GET /api/state?T=80&P=1atm HTTP/1.1\r\nX-Slow: " + std::string(4000, 'x');
        std::vector<size_t> at(s.size(), 0);
        std::vector<bool> cut(s.size(), false);
        const auto t0 = Clock::now();
        const double limit_ms = (vorn::cli::kServeRequestSeconds + 2) * 1000.0;
        while (since_ms(t0) < limit_ms) {
            bool all_cut = true;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] < 0 || cut[i]) continue;
                all_cut = false;
                if (::send(s[i], request.data() + at[i] % request.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1 ||
                    closed_by_server(s[i], 0))
                    cut[i] = true;
                ++at[i];
            }
            if (all_cut) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (size_t i = 0; i < s.size(); ++i) {
            ++r.attackers;
            if (s[i] < 0 || !cut[i]) ++r.attackers_left_open;
            if (s[i] >= 0) ::close(s[i]);
        }
        r.note = "cut after " + std::to_string(static_cast<int>(since_ms(t0))) + " ms";
    }));
    results.push_back(under_attack("endless header lines", server, 4, false, [&](AttackResult& r) {
        r.attackers = 16;
        r.attackers_left_open = endless(port, 16, "GET / HTTP/1.1\r\n", "X: " + std::string(8000, 'h') + "\r\n", 64u << 20);
    }));
    results.push_back(under_attack("endless chunked body", server, 4, false, [&](AttackResult& r) {
        r.attackers = 16;
        r.attackers_left_open = endless(port, 16, "POST /api/state HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
                                        "1000\r\n" + std::string(4096, 'b') + "\r\n", 64u << 20);
    }));
    results.push_back(under_attack("oversized grids", server, 4, false, [&](AttackResult& r) {
        std::string huge = "70:300:0.00024";
        for (int i = 1; i < 100; ++i) huge += ",70:300:0.00024";
        const std::string targets[] = {"/api/diagram/ph?T=70:300:4.7&points=100000%20", "/api/diagram/th?points=100000%20",
                                       "/api/diagram/txy?points=10000%20", "/api/diagram/envelope?step=0.01%0a",
                                       "/api/table?routine=state&P=1atm&T=" + huge};
        std::vector<std::thread> t;
        std::atomic<long> wrong{0};
        for (int i = 0; i < 16; ++i)
            t.emplace_back([&, i] {
                httplib::Client c("127.0.0.1", port);
                c.set_read_timeout(5, 0);
                for (int k = 0; k < 20; ++k) {
                    auto res = c.Get(targets[(i + k) % 5].c_str());
                    if (!res || res->status != 400) ++wrong;
                }
            });
        for (auto& th : t) th.join();
        r.attackers = 16 * 20;
        r.attackers_left_open = wrong;  // here: requests not refused with 400
    }));
    results.push_back(under_attack("connection flood", server, 4, true, [&](AttackResult& r) {
        // Idle connections beyond the bound: those over it are answered 503
        // at once, the others closed when idle too long.
        const int n = static_cast<int>(vorn::cli::kServeMaxConnections) + 1000;
        std::vector<int> s;
        for (int i = 0; i < n; ++i) s.push_back(connect_to(port));
        long busy = 0;
        for (int fd : s) {
            std::string got;
            ++r.attackers;
            if (fd < 0) continue;
            if (!closed_by_server(fd, (vorn::cli::kServeIdleSeconds + 2) * 1000, &got)) ++r.attackers_left_open;
            if (got.rfind("HTTP/1.1 503", 0) == 0) ++busy;
        }
        for (int fd : s)
            if (fd >= 0) ::close(fd);
        r.note = std::to_string(busy) + " answered 503";
        if (busy == 0) r.attackers_left_open = n;  // the bound was not applied
    }));
    return results;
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
    // The flood needs more descriptors than a default soft limit gives.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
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

    // Four times as many keep-alive clients as workers: none waits long for one.
    Totals crowd;
    const double crowd_seconds = run(server.port(), 0, std::max(requests / 2, 64 * workers), 4 * workers, crowd);
    const std::vector<AttackResult> attacked = attacks(server, workers);
    const bool alive = server.alive();
    const int exit_code = server.stop();

    const double rate = requests / seconds;
    std::printf("serve_load: %d requests from %d clients (%d workers) in %.2f s: %.0f requests/s; latency p50 %.2f ms, "
                "p99 %.2f ms, max %.2f ms; %ld errors (warm-up %ld); server RSS %ld kB after the warm-up, %ld kB "
                "after the run\n",
                requests, clients, workers, seconds, rate, percentile(totals.latencies_ms, 50),
                percentile(totals.latencies_ms, 99), percentile(totals.latencies_ms, 100), totals.errors,
                warmup.errors, rss_before, rss_after);
    std::printf("serve_load: %zu requests from %d keep-alive clients in %.2f s: latency p50 %.2f ms, p99.9 %.2f ms, "
                "max %.2f ms (bound %.0f ms); %ld errors\n",
                crowd.latencies_ms.size(), 4 * workers, crowd_seconds, percentile(crowd.latencies_ms, 50),
                percentile(crowd.latencies_ms, 99.9), percentile(crowd.latencies_ms, 100), kProbeBoundMs, crowd.errors);
    int failed = 0;
    if (crowd.errors || percentile(crowd.latencies_ms, 100) > kProbeBoundMs) {
        std::fprintf(stderr, "serve_load: FAIL: with %d keep-alive clients: %ld errors (%s), max latency %.0f ms\n",
                     4 * workers, crowd.errors, crowd.first_error.c_str(), percentile(crowd.latencies_ms, 100));
        failed = 1;
    }
    for (const AttackResult& a : attacked) {
        std::printf("serve_load: %s: %ld attackers, %ld left open%s%s; %ld probes, max %.1f ms, %ld failed; server RSS "
                    "%ld kB before, peak %ld kB, %ld kB after\n",
                    a.name, a.attackers, a.attackers_left_open, a.note.empty() ? "" : ", ", a.note.c_str(), a.probes,
                    a.probe_max_ms, a.probe_failures, a.rss_before, a.rss_peak, a.rss_after);
        std::string why;
        if (a.attackers_left_open) why += " attackers not ended by the server;";
        if (a.probe_failures) why += " probes failed (" + a.first_failure + ");";
        if (a.probes == 0) why += " no probe ran;";
        // (under AddressSanitizer, whose quarantine keeps freed memory, the run's bound)
        if (a.rss_peak - a.rss_before > std::max(kAttackPeakKb, max_growth_kb)) why += " memory peaked above the bound;";
        if (a.rss_after - a.rss_before > max_growth_kb) why += " memory did not come back;";
        if (!why.empty()) {
            std::fprintf(stderr, "serve_load: FAIL: %s:%s\n", a.name, why.c_str());
            failed = 1;
        }
    }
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
