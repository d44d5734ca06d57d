// The loopback servers: cpp-httplib behind LoopbackServer, plain sockets behind RawLoopbackServer.
#include "tests/support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <stdexcept>

namespace horde::test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Serves canned HTTP answers to tests over real loopback sockets, in two ways. The helpers build
// an HttpAnswer; LoopbackServer looks one up by path for each request and turns its kind into a
// plain body or a content provider on a pool thread. RawLoopbackServer accepts sockets itself and
// gives each connection to a route on its own thread. Both share counters with the test thread
// under a mutex, and both end by raising a stop flag that their waits watch and then joining their
// threads, so the state those threads use outlives them.
HttpAnswer jsonAnswer(std::string body) {
    HttpAnswer a;
    a.body = std::move(body);
    return a;
}
HttpAnswer pictureAnswer(std::string bytes) {
    HttpAnswer a;
    a.contentType = "image/png";
    a.body = std::move(bytes);
    return a;
}
HttpAnswer statusAnswer(int status, std::string body) {
    HttpAnswer a;
    a.status = status;
    a.contentType = "text/plain";
    a.body = std::move(body);
    return a;
}
HttpAnswer redirectAnswer(std::string to, int status) {
    HttpAnswer a = statusAnswer(status, "");
    a.location = std::move(to);
    return a;
}
HttpAnswer silentAnswer() {
    HttpAnswer a;
    a.kind = HttpAnswer::Kind::Silent;
    return a;
}
HttpAnswer floodAnswer(size_t bytes, char fill) {
    HttpAnswer a;
    a.kind = HttpAnswer::Kind::Unsized;
    a.contentType = "text/plain";
    a.bytes = bytes;
    a.fill = fill;
    return a;
}
HttpAnswer chunkedAnswer(size_t bytes, size_t chunkBytes, char fill) {
    HttpAnswer a = floodAnswer(bytes, fill);
    a.kind = HttpAnswer::Kind::Chunked;
    // At least one byte a chunk: with an empty chunk the provider would write nothing and its
    // offset would never reach the end.
    a.chunkBytes = std::max<size_t>(1, chunkBytes);
    return a;
}
HttpAnswer pacedAnswer(size_t bytes, std::chrono::milliseconds pace, char fill) {
    HttpAnswer a = floodAnswer(bytes, fill);
    a.kind = HttpAnswer::Kind::Paced;
    a.pace = pace;
    return a;
}

// --- LoopbackServer ----------------------------------------------------------------------------

namespace {

// httplib's own pool, counting the connections it is handed (one task per accepted socket).
class CountingPool : public httplib::TaskQueue {
public:
    // Eight workers, and a silent or paced answer keeps one busy for as long as it lasts. Further
    // connections wait in the queue, though they are already counted.
    explicit CountingPool(std::atomic<int>& count) : count_(count), pool_(8) {}
    void enqueue(std::function<void()> fn) override {
        ++count_;
        pool_.enqueue(std::move(fn));
    }
    void shutdown() override { pool_.shutdown(); }

private:
    std::atomic<int>& count_;
    httplib::ThreadPool pool_;
};

}  // namespace

struct LoopbackServer::Impl {
    static constexpr auto kLongestWait = 90s;  // a silent answer's bound when nobody stops it

    // Set by the constructors before start(), which installs the handlers on it.
    std::unique_ptr<httplib::Server> http;
    bool tls = false;
    // Stays -1 when the certificate or the bind fails; listening() then reports false.
    int port = -1;
    std::thread thread;
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
    // Guards answers and hits, and is the mutex that `wake` waits with.
    mutable std::mutex mutex;
    std::condition_variable wake;  // signalled when stopping
    std::map<std::string, HttpAnswer> answers;
    std::map<std::string, int> hits;

    // Waits `d` unless the server stops first; false when it stops.
    bool pause(std::chrono::milliseconds d) {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, true when stopping, hence the negation. The
        // predicate also keeps a spurious wake-up from ending the pause early.
        return !wake.wait_for(lock, d, [&] { return stopping.load(); });
    }

    void start() {
        // The server takes ownership of the pool returned here; the count stays in Impl, so it can
        // be read whatever becomes of the pool.
        http->new_task_queue = [this] { return new CountingPool(connections); };
        http->set_keep_alive_max_count(1);  // every answer closes its connection
        // Counts before routing, so paths without an answer are counted too. Unhandled lets the
        // request go on to the handler below.
        http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex);
            ++hits[req.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            HttpAnswer a = statusAnswer(404, "not found");
            {
                // The answer is copied under the lock and given after it is released: pause()
                // takes the same mutex, which is not recursive, and on() or hits() would otherwise
                // wait behind a slow answer.
                std::lock_guard lock(mutex);
                if (auto it = answers.find(req.path); it != answers.end()) a = it->second;
            }
            answer(a, res);
        });
        if (!http->is_valid()) return;  // e.g. a certificate that would not load
        // Binding here, before the thread starts, means the port is known when the constructor
        // returns.
        port = http->bind_to_any_port("127.0.0.1");
        if (port <= 0) return;
        // Listening blocks until stop(), so it needs a thread of its own.
        thread = std::thread([this] { http->listen_after_bind(); });
        // stop() only ends a server that is running: wait until it is, so that the destructor
        // always can.
        const auto until = Clock::now() + 10s;
        while (!http->is_running() && Clock::now() < until) std::this_thread::sleep_for(1ms);
    }

    void answer(const HttpAnswer& a, httplib::Response& res) {
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        const size_t bytes = a.bytes;
        // Filled once and sent repeatedly, so that a huge body needs no more than 64 KiB here. For
        // 200,000 bytes the provider writes 65,536 three times, then the last 3,392.
        const std::string block(std::min<size_t>(std::max<size_t>(bytes, 1), 64 * 1024), a.fill);
        switch (a.kind) {
            case HttpAnswer::Kind::Reply:
                res.set_content(a.body, a.contentType);
                return;
            case HttpAnswer::Kind::Silent:
                pause(kLongestWait);
                res.status = 503;  // only ever sent to a client still waiting at the end
                return;
            case HttpAnswer::Kind::Unsized:
                res.set_content_provider(
                    a.contentType, [this, bytes, block](size_t offset, httplib::DataSink& sink) {
                        // False breaks the body off, so a long flood cannot hold up the server's
                        // destruction.
                        if (stopping) return false;
                        if (offset >= bytes) {
                            sink.done();
                            return true;
                        }
                        return sink.write(block.data(), std::min(block.size(), bytes - offset));
                    });
                return;
            case HttpAnswer::Kind::Chunked: {
                // One write per chunk: 20,000 bytes in chunks of 8,192 go out as 8,192, 8,192 and
                // 3,616.
                const std::string chunk(a.chunkBytes, a.fill);
                res.set_chunked_content_provider(
                    a.contentType, [this, bytes, chunk](size_t offset, httplib::DataSink& sink) {
                        if (stopping) return false;
                        if (offset >= bytes) {
                            sink.done();
                            return true;
                        }
                        return sink.write(chunk.data(), std::min(chunk.size(), bytes - offset));
                    });
                return;
            }
            case HttpAnswer::Kind::Paced: {
                const char fill = a.fill;
                const auto pace = a.pace;
                // The length is announced first, so the library calls the provider until that many
                // bytes are written and no done() is needed. Each call sends one byte and then
                // waits: 100 bytes at 10 ms take about a second. A stop or a failed write leaves
                // the body short.
                res.set_content_provider(
                    bytes, a.contentType,
                    [this, fill, pace](size_t, size_t, httplib::DataSink& sink) {
                        return !stopping && sink.write(&fill, 1) && pause(pace);
                    });
                return;
            }
        }
    }

    ~Impl() {
        {
            // The flag is atomic, yet it is set under the mutex: otherwise a pause() that had just
            // tested it, but was not yet waiting, would miss the notification and sleep its full
            // time.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Null if creating the server threw in the constructor.
        if (http) http->stop();
        if (thread.joinable()) thread.join();  // the pool ends the connections still open
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    impl_->http = std::make_unique<httplib::Server>();
    impl_->start();
}

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>()) {
    impl_->http = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    impl_->tls = true;
    impl_->start();
}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
LoopbackServer::~LoopbackServer() = default;

bool LoopbackServer::listening() const { return impl_->port > 0 && impl_->http->is_running(); }
int LoopbackServer::port() const { return impl_->port; }
std::string LoopbackServer::url(const std::string& path) const {
    return std::string(impl_->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port) + path;
}
void LoopbackServer::on(const std::string& path, HttpAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    // Replaces an earlier answer for the path; a request already being answered keeps its own
    // copy.
    impl_->answers[path] = std::move(answer);
}
int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}
int LoopbackServer::connections() const { return impl_->connections; }

// --- RawLoopbackServer -------------------------------------------------------------------------

bool RawConnection::send(std::string_view bytes) const {
    auto giveUp = Clock::now() + 5s;  // a client that reads nothing for 5 s is taken as gone
    while (!bytes.empty() && !stop && Clock::now() < giveUp) {
        // Polling in 10 ms slices lets the loop notice the stop flag and the deadline while the
        // client's window is full.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program; MSG_DONTWAIT keeps a large write from blocking past the
        // checks above.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
        // Progress renews the deadline, so the 5 s limit a stall, not the whole transfer.
        giveUp = Clock::now() + 5s;
    }
    return bytes.empty();
}

bool RawConnection::clientClosedWithin(std::chrono::milliseconds d) const {
    const auto until = Clock::now() + d;
    while (!stop && Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char c;
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as gone. Bytes the client still sends are read and dropped.
            if (::recv(fd, &c, 1, 0) <= 0) return true;
        }
    }
    return false;
}

RawLoopbackServer::RawLoopbackServer(std::map<std::string, Route> routes)
    : routes_(std::move(routes)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port asks the kernel for a free one, which getsockname then reads back. On any
    // failure port_ stays 0 and no thread starts.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::listen(fd_, 64) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

RawLoopbackServer::~RawLoopbackServer() {
    stop_ = true;
    // The acceptor goes first: after it no new connection thread can be added.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it, since a connection thread needs the same
        // mutex to count its hit or leave a note.
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
    if (fd_ >= 0) ::close(fd_);
}

std::string RawLoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int RawLoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

bool RawLoopbackServer::noted(const std::string& what) const {
    std::lock_guard lock(mutex_);
    return std::find(notes_.begin(), notes_.end(), what) != notes_.end();
}

void RawLoopbackServer::acceptLoop() {
    const auto end = Clock::now() + kLifetime;
    while (!stop_ && Clock::now() < end) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        threads_.emplace_back([this, c] { serve(c); });
    }
    // When the lifetime runs out, this also ends the routes still sending or waiting.
    stop_ = true;
}

void RawLoopbackServer::serve(int fd) {
    std::string head;
    const auto until = Clock::now() + 5s;
    // Reads until the blank line that ends the head, bounded by size, time and the stop flag, so a
    // client that sends half a request cannot hold the thread.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !stop_ &&
           Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buf[2048];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, size_t(n));
        if (head.size() >= 4 && head.compare(0, 4, "GET ") != 0) break;  // e.g. a TLS hello
    }
    std::string path;
    // For "GET /a?b=1 HTTP/1.1" the next space is at 10, so six characters from 4 give "/a?b=1":
    // the query stays part of the path here. Anything but a GET leaves the path empty and is
    // counted under "".
    if (head.rfind("GET ", 0) == 0) path = head.substr(4, head.find(' ', 4) - 4);
    {
        std::lock_guard lock(mutex_);
        ++hits_[path];
    }
    // The note callback locks for itself, so routes can call it from their own threads.
    RawConnection conn{fd, path, stop_, [this](const std::string& what) {
                           std::lock_guard lock(mutex_);
                           notes_.push_back(what);
                       }};
    // Read without the lock: the routes are not changed after the constructor, which fills them
    // before the acceptor starts.
    if (auto it = routes_.find(path); it != routes_.end())
        it->second(conn);
    else
        conn.send(
            "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The socket is bound but never listens. Its number must be read before the close, and the
    // result is checked only after it, so the throw leaks no descriptor.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    if (!bound) throw std::runtime_error("cannot bind 127.0.0.1");
    return ntohs(a.sin_port);
}

}  // namespace horde::test
