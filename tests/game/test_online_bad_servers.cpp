// Misbehaving servers against both online features at once: each leaves the feed and the lookup
// idle, exactly as a network error does, while the frame loop runs on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SavedKeys.h"
#include "online/CheckCountryAction.h"
#include "online/ClickerLink.h"
#include "online/Locating.h"
#include "online/OnlineNotifications.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "test_online_server.h"

namespace horde::test {
namespace {

// Runs the notification feed and the country lookup side by side in one menu scene and gives both
// the same kind of bad answer. The scene and the statics start with recognisable values, such as
// the title "(before)", so anything taken from a reply shows as a change. The case loop renews the
// store and the world for each entry, waits until neither feature has a routine running, and then
// compares. The last test leaves the scene in the middle of both downloads and checks that no
// request stays open.
class BadServerTest : public OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        scenes.add("Menu", [](World& w) {
            auto& title = w.createObject("NotificationTitle").addComponent<Text>("(before)");
            auto& picture = w.createObject("NotificationPicture").addComponent<RawImage>();
            auto& feed = w.createObject("Feed").addComponent<OnlineNotifications>();
            feed.uiNameText = &title;
            feed.uiRawImage = &picture;
            addCountryMusic(w);
        });
    }
    std::string title() { return label("NotificationTitle"); }
    std::string clip() {
        auto& a = need(need(world->find("MenuMusic")).getComponent<AudioSource>());
        return a.clip ? a.clip->name : "(none)";
    }
};

// Each body would, if it were taken, change what the test looks at: the feed documents say
// "Show" with ClickAble false and a link, the replies name a listed country.
TEST_F(BadServerTest, EveryBadAnswerLeavesBothFeaturesIdle) {
    const std::string feedDoc =
        "{\"Show\": true, \"Name\": \"Taken\", \"ImageURL\": \"" + server.url("/p.png") +
        "\", \"ClickAble\": false, \"ClickLink\": \"https://example.org/x\"}";
    const std::string countryDoc = "{\"country\": \"Russia\"}";
    std::string deep;
    // Every object opened here is closed again below, so the text is well-formed JSON and its
    // depth of 200 is what makes it a bad answer.
    for (int i = 0; i < 200; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 200; ++i) deep += "}";
    struct Case {
        const char* what;
        HttpAnswer feed;
        HttpAnswer country;
    };
    // Several bodies are almost right. "Cut short" lacks just the closing brace, and "trailing
    // text" begins with a complete document, so fields must not be applied before the whole body
    // has been accepted. In the same way one field of the wrong type discards the good ones beside
    // it. The redirect loop sends each path back to itself.
    const std::vector<Case> cases = {
        {"accepts and never answers", silentAnswer(), silentAnswer()},
        {"sends 100 MiB", floodAnswer(100u << 20), floodAnswer(100u << 20)},
        {"not JSON", jsonAnswer("<html>Show: true</html>"), jsonAnswer("country=Russia")},
        {"cut short", jsonAnswer(feedDoc.substr(0, feedDoc.size() - 1)),
         jsonAnswer(countryDoc.substr(0, countryDoc.size() - 1))},
        {"not an object", jsonAnswer("[" + feedDoc + "]"), jsonAnswer("\"Russia\"")},
        {"trailing text", jsonAnswer(feedDoc + " {}"), jsonAnswer(countryDoc + " x")},
        {"nested too deep", jsonAnswer(deep), jsonAnswer(deep)},
        {"wrong types", jsonAnswer("{\"Show\": \"true\", \"ClickAble\": 1, \"Name\": \"Taken\"}"),
         jsonAnswer("{\"country\": [\"Russia\"]}")},
        {"one wrong field among right ones",
         jsonAnswer("{\"Show\": true, \"Name\": 5, \"ImageURL\": \"" + server.url("/p.png") +
                    "\", \"ClickAble\": false}"),
         jsonAnswer("{\"country\": \"Russia\", \"city\": false}")},
        {"server error", statusAnswer(500), statusAnswer(503)},
        {"redirect to a file", redirectAnswer("file:///etc/passwd"),
         redirectAnswer("file:///etc/passwd")},
        {"redirect to plain http off this machine", redirectAnswer("http://192.0.2.1/feed.json"),
         redirectAnswer("http://192.0.2.1/json")},
        {"redirect loop", redirectAnswer(server.url("/feed.json")),
         redirectAnswer(server.url("/json"))},
    };
    server.on("/p.png", pictureAnswer(solidPng(1, 1, 1, 2, 3)));
    settings.set("online.feed", server.url("/feed.json"));
    settings.set("online.geolocation", server.url("/json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameStatics();
        // Set after the reset, which would otherwise wipe them. Both values differ from what the
        // feed documents carry, so a document that was taken would change them.
        OnlineNotifications::clickAble = true;
        ClickerLink::clickUrl = "https://example.org/earlier";
        // The world holds a reference to the store, so it has to go before the store is replaced.
        // The saved file is then cleared and opened anew, which keeps one case's values out of the
        // next.
        world.reset();
        ASSERT_TRUE(Store(dir).clear());  // no "March": a wrong reading would save 0 or 1
        store = std::make_unique<Store>(dir);
        server.on("/feed.json", c.feed);
        server.on("/json", c.country);
        startOnline("Menu");
        // Waits for both features, since one may finish well before the other and the checks below
        // look at the results of both.
        const int frames = runUntil([&] {
            return need(world->findObjectOfType<OnlineNotifications>()).runningRoutines() == 0 &&
                   need(world->findObjectOfType<Locating>()).runningRoutines() == 0;
        });
        ASSERT_GT(frames, 0) << "both downloads end";
        // A silent server is given up only after about a second. Had the download blocked the
        // loop, that wait would have passed within a few frames.
        if (c.feed.kind == HttpAnswer::Kind::Silent) {
            EXPECT_GT(frames, 10) << "frames kept coming while the server was silent";
        }
        EXPECT_EQ(title(), "(before)");
        EXPECT_FALSE(
            need(need(world->find("NotificationPicture")).getComponent<RawImage>()).texture);
        EXPECT_FALSE(OnlineNotifications::ready);
        EXPECT_TRUE(OnlineNotifications::clickAble);
        EXPECT_EQ(ClickerLink::clickUrl, "https://example.org/earlier");
        // The server lives through all the cases, so this zero also covers the ones already run.
        EXPECT_EQ(server.hits("/p.png"), 0);
        EXPECT_EQ(clip(), "simpleMusic");
        // Read through a new Store, so the answer comes from what was saved in the directory. The
        // default of -1 cannot be confused with a saved 0 or 1.
        EXPECT_EQ(Store(dir).getInt("March", -1), -1) << "nothing saved";
        // The frame loop went on while the answer was awaited: game time kept running.
        const double before = world->time().time();
        world->run(3);
        EXPECT_GT(world->time().time(), before);
    }
}

// Leaving the menu while both downloads are still open ends them with their routines.
TEST_F(BadServerTest, LeavingTheSceneWhileWaitingEndsTheDownloads) {
    server.on("/feed.json", silentAnswer());
    server.on("/json", silentAnswer());
    settings.set("online.feed", server.url("/feed.json"));
    settings.set("online.geolocation", server.url("/json"));
    scenes.add("Empty", [](World&) {});
    startOnline("Menu");
    // One request on each path means both downloads are really open. Changing the scene earlier
    // could leave nothing to end, and the test would prove nothing.
    ASSERT_GT(runUntil([&] { return server.hits("/feed.json") + server.hits("/json") == 2; }), 0);
    world->loadScene("Empty");
    world->run(3);
    // The silent answers would otherwise stay pending until a time limit of a second or more;
    // three frames are over sooner, so zero means the requests ended with the scene.
    EXPECT_EQ(world->service<Web>().inFlight(), 0u);
    EXPECT_FALSE(OnlineNotifications::ready);
    EXPECT_EQ(Store(dir).getInt("March", -1), -1);
}

}  // namespace
}  // namespace horde::test
