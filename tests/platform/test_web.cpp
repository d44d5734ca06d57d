// Web requests with real libcurl against small HTTP and TLS servers that the test runs on
// 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/web/Json.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"

extern char** environ;

using namespace horde;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// A one-request-per-connection HTTP/1.1 server on 127.0.0.1 and an ephemeral port. Each
// connection runs its route on its own thread; every loop is bounded by the stop flag and by
// the server's own lifetime cap, so a broken test cannot leave it running.
class LoopbackServer {
public:
    struct Conn {
        LoopbackServer& server;
        int fd;
        std::string path;
        const std::atomic<bool>& stop;
        void note(const std::string& what) const { server.note(what); }
        bool send(std::string_view bytes) const {
            while (!bytes.empty()) {
                ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (n <= 0) return false;
                bytes.remove_prefix(size_t(n));
            }
            return true;
        }
        // Waits up to `d` for the client to close (true) or the server to stop.
        bool clientClosedWithin(std::chrono::milliseconds d) const {
            auto until = Clock::now() + d;
            while (!stop && Clock::now() < until) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0) {
                    char c;
                    if (::recv(fd, &c, 1, 0) <= 0) return true;
                }
            }
            return false;
        }
    };
    using Route = std::function<void(const Conn&)>;

    explicit LoopbackServer(std::map<std::string, Route> routes, int backlog = 64)
        : routes_(std::move(routes)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, backlog) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        acceptor_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    int connections() const { return connections_; }
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    // Routes record here what they saw (for example that the client hung up).
    void note(const std::string& what) {
        std::lock_guard lock(mutex_);
        notes_.push_back(what);
    }
    bool noted(const std::string& what) const {
        std::lock_guard lock(mutex_);
        return std::find(notes_.begin(), notes_.end(), what) != notes_.end();
    }
    // Accepting stops: connections queue in the kernel's backlog until it is full.
    void pauseAccepting() { paused_ = true; }

private:
    static constexpr auto kLifetime = 90s;

    void acceptLoop() {
        auto end = Clock::now() + kLifetime;
        while (!stop_ && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (paused_ || ::poll(&p, 1, 10) <= 0) {
                if (paused_) std::this_thread::sleep_for(10ms);
                continue;
            }
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            ++connections_;
            std::lock_guard lock(mutex_);
            threads_.emplace_back([this, c] { serve(c); });
        }
        stop_ = true;
    }

    void serve(int fd) {
        std::string head;
        auto until = Clock::now() + 5s;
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
        if (head.rfind("GET ", 0) == 0) path = head.substr(4, head.find(' ', 4) - 4);
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
        }
        Conn conn{*this, fd, path, stop_};
        auto it = routes_.find(path);
        if (it != routes_.end())
            it->second(conn);
        else
            conn.send(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot "
                "found");
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    std::map<std::string, Route> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::map<std::string, int> hits_;
    std::vector<std::string> notes_;
};

std::string reply(std::string_view status, std::string_view body, std::string_view extra = {}) {
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           std::string(extra) + "\r\n" + std::string(body);
}
LoopbackServer::Route serve(std::string status, std::string body, std::string extra = {}) {
    return [=](const LoopbackServer::Conn& c) { c.send(reply(status, body, extra)); };
}
LoopbackServer::Route redirect(std::string to) {
    return serve("302 Found", "", "Location: " + to + "\r\n");
}

constexpr size_t kSmallLimit = 64 * 1024;  // the text limit these tests shrink the 1 MiB to

const std::string kDoc =
    R"({"Show":true,"Name":"Independence day","ImageURL":"https://example.invalid/p.png",)"
    R"("ClickAble":false,"ClickLink":"https://example.invalid/","Extra":[1,{"a":2}]})";

// A 2 x 1 RGBA PNG: opaque red, then green at half alpha.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x00, 0x10, 0x79, 0x03, 0x7e, 0x7d, 0x63, 0xce, 0xd7,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

struct Feed {
    bool Show = false;
    std::string Name;
    std::string ImageURL;
    bool ClickAble = true;
    static auto jsonFields() {
        return std::array{JsonField<Feed>{"Show", &Feed::Show},
                          JsonField<Feed>{"Name", &Feed::Name},
                          JsonField<Feed>{"ImageURL", &Feed::ImageURL},
                          JsonField<Feed>{"ClickAble", &Feed::ClickAble}};
    }
};

std::map<std::string, LoopbackServer::Route> routes() {
    std::map<std::string, LoopbackServer::Route> r;
    r["/doc"] = serve("200 OK", kDoc, "Content-Type: application/json\r\n");
    r["/picture"] = serve("200 OK", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    r["/not-picture"] = serve("200 OK", "GIF89a, or so it says");
    r["/exact"] = serve("200 OK", std::string(kSmallLimit, 'x'));
    // Announces 10 bytes and sends far more: only the announced bytes are the body.
    r["/lying"] = [](const LoopbackServer::Conn& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n" +
               std::string(4 * kSmallLimit, 'y'));
    };
    r["/big-announced"] = serve("200 OK", std::string(4 * kSmallLimit, 'z'));
    // No length at all: the body ends when the server closes.
    r["/big-close"] = [](const LoopbackServer::Conn& c) {
        if (!c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
        for (int i = 0; i < 64 && c.send(std::string(kSmallLimit / 8, 'c')); ++i) {
        }
    };
    r["/big-chunked"] = [](const LoopbackServer::Conn& c) {
        if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
            return;
        for (int i = 0; i < 64 && c.send("2000\r\n" + std::string(0x2000, 'k') + "\r\n"); ++i) {
        }
        c.send("0\r\n\r\n");
    };
    // 100 bytes a second: headers at once, then one byte every 10 ms, for at most 10 s.
    r["/trickle"] = [](const LoopbackServer::Conn& c) {
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n")) return;
        for (int i = 0; i < 1000 && !c.stop && c.send("t"); ++i) std::this_thread::sleep_for(10ms);
    };
    // Reads the request and never answers; notes when the client hangs up.
    r["/silent"] = [](const LoopbackServer::Conn& c) {
        if (c.clientClosedWithin(30s)) c.note("silent: client closed");
    };
    r["/missing"] = serve("404 Not Found", R"({"Show":true})");
    r["/invalid"] = serve("200 OK", R"({"Show":true,"Name":)");
    r["/deep"] = serve("200 OK", "{\"Show\":" + std::string(80, '[') + std::string(80, ']') + "}");
    r["/wrong"] = serve("200 OK", R"({"Show":"yes","Name":"x"})");
    r["/list"] = serve("200 OK", R"([{"Show":true}])");
    r["/r3"] = redirect("/doc");  // the last hop of the chain below
    r["/to-outside"] = redirect("http://example.invalid/feed.json");
    r["/to-file"] = redirect("file:///etc/passwd");
    r["/to-ftp"] = redirect("ftp://127.0.0.1/");
    r["/no-location"] = serve("302 Found", "");
    return r;
}

struct WebTest : ::testing::Test {
    LoopbackServer server{routes()};
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world = std::make_unique<World>(scenes, *store, test::strictWorld());
    Web& web = world->service<Web>();

    void SetUp() override { web.configure(small()); }
    static WebConfig small() {
        WebConfig c;
        c.plainHttp = PlainHttp::LoopbackOnly;  // the servers here speak plain http
        c.maxTextBytes = kSmallLimit;
        c.maxPictureBytes = kSmallLimit;
        return c;
    }
    // Steps frames until the request is done (bounded by wall time; no timing is asserted).
    void settle(const WebRequestRef& r) {
        auto until = Clock::now() + 30s;
        while (!r->done() && Clock::now() < until) {
            world->step();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(r->done()) << r->url();
    }
};

}  // namespace

TEST_F(WebTest, TextArrivesBetweenFramesAndMapsToARecord) {
    auto r = web.getText(server.url("/doc"));
    EXPECT_FALSE(r->done());
    // The answer is handed over only at a frame's input step: without frames nothing changes.
    auto until = Clock::now() + 10s;
    while (server.hits("/doc") == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(r->done());
    EXPECT_EQ(web.inFlight(), 1u);

    settle(r);
    EXPECT_FALSE(r->networkError()) << r->errorMessage();
    EXPECT_EQ(r->error(), WebError::None);
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), kDoc);
    EXPECT_EQ(web.inFlight(), 0u);

    auto feed = fromJson<Feed>(r->text());
    ASSERT_TRUE(feed) << feed.error;
    EXPECT_TRUE(feed->Show);
    EXPECT_EQ(feed->Name, "Independence day");
    EXPECT_EQ(feed->ImageURL, "https://example.invalid/p.png");
    EXPECT_FALSE(feed->ClickAble);
}

TEST_F(WebTest, PictureIsDecodedOnTheWorker) {
    auto r = web.getPicture(server.url("/picture"));
    settle(r);
    ASSERT_FALSE(r->networkError()) << r->errorMessage();
    ASSERT_TRUE(r->picture());
    EXPECT_EQ(r->picture()->width, 2);
    EXPECT_EQ(r->picture()->height, 1);
    const uint8_t* red = r->picture()->pixel(0, 0);
    const uint8_t* green = r->picture()->pixel(1, 0);
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(green, green + 4), (std::vector<int>{0, 255, 0, 128}));
    EXPECT_TRUE(r->text().empty());
}

TEST_F(WebTest, SizeLimitsCountTheBytesThatArriveNotTheAnnouncement) {
    struct Case {
        const char* path;
        WebRequest::Kind kind;
        WebError error;
        size_t bodySize;
    };
    const Case cases[] = {
        {"/exact", WebRequest::Kind::Text, WebError::None, kSmallLimit},
        {"/lying", WebRequest::Kind::Text, WebError::None, 10},
        {"/big-announced", WebRequest::Kind::Text, WebError::TooLarge, 0},
        {"/big-close", WebRequest::Kind::Text, WebError::TooLarge, 0},
        {"/big-chunked", WebRequest::Kind::Text, WebError::TooLarge, 0},
        {"/big-close", WebRequest::Kind::Picture, WebError::TooLarge, 0},
        {"/big-chunked", WebRequest::Kind::Picture, WebError::TooLarge, 0},
    };
    for (const Case& c : cases) {
        auto r = c.kind == WebRequest::Kind::Text ? web.getText(server.url(c.path))
                                                  : web.getPicture(server.url(c.path));
        settle(r);
        EXPECT_EQ(r->error(), c.error) << c.path << ": " << r->errorMessage();
        EXPECT_EQ(r->text().size(), c.bodySize) << c.path;
        EXPECT_FALSE(r->picture()) << c.path;
    }
}

TEST_F(WebTest, FailuresEndAsNetworkErrorsOfTheirKind) {
    // A port that was just free: nothing listens there.
    int closedPort;
    {
        LoopbackServer gone{{}};
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        WebRequest::Kind kind;
        WebError error;
        std::function<void(WebConfig&)> tweak;
    };
    auto noPace = [](WebConfig& c) { c.lowSpeedBytes = 0; };
    const Case cases[] = {
        {server.url("/missing"), WebRequest::Kind::Text, WebError::HttpStatus, {}},
        {server.url("/no-location"), WebRequest::Kind::Text, WebError::HttpStatus, {}},
        {server.url("/not-picture"), WebRequest::Kind::Picture, WebError::NotAPicture, {}},
        {server.url("/doc"), WebRequest::Kind::Picture, WebError::NotAPicture, {}},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
         WebRequest::Kind::Text,
         WebError::Connect,
         {}},
        // The plain-HTTP server does not speak TLS.
        {"https://127.0.0.1:" + std::to_string(server.port()) + "/doc",
         WebRequest::Kind::Text,
         WebError::Tls,
         {}},
        {server.url("/silent"), WebRequest::Kind::Text, WebError::Timeout,
         [&](WebConfig& c) {
             noPace(c);
             c.requestTimeout = 300ms;
         }},
        {server.url("/trickle"), WebRequest::Kind::Text, WebError::TooSlow,
         [](WebConfig& c) {
             c.lowSpeedBytes = 2000;
             c.lowSpeedTime = 200ms;
         }},
        {server.url("/silent"), WebRequest::Kind::Text, WebError::TooSlow,
         [](WebConfig& c) {
             c.lowSpeedBytes = 1;
             c.lowSpeedTime = 200ms;
         }},
    };
    for (const Case& c : cases) {
        WebConfig config = small();
        if (c.tweak) c.tweak(config);
        web.configure(config);
        auto r = c.kind == WebRequest::Kind::Text ? web.getText(c.url) : web.getPicture(c.url);
        settle(r);
        EXPECT_TRUE(r->networkError()) << c.url;
        EXPECT_EQ(r->error(), c.error)
            << c.url << ": " << webErrorName(r->error()) << ", " << r->errorMessage();
        EXPECT_FALSE(r->errorMessage().empty()) << c.url;
        EXPECT_TRUE(r->text().empty()) << c.url;
        EXPECT_FALSE(r->picture()) << c.url;
    }
    EXPECT_EQ(server.hits("/missing"), 1);
}

TEST_F(WebTest, ConnectTimeoutWhenTheServerNeverCompletesTheHandshake) {
    // A listener with a backlog of one connection that is never accepted: once one client
    // fills the queue, the kernel drops further handshakes and connecting hangs.
    LoopbackServer full{{}, 0};
    full.pauseAccepting();
    std::this_thread::sleep_for(30ms);  // let the acceptor see the pause
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(full.port()));
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    WebConfig c = small();
    c.connectTimeout = 200ms;
    c.lowSpeedBytes = 0;
    web.configure(c);
    auto r = web.getText(full.url("/"));
    settle(r);
    EXPECT_EQ(r->error(), WebError::ConnectTimeout) << r->errorMessage();
    ::close(filler);
}

TEST_F(WebTest, RedirectsFollowAllowedHopsUpToTheLimitOnly) {
    LoopbackServer chain{{
        {"/r1", redirect("/r2")},
        {"/r2", redirect("http://localhost:" + std::to_string(server.port()) + "/r3")},
    }};
    // /r1 -> /r2 (relative) -> localhost/r3 on the main server (absolute) -> /doc: three hops.
    struct Case {
        std::string url;
        WebError error;
        const char* messageHas;
    };
    const Case cases[] = {
        {chain.url("/r1"), WebError::None, ""},
        {server.url("/to-outside"), WebError::Redirect, "plain http"},
        {server.url("/to-file"), WebError::Redirect, "file"},
        {server.url("/to-ftp"), WebError::Redirect, "ftp"},
    };
    for (const Case& c : cases) {
        auto r = web.getText(c.url);
        settle(r);
        EXPECT_EQ(r->error(), c.error) << c.url << ": " << r->errorMessage();
        EXPECT_NE(r->errorMessage().find(c.messageHas), std::string::npos) << r->errorMessage();
        if (c.error == WebError::None) {
            EXPECT_EQ(r->text(), kDoc);
        }
    }
    EXPECT_EQ(server.hits("/doc"), 1);

    // The same chain with a limit of two hops stops before the third.
    WebConfig two = small();
    two.maxRedirects = 2;
    web.configure(two);
    auto r = web.getText(chain.url("/r1"));
    settle(r);
    EXPECT_EQ(r->error(), WebError::Redirect) << r->errorMessage();
    EXPECT_EQ(server.hits("/r3"), 2);
    EXPECT_EQ(server.hits("/doc"), 1);  // not contacted again
}

TEST_F(WebTest, RefusedAndEmptyAddressesEndAtOnceWithoutAnyConnection) {
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        WebError error;
    };
    const Case cases[] = {
        {"", WebError::Idle},
        {"http://example.invalid/feed.json", WebError::Refused},
        {"http://127.0.0.1.example.invalid:" + port + "/doc", WebError::Refused},
        {"http://127.0.0.1@example.invalid/doc", WebError::Refused},
        {"ftp://127.0.0.1:" + port + "/doc", WebError::Refused},
        {"file:///etc/passwd", WebError::Refused},
        {"gopher://127.0.0.1:" + port + "/", WebError::Refused},
        {"127.0.0.1:" + port + "/doc", WebError::Refused},
        {"http://127.0.0.1:" + port + "/doc two", WebError::Refused},
    };
    for (const Case& c : cases) {
        auto text = web.getText(c.url);
        auto picture = web.getPicture(c.url);
        for (const auto& r : {text, picture}) {
            EXPECT_TRUE(r->done()) << c.url;  // before any frame
            EXPECT_TRUE(r->networkError()) << c.url;
            EXPECT_EQ(r->error(), c.error) << c.url << ": " << r->errorMessage();
        }
    }
    EXPECT_EQ(web.inFlight(), 0u);
    // A good request afterwards is the server's first connection.
    auto good = web.getText(server.url("/doc"));
    settle(good);
    EXPECT_FALSE(good->networkError()) << good->errorMessage();
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(WebTest, BodiesThatAreNotTheRecordLeaveItUnmapped) {
    struct Case {
        const char* path;
        const char* errorHas;
    };
    const Case cases[] = {
        {"/invalid", "not valid JSON"},
        {"/deep", "deeper than 64"},
        {"/wrong", "\"Show\""},
        {"/list", "not an object"},
    };
    for (const Case& c : cases) {
        auto r = web.getText(server.url(c.path));
        settle(r);
        ASSERT_FALSE(r->networkError()) << c.path << ": " << r->errorMessage();
        auto feed = fromJson<Feed>(r->text());
        EXPECT_FALSE(feed) << c.path;
        EXPECT_NE(feed.error.find(c.errorHas), std::string::npos) << c.path << ": " << feed.error;
        EXPECT_FALSE(feed->Show) << c.path;
    }
}

namespace {

// Waits on a request in a routine, as game code does.
struct Fetcher : Component {
    std::string url;
    std::string got;
    bool finished = false;
    bool failed = false;
    void start() override { startRoutine(fetch()); }
    Routine fetch() {
        auto req = world().service<Web>().getText(url);
        co_await untilDone(req);
        failed = req->networkError();
        got = req->text();
        finished = true;
    }
};

}  // namespace

TEST_F(WebTest, RoutineResumesWhenItsRequestIsDoneAndEndingItCancels) {
    auto& ok = world->createObject("Feed").addComponent<Fetcher>();
    ok.url = server.url("/doc");
    auto& stuck = world->createObject("Stuck").addComponent<Fetcher>();
    stuck.url = server.url("/silent");
    world->step();  // start(): both requests go out
    auto until = Clock::now() + 30s;
    while ((!ok.finished || server.hits("/silent") == 0) && Clock::now() < until) {
        world->step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(ok.finished);
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.got, kDoc);
    EXPECT_FALSE(stuck.finished);
    EXPECT_EQ(web.inFlight(), 1u);

    // Destroying the object ends its routine; the wait held the only handle, so the transfer
    // is cancelled and the server sees the connection close.
    world->destroy(stuck.gameObject());
    world->step();
    until = Clock::now() + 20s;
    while (!server.noted("silent: client closed") && Clock::now() < until) {
        world->step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(server.noted("silent: client closed"));
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebTest, CancelAndWorldEndStopRunningTransfers) {
    auto cancelled = web.getText(server.url("/silent"));
    auto until = Clock::now() + 10s;
    while (server.hits("/silent") == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    cancelled->cancel();
    EXPECT_TRUE(cancelled->done());
    EXPECT_EQ(cancelled->error(), WebError::Cancelled);
    until = Clock::now() + 20s;
    while (!server.noted("silent: client closed") && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(server.noted("silent: client closed"));

    // Transfers still running when the world ends: the handles outlive it and read as cancelled.
    std::vector<WebRequestRef> held = {web.getText(server.url("/silent")),
                                       web.getText(server.url("/trickle")),
                                       web.getPicture(server.url("/big-chunked"))};
    until = Clock::now() + 10s;
    while (server.hits("/trickle") == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    world.reset();
    for (const auto& r : held) {
        EXPECT_TRUE(r->done()) << r->url();
        if (r->error() != WebError::None && r->error() != WebError::TooLarge) {
            EXPECT_EQ(r->error(), WebError::Cancelled) << r->url();
        }
    }
    EXPECT_EQ(held[0]->error(), WebError::Cancelled);
    EXPECT_EQ(held[1]->error(), WebError::Cancelled);
}

namespace {

// Runs a program and returns its exit status (-1 when it could not start).
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `openssl s_server` on 127.0.0.1 with a self-signed certificate made for this test. Without
// pages it answers every request with a status page; with pages it serves each file of that
// name as a complete HTTP answer (status line and headers included).
struct TlsServer {
    fs::path dir;
    pid_t pid = -1;
    int port = 0;

    bool start(const std::map<std::string, std::string>& pages = {}) {
        std::string tmpl = (fs::temp_directory_path() / "horde-tls-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return false;
        dir = tmpl;
        if (run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                 "-nodes", "-keyout", (dir / "key.pem").string(), "-out",
                 (dir / "cert.pem").string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1"}) != 0)
            return false;
        // Its output goes to a file, read for "ACCEPT 127.0.0.1:<port>" once it listens.
        fs::path outFile = dir / "server.out";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
        std::vector<std::string> args = {"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                                         cert,      "-key",     key,       "-www"};
        if (!pages.empty()) {
            const fs::path www = dir / "www";
            fs::create_directories(www);
            for (const auto& [name, answer] : pages) std::ofstream(www / name, std::ios::binary) << answer;
            args.back() = "-HTTP";  // files are answered relative to the server's folder
            posix_spawn_file_actions_addchdir_np(&fa, www.c_str());
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            pid = -1;
            return false;
        }
        std::string line;
        auto until = Clock::now() + 10s;
        while (line.empty() && Clock::now() < until) {
            std::this_thread::sleep_for(5ms);
            std::ifstream in(outFile);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            auto at = text.find("ACCEPT ");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                line = text.substr(at, text.find('\n', at) - at);
        }
        auto colon = line.rfind(':');
        if (colon == std::string::npos) return false;
        port = std::atoi(line.c_str() + colon + 1);
        return port > 0;
    }
    ~TlsServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(WebTest, CertificatesAreAlwaysVerified) {
    TlsServer tls;
    if (!tls.start()) GTEST_SKIP() << "the openssl tool is needed to run a TLS server";
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.port) + "/";

    auto untrusted = web.getText(url);
    settle(untrusted);
    EXPECT_EQ(untrusted->error(), WebError::Tls) << untrusted->errorMessage();

    // The same server, its certificate trusted: the failure above was the verification.
    WebConfig c = small();
    c.caFile = (tls.dir / "cert.pem").string();
    web.configure(c);
    auto trusted = web.getText(url);
    settle(trusted);
    EXPECT_EQ(trusted->error(), WebError::None) << trusted->errorMessage();
    EXPECT_EQ(trusted->status(), 200);

    // Trusted, but reached by a name the certificate does not carry.
    auto wrongName = web.getText("https://localhost:" + std::to_string(tls.port) + "/");
    settle(wrongName);
    EXPECT_EQ(wrongName->error(), WebError::Tls) << wrongName->errorMessage();
}

TEST_F(WebTest, TheGameFetchesNoPlainHttpNotEvenFromThisMachine) {
    web.configure(WebConfig{});  // the game's own bounds and rule
    for (const std::string& url : {server.url("/doc"),
                                   "http://localhost:" + std::to_string(server.port()) + "/doc"}) {
        auto r = web.getText(url);
        EXPECT_TRUE(r->done()) << url;  // before any frame
        EXPECT_EQ(r->error(), WebError::Refused) << url << ": " << r->errorMessage();
        EXPECT_NE(r->errorMessage().find("only https"), std::string::npos) << r->errorMessage();
        auto p = web.getPicture(url);
        EXPECT_EQ(p->error(), WebError::Refused) << url;
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(WebTest, ARedirectFromHttpsDownToHttpIsNotFollowedEvenToThisMachine) {
    const std::string plain = server.url("/doc");
    TlsServer tls;
    if (!tls.start({{"down", reply("302 Found", "", "Location: " + plain + "\r\n")},
                    {"up", reply("302 Found", "", "Location: /doc\r\n")},
                    {"doc", reply("200 OK", kDoc)}}))
        GTEST_SKIP() << "the openssl tool is needed to run a TLS server";
    const std::string secure = "https://127.0.0.1:" + std::to_string(tls.port);
    for (PlainHttp rule : {PlainHttp::Refused, PlainHttp::LoopbackOnly}) {
        WebConfig c = small();
        c.plainHttp = rule;
        c.caFile = (tls.dir / "cert.pem").string();
        web.configure(c);
        // An https hop to https is followed: the refusal below is the downgrade, not the hop.
        auto up = web.getText(secure + "/up");
        settle(up);
        EXPECT_EQ(up->error(), WebError::None) << up->errorMessage();
        EXPECT_EQ(up->text(), kDoc);

        auto down = web.getText(secure + "/down");
        settle(down);
        EXPECT_EQ(down->error(), WebError::Redirect) << down->errorMessage();
        EXPECT_NE(down->errorMessage().find("https to plain http"), std::string::npos)
            << down->errorMessage();
        EXPECT_TRUE(down->text().empty());
    }
    EXPECT_EQ(server.hits("/doc"), 0) << "the plain http server was never contacted";
}
