#include "serve.h"

#include <cctype>
#include <ostream>

#include "api.h"
#include "units.h"

namespace vorn::cli {

bool loopback_name(const std::string& host) {
    std::string lower;
    for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost" || host == "::1") return true;
    // Four decimal numbers 0..255 without leading zeros (which some readers
    // take for octal), the first 127.
    int parts = 0, first = -1;
    size_t i = 0;
    while (i < host.size()) {
        const size_t start = i;
        int v = 0;
        while (i < host.size() && i - start < 3 && std::isdigit(static_cast<unsigned char>(host[i])))
            v = v * 10 + (host[i++] - '0');
        const size_t digits = i - start;
        if (digits == 0 || v > 255 || (digits > 1 && host[start] == '0')) return false;
        if (++parts == 1) first = v;
        if (i == host.size()) break;
        if (host[i] != '.' || parts == 4) return false;
        ++i;
        if (i == host.size()) return false;  // "127.0.0.1." is a name, not an address
    }
    return parts == 4 && first == 127;
}

bool loopback_host_header(const std::string& header) {
    std::string name = header, port;
    bool has_port = false;
    if (!header.empty() && header[0] == '[') {
        // An IPv6 address is written in brackets: only [::1].
        const size_t close = header.find(']');
        if (close == std::string::npos || header.compare(1, close - 1, "::1") != 0) return false;
        const std::string rest = header.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            has_port = true;
            port = rest.substr(1);
        }
    } else {
        const size_t colon = header.find(':');
        if (colon != std::string::npos) {
            name = header.substr(0, colon);
            port = header.substr(colon + 1);
            has_port = true;
        }
        if (!loopback_name(name)) return false;
    }
    if (!has_port) return true;
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return std::stoi(port) <= 65535;
}

}  // namespace vorn::cli

#ifdef VORN_HAVE_HTTPLIB

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <httplib.h>

#include "web_assets.h"

namespace vorn::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kServeBacklog = 256;
constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxChunkLineBytes = 1024;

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

const char* const kMethodsMessage = "only GET (and POST for /api) are answered";

// The methods a path answers, for 405's Allow.
const char* allowed_methods(std::string_view target) {
    return target.substr(0, 5) == "/api/" ? "GET, HEAD, POST" : "GET, HEAD";
}

// A refusal written by the server itself, before a worker sees the request;
// the connection is closed after it.
std::string refusal(int status, const std::string& message, const std::string& allow = "") {
    const char* reason = status == 400   ? "Bad Request"
                         : status == 405 ? "Method Not Allowed"
                         : status == 408 ? "Request Timeout"
                         : status == 413 ? "Payload Too Large"
                         : status == 414 ? "URI Too Long"
                         : status == 431 ? "Request Header Fields Too Large"
                                         : "Service Unavailable";
    const std::string body = api_error(status, message);
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [key, value] : security_headers()) r += key + ": " + value + "\r\n";
    if (!allow.empty()) r += "Allow: " + allow + "\r\n";
    r += "Connection: close\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
    return r;
}

// Reads the bytes of one request as they arrive, line by line where the
// protocol has lines, and says when the request is whole or why it is
// refused; the bounds of serve.h are applied to the bytes as they come, so
// nothing beyond them is kept.  Each byte is looked at once.
class Framer {
public:
    enum class State { Partial, Complete, Refused };

    State advance(const std::string& in) {
        while (phase_ != Phase::Done && status_ == 0) {
            if (phase_ == Phase::Body || phase_ == Phase::ChunkData) {
                if (in.size() - pos_ < left_) return State::Partial;
                pos_ += left_;
                left_ = 0;
                phase_ = phase_ == Phase::Body ? Phase::Done : Phase::ChunkEnd;
                continue;
            }
            const size_t nl = in.find('\n', std::max(pos_, scanned_));
            if (nl == std::string::npos) {
                scanned_ = in.size();
                const size_t pending = in.size() - pos_;
                if (phase_ == Phase::RequestLine && pending > kServeMaxRequestLineBytes) refuse_line();
                else if ((phase_ == Phase::Headers || phase_ == Phase::Trailers) &&
                         header_bytes_ + pending > kServeMaxHeaderBytes)
                    refuse_header_bytes();
                else if ((phase_ == Phase::ChunkSize || phase_ == Phase::ChunkEnd) && pending > kMaxChunkLineBytes)
                    refuse(400, "a chunk of the body is not framed as HTTP requires");
                break;
            }
            std::string_view line(in.data() + pos_, nl - pos_);
            const size_t raw = nl + 1 - pos_;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            pos_ = nl + 1;
            this->line(line, raw);
        }
        if (status_) return State::Refused;
        return phase_ == Phase::Done ? State::Complete : State::Partial;
    }

    // The request's length once complete.
    size_t end() const { return pos_; }
    int status() const { return status_; }
    const std::string& message() const { return message_; }
    const std::string& allow() const { return allow_; }
    // True once, when the headers asked for "Expect: 100-continue" and were
    // accepted with a body still to come: the client waits for the interim
    // reply before it sends the body.
    bool take_continue() {
        const bool due = continue_due_;
        continue_due_ = false;
        return due;
    }

private:
    enum class Phase { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    void refuse(int status, std::string message, std::string allow = "") {
        status_ = status;
        message_ = std::move(message);
        allow_ = std::move(allow);
    }
    void refuse_line() {
        refuse(414, "the request line is longer than " + std::to_string(kServeMaxRequestLineBytes) + " bytes");
    }
    void refuse_header_bytes() {
        refuse(431, "the request's header lines are longer than " + std::to_string(kServeMaxHeaderBytes) +
                        " bytes in all");
    }
    void refuse_body() {
        refuse(413, "the request body is longer than " + std::to_string(kServeMaxBodyBytes) + " bytes");
    }

    // A header or trailer line, counted against the bounds.
    bool count_header(size_t raw) {
        header_bytes_ += raw;
        if (++header_lines_ > kServeMaxHeaderLines) {
            refuse(431, "the request has more than " + std::to_string(kServeMaxHeaderLines) + " header lines");
            return false;
        }
        if (header_bytes_ > kServeMaxHeaderBytes) {
            refuse_header_bytes();
            return false;
        }
        return true;
    }

    static std::string lower_trimmed(std::string_view s) {
        std::string t = trim(std::string(s));
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    }

    void line(std::string_view line, size_t raw) {
        switch (phase_) {
            case Phase::RequestLine: {
                if (raw > kServeMaxRequestLineBytes) return refuse_line();
                if (line.empty()) {  // not a request: the HTTP library answers 400
                    phase_ = Phase::Done;
                    return;
                }
                const size_t a = line.find(' ');
                const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
                whole_line_ = a != std::string_view::npos && a > 0 && b != std::string_view::npos && b > a + 1 &&
                              b + 1 < line.size() && line.find(' ', b + 1) == std::string_view::npos;
                if (whole_line_) {
                    method_ = std::string(line.substr(0, a));
                    target_ = std::string(line.substr(a + 1, b - a - 1));
                }
                phase_ = Phase::Headers;
                return;
            }
            case Phase::Headers: {
                if (line.empty()) return headers_end();
                if (!count_header(raw)) return;
                const size_t colon = line.find(':');
                if (colon == std::string_view::npos) return;  // the HTTP library skips it
                const std::string name = lower_trimmed(line.substr(0, colon));
                const std::string value = lower_trimmed(line.substr(colon + 1));
                if (name == "content-length") {
                    bool digits = !value.empty() && value.size() <= 12;
                    for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
                    const long long n = digits ? std::stoll(value) : -2;
                    if (!digits || (content_length_ >= 0 && n != content_length_)) bad_length_ = true;
                    content_length_ = n;
                } else if (name == "transfer-encoding") {
                    if (value == "chunked") chunked_ = true;
                    else other_coding_ = true;
                } else if (name == "expect" && value == "100-continue") {
                    expect_continue_ = true;
                }
                return;
            }
            case Phase::ChunkSize: {
                size_t digits = 0;
                size_t size = 0;
                while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) {
                    if (digits == 8) return refuse_body();
                    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
                    size = size * 16 + static_cast<size_t>(c <= '9' ? c - '0' : c - 'a' + 10);
                    ++digits;
                }
                if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ' &&
                                    line[digits] != '\t'))
                    return refuse(400, "a chunk of the body is not framed as HTTP requires");
                body_bytes_ += size;
                if (body_bytes_ > kServeMaxBodyBytes) return refuse_body();
                left_ = size;
                phase_ = size == 0 ? Phase::Trailers : Phase::ChunkData;
                return;
            }
            case Phase::ChunkEnd:
                if (!line.empty()) return refuse(400, "a chunk of the body is not framed as HTTP requires");
                phase_ = Phase::ChunkSize;
                return;
            case Phase::Trailers:
                if (line.empty()) {
                    phase_ = Phase::Done;
                    return;
                }
                count_header(raw);
                return;
            case Phase::Body:
            case Phase::ChunkData:
            case Phase::Done: return;
        }
    }

    void headers_end() {
        if (whole_line_ && method_ != "GET" && method_ != "HEAD" && method_ != "POST")
            return refuse(405, kMethodsMessage, allowed_methods(target_));
        if (other_coding_) return refuse(400, "the request body's transfer coding is not chunked");
        if (chunked_) {
            phase_ = Phase::ChunkSize;
            continue_due_ = expect_continue_;
            return;
        }
        if (bad_length_) return refuse(400, "the request's Content-Length cannot be read");
        if (content_length_ > static_cast<long long>(kServeMaxBodyBytes)) return refuse_body();
        left_ = content_length_ > 0 ? static_cast<size_t>(content_length_) : 0;
        phase_ = left_ > 0 ? Phase::Body : Phase::Done;
        continue_due_ = expect_continue_ && left_ > 0;
    }

    Phase phase_ = Phase::RequestLine;
    size_t pos_ = 0;      // the start of the next line (or of the body)
    size_t scanned_ = 0;  // searched for a line end up to here
    size_t header_bytes_ = 0, header_lines_ = 0;
    size_t left_ = 0, body_bytes_ = 0;
    long long content_length_ = -1;
    bool chunked_ = false, other_coding_ = false, bad_length_ = false, whole_line_ = false;
    bool expect_continue_ = false, continue_due_ = false;
    std::string method_, target_;
    int status_ = 0;
    std::string message_, allow_;
};

// The interim reply to a request that asks "Expect: 100-continue".
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// One client connection.  While it waits for a request the reader thread
// owns it; with a request read whole, a worker.
struct Connection {
    int fd = -1;
    std::string in;  // bytes received and not yet answered
    Framer framer;
    Clock::time_point deadline;
    bool busy = false;       // with a worker
    bool lingering = false;  // refused: what the client still sends is dropped until it closes
    bool keep = false;       // the worker's verdict: wait for another request
    int served = 0;
};

// The request read by the reader thread, handed to the HTTP library as its
// stream; the reply is written to the socket within the write time.
class RequestStream : public httplib::Stream {
public:
    RequestStream(int fd, const char* data, size_t size)
        : fd_(fd), data_(data), size_(size), deadline_(Clock::now() + std::chrono::seconds(kServeWriteSeconds)) {}

    bool is_readable() const override { return at_ < size_; }
    bool is_writable() const override { return !failed_; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, size_ - at_);
        std::memcpy(ptr, data_ + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        // The HTTP library answers "Expect: 100-continue" with an interim
        // reply once it holds the request; here the request is already whole
        // (the reader sent the interim reply when the body was still to come),
        // so the library's is not sent again.
        if (!wrote_ && size == sizeof kContinue - 1 && std::memcmp(ptr, kContinue, size) == 0) return size;
        wrote_ = true;
        size_t done = 0;
        while (done < size && !failed_) {
            const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0) {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, static_cast<int>(left));
                continue;
            }
            failed_ = true;
        }
        return failed_ ? -1 : static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return fd_; }
    bool failed() const { return failed_; }

private:
    void address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        char text[INET6_ADDRSTRLEN] = "";
        port = 0;
        if (get(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int fd_;
    const char* data_;
    size_t size_, at_ = 0;
    Clock::time_point deadline_;
    bool failed_ = false;
    bool wrote_ = false;
};

// The HTTP library's request handling (parsing, routing, the reply) on a
// request already read; its own accept loop and socket reads are not used.
class Answerer : public httplib::Server {
public:
    bool answer(httplib::Stream& s, bool close_connection, bool& connection_closed) {
        return process_request(s, close_connection, connection_closed, nullptr);
    }
};

// Connections read whole, waiting for a worker.
class WorkQueue {
public:
    void push(Connection* c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(c);
        }
        ready_.notify_one();
    }
    // The next connection; nullptr once stopped.
    Connection* pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
        if (stopped_) return nullptr;
        Connection* c = queue_.front();
        queue_.pop_front();
        return c;
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Connection*> queue_;
    bool stopped_ = false;
};

// Connections a worker has answered, back to the reader thread, which is
// woken through an eventfd.
class Returns {
public:
    explicit Returns(int wake) : wake_(wake) {}
    void push(Connection* c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            list_.push_back(c);
        }
        wake();
    }
    std::vector<Connection*> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Connection*> v;
        v.swap(list_);
        return v;
    }
    void wake() {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

private:
    int wake_;
    std::mutex mutex_;
    std::vector<Connection*> list_;
};

// The listening socket on host:port (port 0: any free one); -1 when it
// cannot be bound.  `port` is set to the port taken.
int listen_on(const std::string& host, int& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, kServeBacklog) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(list);
    if (fd < 0) return -1;
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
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

// The reader thread: accepts connections (503 beyond kServeMaxConnections),
// reads each request whole within its bounds and deadline without holding a
// worker, and hands it to the work queue; idle keep-alive connections wait
// here too.  Returns false when the event loop itself failed.
class Reader {
public:
    Reader(int listening, int wake, WorkQueue& work, Returns& returns, const std::atomic<bool>& stopping)
        : listening_(listening), wake_(wake), work_(work), returns_(returns), stopping_(stopping) {}

    // Once the workers have stopped: every connection left (idle, or still
    // in the work queue) is closed.
    ~Reader() {
        for (auto& [c, owned] : open_) ::close(c->fd);
        if (epoll_ >= 0) ::close(epoll_);
    }

    bool run() {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        if (epoll_ < 0 || !watch(listening_, &listening_) || !watch(wake_, &wake_)) return false;
        std::vector<epoll_event> events(256);
        auto last_scan = Clock::now();
        while (!stopping_) {
            const int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
            if (n < 0 && errno != EINTR) return false;
            const auto now = Clock::now();
            for (int i = 0; i < n; ++i) {
                void* tag = events[i].data.ptr;
                if (tag == &listening_) accept_all(now);
                else if (tag == &wake_) returned(now);
                else readable(static_cast<Connection*>(tag), now);
            }
            if (now - last_scan >= std::chrono::milliseconds(100)) {
                last_scan = now;
                expire(now);
                if (accept_paused_ && now >= accept_resume_) {
                    accept_paused_ = false;
                    watch(listening_, &listening_);
                }
            }
        }
        return true;
    }

private:
    bool watch(int fd, void* tag) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = tag;
        return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) == 0;
    }

    void accept_all(Clock::time_point now) {
        for (int k = 0; k < 64; ++k) {
            const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: accepting pauses for a moment
                    // instead of spinning on the pending connection.
                    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listening_, nullptr);
                    accept_paused_ = true;
                    accept_resume_ = now + std::chrono::milliseconds(50);
                }
                return;
            }
            if (open_.size() >= kServeMaxConnections) {
                static const std::string busy =
                    refusal(503, "the server has " + std::to_string(kServeMaxConnections) +
                                     " connections open; try again later");
                (void)!::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                continue;
            }
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->deadline = now + std::chrono::seconds(kServeIdleSeconds);
            Connection* p = c.get();
            if (!watch(fd, p)) {
                ::close(fd);
                continue;
            }
            open_.emplace(p, std::move(c));
        }
    }

    void close_connection(Connection* c) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
        ::close(c->fd);
        open_.erase(c);
    }

    // Sends the refusal and stops reading requests: what the client still
    // sends is read and dropped for a second, so that the reply is not lost
    // to a reset when the connection is closed with unread bytes.
    void refuse(Connection* c, const std::string& reply, Clock::time_point now) {
        (void)!::send(c->fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(c->fd, SHUT_WR);
        std::string().swap(c->in);
        c->lingering = true;
        c->deadline = now + std::chrono::seconds(1);
    }

    // Looks at what a connection has received: the request whole goes to a worker.
    void frame(Connection* c, Clock::time_point now, bool watched) {
        const Framer::State s = c->framer.advance(c->in);
        if (s == Framer::State::Refused)
            return refuse(c, refusal(c->framer.status(), c->framer.message(), c->framer.allow()), now);
        if (s == Framer::State::Partial) {
            if (c->framer.take_continue())
                (void)!::send(c->fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (c->in.size() > kServeMaxRequestBytes)
                return refuse(c, refusal(413, "the request is longer than " + std::to_string(kServeMaxRequestBytes) +
                                                  " bytes"),
                              now);
            if (!watched) watch(c->fd, c);
            return;
        }
        if (watched) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
        c->busy = true;
        work_.push(c);
    }

    void readable(Connection* c, Clock::time_point now) {
        char buf[kReadChunk];
        for (int k = 0; k < 16; ++k) {
            const ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) return close_connection(c);
            if (c->lingering) continue;
            if (c->in.empty()) c->deadline = now + std::chrono::seconds(kServeRequestSeconds);
            c->in.append(buf, static_cast<size_t>(n));
            frame(c, now, true);
            if (c->busy || c->lingering) break;
        }
    }

    void returned(Clock::time_point now) {
        uint64_t count = 0;
        (void)!::read(wake_, &count, sizeof count);
        for (Connection* c : returns_.take()) {
            c->busy = false;
            if (!c->keep) {
                ::close(c->fd);
                open_.erase(c);
                continue;
            }
            c->framer = Framer();
            // A request sent behind the last one is read from what is left.
            c->deadline = now + std::chrono::seconds(c->in.empty() ? kServeIdleSeconds : kServeRequestSeconds);
            frame(c, now, false);
        }
    }

    void expire(Clock::time_point now) {
        std::vector<Connection*> late;
        for (auto& [c, owned] : open_)
            if (!c->busy && now >= c->deadline) late.push_back(c);
        for (Connection* c : late) {
            if (c->lingering || c->in.empty()) {
                close_connection(c);
            } else {
                refuse(c, refusal(408, "the request did not arrive whole within " +
                                           std::to_string(kServeRequestSeconds) + " s"),
                       now);
            }
        }
    }

    int listening_, wake_;
    int epoll_ = -1;
    WorkQueue& work_;
    Returns& returns_;
    const std::atomic<bool>& stopping_;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> open_;
    bool accept_paused_ = false;
    Clock::time_point accept_resume_;
};

}  // namespace

bool serve_available() { return true; }

int serve(const ServeOptions& o, std::ostream& out, std::ostream& err) {
    const int workers = o.workers > 0 ? o.workers : kServeDefaultWorkers;
    if (workers > kServeMaxWorkers)
        throw UsageError("--workers must lie between 1 and " + std::to_string(kServeMaxWorkers));
    if (o.port < 0 || o.port > 65535) throw UsageError("--port must lie between 0 and 65535");
    if (!loopback_name(o.host))
        err << "vorn serve: warning: listening on " << o.host
            << ", not on the loopback interface: other machines can reach this server (it has no "
               "authentication and no encryption)\n";

    Answerer server;
    server.set_payload_max_length(kServeMaxBodyBytes);
    server.set_default_headers(security_headers());
    server.set_keep_alive_timeout(kServeIdleSeconds);  // for the Keep-Alive header of replies
    server.set_keep_alive_max_count(kServeKeepAliveRequests);

    // On loopback, a request must name this machine in its Host header: a page
    // elsewhere whose name was made to resolve to 127.0.0.1 (DNS rebinding)
    // cannot use the server.
    const bool loopback = loopback_name(o.host);
    server.set_pre_routing_handler([loopback](const httplib::Request& req, httplib::Response& res) {
        const std::string host = req.get_header_value("Host");
        if (loopback && !host.empty() && !loopback_host_header(host)) {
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
        if (res.status == 405) message = kMethodsMessage;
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
    server.Post("/.*", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 405;  // the error handler writes the JSON
        res.set_header("Allow", allowed_methods(req.path));
    });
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
    const int listening = listen_on(o.host, port);
    const int wake = listening < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listening < 0 || wake < 0) {
        if (listening >= 0) ::close(listening);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        err << "vorn serve: cannot listen on " << o.host << " port " << o.port
            << " (in use, or not an address of this machine)\n";
        return 2;
    }
    std::atomic<bool> stopping{false};
    WorkQueue work;
    Returns returns(wake);
    std::thread watcher([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        stopping = true;
        returns.wake();
    });
    // A fixed pool of workers; each computes with its own workspace (the
    // thread's, see compute.h).
    std::vector<std::thread> pool;
    for (int i = 0; i < workers; ++i)
        pool.emplace_back([&] {
            while (Connection* c = work.pop()) {
                const size_t end = c->framer.end();
                RequestStream stream(c->fd, c->in.data(), end);
                const bool last = c->served + 1 >= kServeKeepAliveRequests || stopping;
                bool closed = false;
                bool ok = false;
                try {
                    ok = server.answer(stream, last, closed);
                } catch (...) {  // the library's own failure (out of memory): this connection ends
                    ok = false;
                }
                ++c->served;
                c->in.erase(0, end);
                c->keep = ok && !closed && !last && !stream.failed();
                returns.push(c);
            }
        });
    const bool ipv6 = o.host.find(':') != std::string::npos;
    out << "vorn serve: listening on http://" << (ipv6 ? "[" + o.host + "]" : o.host) << ":" << port << "/ ("
        << workers << " workers; Ctrl-C stops)" << std::endl;
    bool ok = false;
    {
        Reader reader(listening, wake, work, returns, stopping);
        ok = reader.run();
        work.stop();
        for (std::thread& t : pool) t.join();
        // The reader's destructor closes every connection left.
    }
    ::close(listening);
    if (!stopping) pthread_kill(watcher.native_handle(), SIGTERM);  // the server ended on its own
    watcher.join();
    ::close(wake);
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
