// Web requests with real libcurl against small HTTP and TLS servers that the test runs on
// 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/picture/PngWriter.h"
#include "platform/store/Store.h"
#include "platform/web/Json.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"
#include "tests/support/LoopbackHttp.h"

extern char** environ;

using namespace horde;
using namespace horde::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr size_t kSmallLimit = 64 * 1024;  // the text limit these tests shrink the 1 MiB to

const std::string kDoc =
    R"({"Show":true,"Name":"Independence day","ImageURL":"https://example.invalid/p.png",)"
    R"("ClickAble":false,"ClickLink":"https://example.invalid/","Extra":[1,{"a":2}]})";

// A 2 x 1 RGBA PNG: opaque red, then green at half alpha.
std::string twoPixelPng() {
    const std::vector<uint8_t> png =
        encodeRgbaPng(std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}, 2, 1);
    return std::string(png.begin(), png.end());
}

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

// The answers of the main server: every one an HTTP library gives.
void addAnswers(LoopbackServer& s) {
    s.on("/doc", jsonAnswer(kDoc));
    s.on("/picture", pictureAnswer(twoPixelPng()));
    s.on("/not-picture", statusAnswer(200, "GIF89a, or so it says"));
    s.on("/exact", statusAnswer(200, std::string(kSmallLimit, 'x')));
    s.on("/big-announced", statusAnswer(200, std::string(4 * kSmallLimit, 'z')));
    // No length at all: the body ends when the server closes.
    s.on("/big-close", floodAnswer(8 * kSmallLimit, 'c'));
    s.on("/big-chunked", chunkedAnswer(64 * 0x2000, 0x2000, 'k'));
    // 100 bytes a second: headers at once, then one byte every 10 ms, for at most 10 s.
    s.on("/trickle", pacedAnswer(1000, 10ms, 't'));
    s.on("/missing", statusAnswer(404, R"({"Show":true})"));
    s.on("/invalid", jsonAnswer(R"({"Show":true,"Name":)"));
    s.on("/deep", jsonAnswer("{\"Show\":" + std::string(80, '[') + std::string(80, ']') + "}"));
    s.on("/wrong", jsonAnswer(R"({"Show":"yes","Name":"x"})"));
    s.on("/list", jsonAnswer(R"([{"Show":true}])"));
    s.on("/r3", redirectAnswer("/doc"));  // the last hop of the chain in the redirect test
    s.on("/to-outside", redirectAnswer("http://example.invalid/feed.json"));
    s.on("/to-file", redirectAnswer("file:///etc/passwd"));
    s.on("/to-ftp", redirectAnswer("ftp://127.0.0.1/"));
    s.on("/no-location", statusAnswer(302, ""));
}

// What no HTTP library sends, on raw sockets.
std::map<std::string, RawLoopbackServer::Route> rawRoutes() {
    std::map<std::string, RawLoopbackServer::Route> r;
    // Announces 10 bytes and sends far more: only the announced bytes are the body.
    r["/lying"] = [](const RawConnection& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n" +
               std::string(4 * kSmallLimit, 'y'));
    };
    // Reads the request and never answers; notes when the client hangs up.
    r["/silent"] = [](const RawConnection& c) {
        if (c.clientClosedWithin(30s)) c.note("silent: client closed");
    };
    return r;
}

struct WebTest : ::testing::Test {
    LoopbackServer server;
    RawLoopbackServer raw{rawRoutes()};
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world = std::make_unique<World>(scenes, *store, test::strictWorld());
    Web& web = world->service<Web>();

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(raw.listening());
        addAnswers(server);
        web.configure(small());
    }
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
        std::string url;
        WebRequest::Kind kind;
        WebError error;
        size_t bodySize;
    };
    const Case cases[] = {
        {server.url("/exact"), WebRequest::Kind::Text, WebError::None, kSmallLimit},
        {raw.url("/lying"), WebRequest::Kind::Text, WebError::None, 10},
        {server.url("/big-announced"), WebRequest::Kind::Text, WebError::TooLarge, 0},
        {server.url("/big-close"), WebRequest::Kind::Text, WebError::TooLarge, 0},
        {server.url("/big-chunked"), WebRequest::Kind::Text, WebError::TooLarge, 0},
        {server.url("/big-close"), WebRequest::Kind::Picture, WebError::TooLarge, 0},
        {server.url("/big-chunked"), WebRequest::Kind::Picture, WebError::TooLarge, 0},
    };
    for (const Case& c : cases) {
        auto r = c.kind == WebRequest::Kind::Text ? web.getText(c.url) : web.getPicture(c.url);
        settle(r);
        EXPECT_EQ(r->error(), c.error) << c.url << ": " << r->errorMessage();
        EXPECT_EQ(r->text().size(), c.bodySize) << c.url;
        EXPECT_FALSE(r->picture()) << c.url;
    }
}

TEST_F(WebTest, FailuresEndAsNetworkErrorsOfTheirKind) {
    // A port that was just free: nothing listens there.
    const int closedPort = closedLoopbackPort();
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
        {raw.url("/silent"), WebRequest::Kind::Text, WebError::Timeout,
         [&](WebConfig& c) {
             noPace(c);
             c.requestTimeout = 300ms;
         }},
        {server.url("/trickle"), WebRequest::Kind::Text, WebError::TooSlow,
         [](WebConfig& c) {
             c.lowSpeedBytes = 2000;
             c.lowSpeedTime = 200ms;
         }},
        {raw.url("/silent"), WebRequest::Kind::Text, WebError::TooSlow,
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
    // A listener with a backlog of one connection that is never accepted (no server, only the
    // socket): once one client fills the queue, the kernel drops further handshakes and
    // connecting hangs.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    WebConfig c = small();
    c.connectTimeout = 200ms;
    c.lowSpeedBytes = 0;
    web.configure(c);
    auto r = web.getText("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/");
    settle(r);
    EXPECT_EQ(r->error(), WebError::ConnectTimeout) << r->errorMessage();
    ::close(filler);
    ::close(listener);
}

TEST_F(WebTest, RedirectsFollowAllowedHopsUpToTheLimitOnly) {
    LoopbackServer chain;
    ASSERT_TRUE(chain.listening());
    chain.on("/r1", redirectAnswer("/r2"));
    chain.on("/r2", redirectAnswer("http://localhost:" + std::to_string(server.port()) + "/r3"));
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
    stuck.url = raw.url("/silent");
    world->step();  // start(): both requests go out
    auto until = Clock::now() + 30s;
    while ((!ok.finished || raw.hits("/silent") == 0) && Clock::now() < until) {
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
    // The handle goes at the end of the destroying frame, after that frame's input step, so the
    // request leaves the in-flight list in a later frame: wait for both.
    world->destroy(stuck.gameObject());
    world->step();
    until = Clock::now() + 20s;
    while ((!raw.noted("silent: client closed") || web.inFlight() != 0) && Clock::now() < until) {
        world->step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(raw.noted("silent: client closed"));
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebTest, CancelAndWorldEndStopRunningTransfers) {
    auto cancelled = web.getText(raw.url("/silent"));
    auto until = Clock::now() + 10s;
    while (raw.hits("/silent") == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    cancelled->cancel();
    EXPECT_TRUE(cancelled->done());
    EXPECT_EQ(cancelled->error(), WebError::Cancelled);
    until = Clock::now() + 20s;
    while (!raw.noted("silent: client closed") && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(raw.noted("silent: client closed"));

    // Transfers still running when the world ends: the handles outlive it and read as cancelled.
    std::vector<WebRequestRef> held = {web.getText(raw.url("/silent")),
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

// An https server on 127.0.0.1 with a self-signed certificate for 127.0.0.1 that the openssl
// tool makes for this test.
struct TlsServer {
    fs::path dir;
    std::unique_ptr<LoopbackServer> server;

    // False when the certificate cannot be made (no openssl tool).
    bool start() {
        std::string tmpl = (fs::temp_directory_path() / "horde-tls-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return false;
        dir = tmpl;
        if (run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                 "-nodes", "-keyout", (dir / "key.pem").string(), "-out",
                 (dir / "cert.pem").string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1"}) != 0)
            return false;
        server = std::make_unique<LoopbackServer>((dir / "cert.pem").string(),
                                                  (dir / "key.pem").string());
        return true;
    }
    std::string caFile() const { return (dir / "cert.pem").string(); }
    ~TlsServer() {
        server.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(WebTest, CertificatesAreAlwaysVerified) {
    TlsServer tls;
    if (!tls.start()) GTEST_SKIP() << "the openssl tool is needed to make a certificate";
    ASSERT_TRUE(tls.server->listening());
    tls.server->on("/", statusAnswer(200, "a TLS server"));
    const std::string url = tls.server->url("/");
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;

    auto untrusted = web.getText(url);
    settle(untrusted);
    EXPECT_EQ(untrusted->error(), WebError::Tls) << untrusted->errorMessage();

    // The same server, its certificate trusted: the failure above was the verification.
    WebConfig c = small();
    c.caFile = tls.caFile();
    web.configure(c);
    auto trusted = web.getText(url);
    settle(trusted);
    EXPECT_EQ(trusted->error(), WebError::None) << trusted->errorMessage();
    EXPECT_EQ(trusted->status(), 200);
    EXPECT_EQ(trusted->text(), "a TLS server");

    // Trusted, but reached by a name the certificate does not carry.
    auto wrongName = web.getText("https://localhost:" + std::to_string(tls.server->port()) + "/");
    settle(wrongName);
    EXPECT_EQ(wrongName->error(), WebError::Tls) << wrongName->errorMessage();
    EXPECT_EQ(tls.server->hits("/"), 1) << "only the trusted request got past the handshake";
}

TEST_F(WebTest, TheGameFetchesNoPlainHttpNotEvenFromThisMachine) {
    web.configure(WebConfig{});  // the game's own bounds and rule
    for (const std::string& url :
         {server.url("/doc"), "http://localhost:" + std::to_string(server.port()) + "/doc"}) {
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
    if (!tls.start()) GTEST_SKIP() << "the openssl tool is needed to make a certificate";
    ASSERT_TRUE(tls.server->listening());
    tls.server->on("/down", redirectAnswer(plain));
    tls.server->on("/up", redirectAnswer("/doc"));
    tls.server->on("/doc", jsonAnswer(kDoc));
    for (PlainHttp rule : {PlainHttp::Refused, PlainHttp::LoopbackOnly}) {
        WebConfig c = small();
        c.plainHttp = rule;
        c.caFile = tls.caFile();
        web.configure(c);
        // An https hop to https is followed: the refusal below is the downgrade, not the hop.
        auto up = web.getText(tls.server->url("/up"));
        settle(up);
        EXPECT_EQ(up->error(), WebError::None) << up->errorMessage();
        EXPECT_EQ(up->text(), kDoc);

        auto down = web.getText(tls.server->url("/down"));
        settle(down);
        EXPECT_EQ(down->error(), WebError::Redirect) << down->errorMessage();
        EXPECT_NE(down->errorMessage().find("https to plain http"), std::string::npos)
            << down->errorMessage();
        EXPECT_TRUE(down->text().empty());
    }
    EXPECT_EQ(tls.server->hits("/down"), 2);
    EXPECT_EQ(server.hits("/doc"), 0) << "the plain http server was never contacted";
    EXPECT_EQ(server.connections(), 0);
}
