// The five outbound links: idle while unset, each opening its own address from the settings
// file through the safe opener, verbatim as one argument, and never anything but http(s).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GameTestWorld.h"
#include "menus/Social.h"
#include "platform/settings/Settings.h"
#include "platform/web/Web.h"
#include "tests/StrictWorld.h"

namespace horde::test {
namespace {

using Link = Social::Link;

// Ties a link to its handler, so one loop can check the address and press the matching button.
struct Button5 {
    Link link;
    void (Social::*press)();
};
// The order counts: tests use entry 1 as Youtube and entry 2 as PrivacyPolicy, and the expected
// log lists the addresses in this order.
constexpr Button5 kButtons[] = {
    {Link::RateUs, &Social::RateUs},
    {Link::Youtube, &Social::Youtube},
    {Link::PrivacyPolicy, &Social::PrivacyPolicy},
    {Link::MoreGames, &Social::MoreGames},
    {Link::Facebook, &Social::Facebook},
};

// openMenu builds a world from the given settings and points its Web service at a recording
// script. pressLink then calls a handler, and opened() waits for the script and reads back what it
// was given.
class Links : public GameTestWorld {
protected:
    std::filesystem::path opener, openerLog;

    void SetUp() override {
        GameTestWorld::SetUp();
        scenes.add("MainMenu", [](World& w) { w.createObject("Links").addComponent<Social>(); });
        // A stand-in for the desktop opener: records how many arguments it got, then each.
        opener = dir / "record-opener";
        // The script appends to its own path plus .log, so this name has to follow the opener's.
        openerLog = dir / "record-opener.log";
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete before it is run. The quoted "$@" keeps each argument whole, and appending lets
        // one log gather several starts.
        std::ofstream(opener)
            << "#!/bin/sh\n"
               "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
               " >> \"$0.log\"\n";
        // The script is started as a program, so it needs the execute permission.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    void openMenu(const Settings& settings) {
        WorldOptions o;
        o.settings = std::make_shared<const Settings>(settings);
        world = std::make_unique<World>(scenes, *store, test::strictWorld(o));
        // Changes only the opener in a copy of the configuration, and does so before the scene
        // opens, so that a press reaches the script and not the desktop's own opener.
        WebConfig c = world->service<Web>().config();
        c.opener = opener.string();
        world->service<Web>().configure(c);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(world->openScene("MainMenu"));
        world->step();
    }
    Social& social() { return need(world->findObjectOfType<Social>()); }
    void pressLink(const Button5& b) {
        press([&] { (social().*b.press)(); });
    }
    // Every opener started so far has ended (bounded; the opener is a two-line script).
    void openersDone() {
        Web& web = world->service<Web>();
        // Waits at most 2000 times 5 ms, about ten seconds, so a hanging opener fails the test
        // instead of blocking it.
        for (int i = 0; i < 2000 && web.openersRunning() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(web.openersRunning(), 0u);
    }
    // What the opener was given, one entry per start: the argument count, then the arguments.
    std::vector<std::string> opened() {
        // The openers run beside the test, so reading earlier could miss lines. If no log exists
        // the stream fails to open and the result is empty.
        openersDone();
        std::vector<std::string> lines;
        std::ifstream in(openerLog);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    static Settings withLinks(const std::vector<std::pair<Link, std::string>>& set) {
        Settings s;
        // An address the settings refuse is reported here, rather than turning up later as a
        // button that does nothing.
        for (auto& [link, url] : set) EXPECT_TRUE(s.set(Social::settingKey(link), url));
        return s;
    }
};

TEST_F(Links, UnsetAddressesOpenNothingAndTheirButtonsAreHidden) {
    openMenu(Settings{});
    for (const Button5& b : kButtons) {
        EXPECT_FALSE(Social::hasAddress(*world, b.link));
        pressLink(b);
        EXPECT_EQ(world->service<Web>().openersRunning(), 0u);
    }
    EXPECT_TRUE(opened().empty());
    // An empty result could also come from an empty log; a missing file shows that the script
    // never wrote.
    EXPECT_FALSE(std::filesystem::exists(openerLog));
}

TEST_F(Links, EachButtonOpensItsOwnAddressFromTheSettingsFile) {
    const std::filesystem::path file = dir / "settings.toml";
    std::ofstream(file) << "[links]\n"
                           "rate_us = \"https://store.example/app/horde\"\n"
                           "youtube = \"https://video.example/makers\"\n"
                           "privacy_policy = \"https://makers.example/privacy\"\n"
                           "more_games = \"https://store.example/dev/makers\"\n"
                           "facebook = \"http://social.example/makers\"\n";
    std::vector<std::string> problems;
    Settings settings = Settings::load(file, problems);
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(problems.empty()) << problems.front();
    openMenu(settings);

    for (const Button5& b : kButtons) {
        EXPECT_TRUE(Social::hasAddress(*world, b.link));
        pressLink(b);
        openersDone();  // one at a time, so the log keeps the order of the presses
    }
    EXPECT_EQ(opened(),
              (std::vector<std::string>{
                  "1", "https://store.example/app/horde", "1", "https://video.example/makers", "1",
                  "https://makers.example/privacy", "1", "https://store.example/dev/makers", "1",
                  "http://social.example/makers"}));
    // The default of -1 comes back only while the key has never been written.
    EXPECT_EQ(store->getInt(keys::Rate.name, -1), -1)
        << "rating the game is not the prompt's SetRate";
}

TEST_F(Links, AnAddressReachesTheOpenerVerbatimAsOneArgumentWithoutAShell) {
    // A shell would cut this at the semicolons, the pipe and the redirection, and run the parts in
    // $( ) and backquotes. Passed directly it stays one argument, so the log holds the count 1 and
    // the same text.
    const std::string tricky = "https://makers.example/p?a=1&b=$(touch${IFS}pwned);c=`id`|d>e";
    openMenu(withLinks({{Link::Youtube, tricky}}));
    pressLink(kButtons[1]);
    EXPECT_EQ(opened(), (std::vector<std::string>{"1", tricky}));
    // Looks in the working directory and in the test's own, the places where the touch command
    // might have left its file.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

// The settings take no such address, so it never reaches a button; the button stays hidden
// and its press opens nothing.
TEST_F(Links, AnAddressThatIsNotHttpOrHttpsOpensNothing) {
    // Covers other schemes, a missing scheme, a space inside the host and a leading dash, which a
    // program could take for an option.
    const std::string refused[] = {"javascript:alert(1)",  "file:///etc/passwd",
                                   "mailto:a@b.example",   "ftp://files.example/x",
                                   "store.example/app",    "https://a b.example",
                                   "-https://flag.example"};
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        Settings s;
        EXPECT_FALSE(s.set(Social::settingKey(Link::PrivacyPolicy), url));
        // Assigning a new world would build it before the old one is destroyed, so the old one is
        // let go first and the two never share the store.
        world.reset();
        openMenu(s);
        EXPECT_FALSE(Social::hasAddress(*world, Link::PrivacyPolicy));
        pressLink(kButtons[2]);
        EXPECT_EQ(world->service<Web>().openersRunning(), 0u);
    }
    // The log gathers the starts of all rounds, so one check after the loop covers every address.
    EXPECT_FALSE(std::filesystem::exists(openerLog));
}

}  // namespace
}  // namespace horde::test
