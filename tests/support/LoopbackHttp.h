// The web and online tests' servers on 127.0.0.1: an HTTP and HTTPS server on cpp-httplib for
// every answer an HTTP library can give, and a raw-socket one for the misbehaviour that no
// library sends (a body longer than announced, a request left unanswered while the client is
// watched for hanging up).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace horde::test {

// What the server answers on one path.
struct HttpAnswer {
    enum class Kind {
        Reply,    // status, Content-Type, Content-Length, body (and Location when set)
        Silent,   // reads the request and never answers (until the server stops)
        Unsized,  // status without Content-Length, then `bytes` bytes: the body ends at the close
        Chunked,  // status, chunked: `bytes` bytes in chunks of `chunkBytes`
        Paced,    // status with Content-Length `bytes`, then one byte every `pace`
    };
    Kind kind = Kind::Reply;
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // a Location header when not empty
    size_t bytes = 0;      // Unsized, Chunked, Paced: how many bytes of `fill`
    char fill = 'x';
    size_t chunkBytes = 0x2000;
    std::chrono::milliseconds pace{10};
};

HttpAnswer jsonAnswer(std::string body);
HttpAnswer pictureAnswer(std::string bytes);
// `status` with a short plain-text body (or `body`).
HttpAnswer statusAnswer(int status, std::string body = "no");
HttpAnswer redirectAnswer(std::string to, int status = 302);
HttpAnswer silentAnswer();
// 200 without a length, then `bytes` bytes until they are sent or the client hangs up.
HttpAnswer floodAnswer(size_t bytes, char fill = 'x');
HttpAnswer chunkedAnswer(size_t bytes, size_t chunkBytes, char fill = 'k');
HttpAnswer pacedAnswer(size_t bytes, std::chrono::milliseconds pace, char fill = 't');

// Listens on 127.0.0.1 at a port the kernel picks, plain http or, given a certificate and its
// key (PEM files), https. One request per connection (each answer closes it), so connections()
// counts requests that reached the server. Paths without an answer get a 404. Answers may be
// set or changed while it runs. Every wait of an answer is bounded and ends when the server
// is destroyed, which waits for the connections still open.
class LoopbackServer {
public:
    LoopbackServer();
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const;
    int port() const;
    // "http://127.0.0.1:PORT" + path (https for a TLS server).
    std::string url(const std::string& path) const;

    void on(const std::string& path, HttpAnswer answer);
    // Requests received for `path` so far (the path without its query).
    int hits(const std::string& path) const;
    // Connections accepted so far.
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One connection of the raw server, handed to a route once the request's head is read.
struct RawConnection {
    int fd;
    std::string path;
    const std::atomic<bool>& stop;  // set when the server is being destroyed
    std::function<void(const std::string&)> note;
    // Sends all of `bytes`; false once the client is gone or the server stops.
    bool send(std::string_view bytes) const;
    // Waits up to `d` for the client to close the connection (true) or the server to stop.
    bool clientClosedWithin(std::chrono::milliseconds d) const;
};

// Bytes exactly as a route writes them, for what an HTTP library would not send. Each
// connection runs its route on its own thread and is closed after it; an unknown path gets a
// 404. Every loop is bounded by the stop flag and by kLifetime, so a broken test cannot leave
// the server running.
class RawLoopbackServer {
public:
    using Route = std::function<void(const RawConnection&)>;
    static constexpr std::chrono::seconds kLifetime{90};

    explicit RawLoopbackServer(std::map<std::string, Route> routes);
    ~RawLoopbackServer();
    RawLoopbackServer(const RawLoopbackServer&) = delete;
    RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url(std::string_view path) const;
    int hits(const std::string& path) const;
    // What routes noted (for example that the client hung up).
    bool noted(const std::string& what) const;

private:
    void acceptLoop();
    void serve(int fd);

    std::map<std::string, Route> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::map<std::string, int> hits_;
    std::vector<std::string> notes_;
};

// A 127.0.0.1 port at which nothing listens (one taken and let go again).
int closedLoopbackPort();
inline std::string closedLoopbackUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + path;
}

}  // namespace horde::test
