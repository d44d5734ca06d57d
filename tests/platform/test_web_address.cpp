// Address rules of the web service, and the opener spawned without a shell, one argument only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/web/Address.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"

using namespace horde;
namespace fs = std::filesystem;

// The game fetches https only; the tests' switch lets plain http reach loopback hosts, and no
// other host. Opening (the link buttons) takes http and https addresses alike.
TEST(WebAddress, GameFetchesHttpsOnlyAndTheTestSwitchAddsPlainHttpOnThisMachine) {
    struct Case {
        std::string url;
        bool game;   // fetched by the game (PlainHttp::Refused)
        bool tests;  // fetched with the tests' switch (PlainHttp::LoopbackOnly)
        bool open;
    };
    const Case cases[] = {
        {"https://example.com/feed.json", true, true, true},
        {"HTTPS://Example.COM:8443/a?b=c#d", true, true, true},
        {"http://127.0.0.1:8080/x", false, true, true},
        {"http://127.255.255.254/", false, true, true},
        {"http://localhost/", false, true, true},
        {"http://LocalHost:99/", false, true, true},
        {"http://[::1]:8080/", false, true, true},
        {"http://example.com/", false, false, true},
        {"http://128.0.0.1/", false, false, true},
        {"http://10.0.0.1/", false, false, true},
        {"http://127.0.0.1.example.invalid/", false, false, true},
        {"http://localhost.example.invalid/", false, false, true},
        {"http://127.0.0.1@example.invalid/", false, false,
         true},  // user part: the host is the latter
        {"http://[::ffff:127.0.0.1]/", false, false, true},
        {"http://[::2]/", false, false, true},
        {"ftp://127.0.0.1/", false, false, false},
        {"file:///etc/passwd", false, false, false},
        {"javascript:alert(1)", false, false, false},
        {"mailto:a@example.com", false, false, false},
        {"data:text/html,hi", false, false, false},
        {"//example.com/x", false, false, false},
        {"example.com", false, false, false},
        {"https://", false, false, false},
        {"", false, false, false},
        {"https://example.com/a b", false, false, false},
        {" https://example.com/", false, false, false},
        {"https://example.com/\n", false, false, false},
        {"https://example.com/\x7f", false, false, false},
        {"https://ex\xc3\xa4mple.com/", false, false, false},
        {"https:/example.com/", true, true,
         false},  // libcurl mends it; the opener wants the literal form
        {"https://example.com/" + std::string(kMaxOpenAddress - 20, 'a'), true, true, true},
        {"https://example.com/" + std::string(kMaxOpenAddress - 19, 'a'), true, true, false},
        {"https://example.com/" + std::string(kMaxFetchAddress - 19, 'a'), false, false, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(fetchAllowed(c.url, PlainHttp::Refused, &why), c.game)
            << "game " << c.url.substr(0, 60);
        if (!c.game) {
            EXPECT_FALSE(why.empty()) << c.url.substr(0, 60);
        }
        why.clear();
        EXPECT_EQ(fetchAllowed(c.url, PlainHttp::LoopbackOnly, &why), c.tests)
            << "tests " << c.url.substr(0, 60);
        if (!c.tests) {
            EXPECT_FALSE(why.empty()) << c.url.substr(0, 60);
        }
        EXPECT_EQ(fetchAllowed(c.url), c.game) << "the default is the game's rule";
        EXPECT_EQ(openAllowed(c.url), c.open) << "open " << c.url.substr(0, 60);
    }
}

// A redirect's target passes the same rule, and never leads from https down to plain http,
// not even to a loopback host with the tests' switch on.
TEST(WebAddress, RedirectsNeverGoFromHttpsDownToHttp) {
    struct Case {
        const char* from;
        const char* to;
        bool game;
        bool tests;
    };
    const Case cases[] = {
        {"https://feed.example/a", "https://cdn.example/b", true, true},
        {"https://feed.example/a", "http://cdn.example/b", false, false},
        {"https://127.0.0.1:8443/a", "http://127.0.0.1:8080/b", false, false},
        {"HTTPS://127.0.0.1/a", "http://localhost/b", false, false},
        {"http://127.0.0.1:8080/a", "http://localhost:8080/b", false, true},
        {"http://127.0.0.1:8080/a", "https://127.0.0.1:8443/b", true, true},
        {"http://127.0.0.1:8080/a", "http://cdn.example/b", false, false},
        {"https://feed.example/a", "file:///etc/passwd", false, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(redirectAllowed(c.from, c.to, PlainHttp::Refused, &why), c.game)
            << c.from << " -> " << c.to;
        EXPECT_EQ(why.empty(), c.game) << c.from << " -> " << c.to;
        why.clear();
        EXPECT_EQ(redirectAllowed(c.from, c.to, PlainHttp::LoopbackOnly, &why), c.tests)
            << c.from << " -> " << c.to;
        EXPECT_EQ(why.empty(), c.tests) << c.from << " -> " << c.to;
    }
}

namespace {

struct Opener : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    Web& web = world.service<Web>();
    fs::path dir;
    fs::path log;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "horde-opener-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        log = dir / "argv.log";
        // A stand-in for xdg-open that records how it was called, one line per argument.
        fs::path script = dir / "record-opener";
        std::ofstream(script) << "#!/bin/sh\n{ echo \"argc=$#\"; for a in \"$@\"; do printf "
                                 "'arg=%s\\n' \"$a\"; done; } >> '"
                              << log.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        WebConfig c;
        c.opener = script.string();
        web.configure(c);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Waits (bounded) until every spawned opener has ended.
    void waitOpeners() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (web.openersRunning() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(web.openersRunning(), 0u);
    }
    std::string logText() {
        std::ifstream in(log);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace

TEST_F(Opener, PassesTheAddressAsOneLiteralArgumentAndRefusesTheRest) {
    fs::path marker = dir / "injected";
    const std::string tricky =
        "https://example.com/a?q=$(id>" + marker.string() + ")&x=`id`;y='1'|z\"2\"";
    const std::string allowed[] = {"https://example.com/privacy", tricky, "http://example.com/-x"};
    const std::string refused[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "",
        "https://example.com/a b",
        "https://example.com/\nhttps://second.example.com/",
        "ftp://example.com/",
        "https://example.com/" + std::string(kMaxOpenAddress, 'a'),
    };
    std::string expected;
    for (const std::string& url : allowed) {
        EXPECT_TRUE(web.openAddress(url)) << url;
        waitOpeners();  // one at a time, so that the log keeps their order
        expected += "argc=1\narg=" + url + "\n";
    }
    for (const std::string& url : refused) EXPECT_FALSE(web.openAddress(url)) << url;
    EXPECT_EQ(web.openersRunning(), 0u);  // nothing was spawned for them
    EXPECT_EQ(logText(), expected);
    EXPECT_FALSE(fs::exists(marker)) << "the address reached a shell";

    // A missing program is a refusal, not a crash.
    WebConfig c;
    c.opener = (dir / "no-such-opener").string();
    web.configure(c);
    EXPECT_FALSE(web.openAddress("https://example.com/"));
}
