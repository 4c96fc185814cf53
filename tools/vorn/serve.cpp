#include "serve.h"

#include <ostream>

#include "api.h"
#include "units.h"

#ifdef VORN_HAVE_HTTPLIB

#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include <httplib.h>

#include "web_assets.h"

namespace vorn::cli {
namespace {

constexpr int kServeBacklog = 256;

bool is_loopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The host name of a Host header ("localhost:8032" -> "localhost", "[::1]:80" -> "::1").
std::string host_name(const std::string& header) {
    if (!header.empty() && header[0] == '[') return header.substr(1, header.find(']') - 1);
    return header.substr(0, header.find(':'));
}

void json_reply(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

// The headers of every reply: nothing is fetched from elsewhere, no other
// site may frame the page, nothing is cached.
httplib::Headers security_headers() {
    return {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
         "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
}

// Blocks SIGINT and SIGTERM in this thread and the ones it starts, so that
// one thread waits for them and stops the server.
sigset_t stop_signals() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    return s;
}

}  // namespace

bool serve_available() { return true; }

int serve(const ServeOptions& o, std::ostream& out, std::ostream& err) {
    const int workers = o.workers > 0 ? o.workers : kServeDefaultWorkers;
    if (workers > kServeMaxWorkers)
        throw UsageError("--workers must lie between 1 and " + std::to_string(kServeMaxWorkers));
    if (o.port < 0 || o.port > 65535) throw UsageError("--port must lie between 0 and 65535");
    if (!is_loopback(o.host))
        err << "vorn serve: warning: listening on " << o.host
            << ", not on the loopback interface: other machines can reach this server (it has no "
               "authentication and no encryption)\n";

    httplib::Server server;
    // A fixed pool of workers; each computes with its own workspace (the
    // thread's, see compute.h).
    server.new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
    server.set_payload_max_length(kServeMaxBodyBytes);
    server.set_tcp_nodelay(true);  // a reply goes out at once, not after the peer's delayed acknowledgement
    // The library listens with a backlog of 5 connections, so that a burst of
    // clients connecting at once has some refused and retried a second later;
    // the listening socket is kept to deepen its queue after the bind.
    int listening = -1;
    server.set_socket_options([&listening](int sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(1000);
    server.set_default_headers(security_headers());

    // On loopback, a request must name this machine in its Host header: a page
    // elsewhere whose name was made to resolve to 127.0.0.1 (DNS rebinding)
    // cannot use the server.
    const bool loopback = is_loopback(o.host);
    server.set_pre_routing_handler([loopback](const httplib::Request& req, httplib::Response& res) {
        const std::string host = host_name(req.get_header_value("Host"));
        if (loopback && !host.empty() && !is_loopback(host)) {
            json_reply(res, 403, api_error(403, "this server answers requests for this machine only (Host " +
                                                    shown(host) + "); start it with --host to serve others"));
            return httplib::Server::HandlerResponse::Handled;
        }
        const size_t q = req.target.find('?');
        if (q != std::string::npos && req.target.size() - q - 1 > kServeMaxQueryBytes) {
            json_reply(res, 413,
                       api_error(413, "the query is longer than " + std::to_string(kServeMaxQueryBytes) + " bytes"));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string message = "HTTP status " + std::to_string(res.status);
        if (res.status == 400) message = "the request could not be read";
        if (res.status == 405) message = "only GET (and POST for /api) are answered";
        if (res.status == 404) message = "no page or endpoint " + shown(req.path) + " (GET /api lists the endpoints)";
        if (res.status == 413) message = "the request body is longer than " + std::to_string(kServeMaxBodyBytes) + " bytes";
        json_reply(res, res.status, api_error(res.status, message));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        json_reply(res, 500, api_error(500, "internal error"));
    });

    auto answer = [](const httplib::Request& req, httplib::Response& res) {
        ApiParams params(req.params.begin(), req.params.end());
        const ApiReply r = api_call(req.path, params);
        if (!r.notes.empty())
            res.set_header("X-Vorn-Notes", nlohmann::json(r.notes).dump(-1, ' ', true,
                                                                         nlohmann::json::error_handler_t::replace));
        json_reply(res, r.http_status, r.body);
    };
    server.Get("/api", [](const httplib::Request&, httplib::Response& res) {
        json_reply(res, 200, api_index().dump(2) + '\n');
    });
    server.Get("/api/.*", answer);
    server.Post("/api/.*", answer);  // the same parameters as a form body
    server.Get("/.*", [](const httplib::Request& req, httplib::Response& res) {
        const WebAsset* a = find_web_asset(req.path == "/" ? "/index.html" : req.path);
        if (!a) {
            res.status = 404;  // the error handler writes the JSON
            return;
        }
        res.set_content(a->data, a->size, a->type);
    });

    // Stop on SIGINT/SIGTERM: the signals are blocked here, before any
    // thread is started, and one thread waits for them.
    const sigset_t signals = stop_signals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &signals, &previous);
    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port(o.host);
    } else if (!server.bind_to_port(o.host, port)) {
        port = -1;
    }
    if (port < 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        err << "vorn serve: cannot listen on " << o.host << " port " << o.port
            << " (in use, or not an address of this machine)\n";
        return 2;
    }
    if (listening >= 0) ::listen(listening, kServeBacklog);
    std::atomic<bool> stopping{false};
    std::thread watcher([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        stopping = true;
        server.stop();
    });
    const bool ipv6 = o.host.find(':') != std::string::npos;
    out << "vorn serve: listening on http://" << (ipv6 ? "[" + o.host + "]" : o.host) << ":" << port << "/ ("
        << workers << " workers; Ctrl-C stops)" << std::endl;
    const bool ok = server.listen_after_bind();
    if (!stopping) pthread_kill(watcher.native_handle(), SIGTERM);  // the server ended on its own
    watcher.join();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!ok && !stopping) {
        err << "vorn serve: the server stopped unexpectedly\n";
        return 1;
    }
    return 0;
}

}  // namespace vorn::cli

#else  // built without the HTTP library

namespace vorn::cli {

bool serve_available() { return false; }

int serve(const ServeOptions&, std::ostream&, std::ostream& err) {
    err << "vorn serve: this vorn was built without the web server (it needs cpp-httplib; Debian: "
           "libcpp-httplib-dev)\n";
    return 2;
}

}  // namespace vorn::cli

#endif
