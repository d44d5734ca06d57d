// The notification feed against a loopback server: what the menu shows, when the panel opens,
// the link tap; and the main menu's national-day theme on the saved flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "online/ClickerLink.h"
#include "online/MainPanelImageChanger.h"
#include "online/OnlineNotifications.h"
#include "online/ShowNotification.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "test_online_server.h"

namespace horde::test {
namespace {

// The notification tests build a small menu whose feed object downloads a JSON document and then
// the picture it names, and check what reaches the title, picture, panel and link. feedJson writes
// that document, inserting its strings unescaped, so they must hold no quotes or backslashes.
// startOnline opens the scene, runUntil steps frames until the feed has no routine running, and
// the tap helpers press the button and the link. The feed's results are static and outlive a
// world, so loops over cases reset them. The theme tests need no server: they save a flag and look
// at the background and song chosen.
std::string feedJson(bool show, const std::string& name, const std::string& imageUrl,
                     bool clickAble, const std::string& link) {
    return std::string("{\"Show\": ") + (show ? "true" : "false") + ", \"Name\": \"" + name +
           "\", \"ImageURL\": \"" + imageUrl +
           "\", \"ClickAble\": " + (clickAble ? "true" : "false") + ", \"ClickLink\": \"" + link +
           "\", \"PakistanDay\": false}";
}

// The main menu's notification pieces, by the names the fixture gives them.
class NotificationTest : public OnlineWorld {
protected:
    const std::string link = "https://example.org/offer?id=7";

    void SetUp() override {
        OnlineWorld::SetUp();
        // startOnline copies the settings into the world it builds, so the address has to be set
        // before that call. A test that wants another address changes it ahead of loadMenu().
        settings.set("online.feed", server.url("/feed.json"));
        server.on("/picture.png", pictureAnswer(solidPng(3, 2, 200, 10, 20)));
        scenes.add("Menu", [](World& w) {
            auto& title = w.createObject("NotificationTitle").addComponent<Text>();
            auto& picture = w.createObject("NotificationPicture").addComponent<RawImage>();
            GameObject& panel = w.createObject("NotificationPanel");
            // Hidden from the start, so that a shown panel can only be the result of the button
            // press.
            panel.setActive(false);
            auto& feed = w.createObject("Feed").addComponent<OnlineNotifications>();
            feed.uiNameText = &title;
            feed.uiRawImage = &picture;
            w.createObject("NotificationButton")
                .addComponent<ShowNotification>()
                .notificationPanel = &panel;
            w.createObject("NotificationLink").addComponent<ClickerLink>();
        });
    }
    // Runs the menu's first frames until both downloads are over.
    void loadMenu() {
        startOnline("Menu");
        // runUntil steps a frame before it asks, so the feed has had its first frame by the time
        // its routines are counted. A result of -1 means 20 seconds passed without settling. The
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_GT(runUntil([&] { return feed().runningRoutines() == 0; }), 0);
    }
    OnlineNotifications& feed() { return need(world->findObjectOfType<OnlineNotifications>()); }
    std::string title() { return label("NotificationTitle"); }
    PictureRef picture() {
        return need(need(world->find("NotificationPicture")).getComponent<RawImage>()).texture;
    }
    // Searches the whole object list and reads the panel's own flag, whether it is active or not.
    // A missing panel is reported as a failure, because a bare false would satisfy the tests that
    // expect a closed one.
    bool panelShown() {
        for (GameObject* o : world->objects())
            if (o->name == "NotificationPanel") return o->activeSelf();
        ADD_FAILURE() << "no notification panel";
        return false;
    }
    void tapNotificationButton() {
        press([&] { need(world->findObjectOfType<ShowNotification>()).ShowNotificationNow(); });
    }
    void tapNotification() {
        press([&] { need(world->findObjectOfType<ClickerLink>()).ClickButton(); });
    }
};

TEST_F(NotificationTest, AShownNotificationFillsTheMenuOpensItsPanelAndItsLinkOnce) {
    server.on("/feed.json",
              jsonAnswer(feedJson(true, "Winter event", server.url("/picture.png"), true, link)));
    startOnline("Menu");
    // startOnline has built the scene but run no frame yet, so the stale value is in place when
    // the feed gets its first one.
    OnlineNotifications::ready = true;  // left over from an earlier load
    world->step();
    EXPECT_FALSE(OnlineNotifications::ready) << "loading begins with ready false";
    tapNotificationButton();
    EXPECT_FALSE(panelShown()) << "nothing to show before the picture is in";
    ASSERT_GT(runUntil([&] { return feed().runningRoutines() == 0; }), 0);

    EXPECT_EQ(title(), "Winter event");
    ASSERT_TRUE(picture());
    EXPECT_EQ(picture()->width, 3);
    EXPECT_EQ(picture()->height, 2);
    // The last pixel of the 3 x 2 picture, at column 2 and row 1. Its first channel is the red
    // value 200 given to solidPng in SetUp.
    EXPECT_EQ(picture()->pixel(2, 1)[0], 200);
    EXPECT_TRUE(OnlineNotifications::ready);
    EXPECT_TRUE(OnlineNotifications::clickAble);
    EXPECT_EQ(ClickerLink::clickUrl, link);

    tapNotificationButton();
    EXPECT_TRUE(panelShown());
    tapNotification();
    EXPECT_EQ(openedAddresses(), std::vector<std::string>{link});
    // The tap has spent the notification. The flag is static, so it is still false when the menu
    // is loaded a second time below.
    EXPECT_FALSE(DataHandler::showOrNot);

    // Back in the menu later in the run, with a new document: nothing is filled any more.
    server.on("/feed.json",
              jsonAnswer(feedJson(true, "Spring event", server.url("/picture.png"), true, link)));
    world->loadScene("Menu");
    // The scene change happens at the end of this frame. Without this step, runUntil's own first
    // frame could end with the new feed not yet started, find no routine running and return before
    // the document was fetched.
    world->step();
    ASSERT_GT(runUntil([&] { return feed().runningRoutines() == 0; }), 0);
    // Hits add up over the whole test: the document was fetched on both loads, the picture on the
    // first alone.
    EXPECT_EQ(server.hits("/feed.json"), 2);
    EXPECT_EQ(server.hits("/picture.png"), 1);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(picture());
    EXPECT_FALSE(OnlineNotifications::ready);
    tapNotificationButton();
    EXPECT_FALSE(panelShown());
}

TEST_F(NotificationTest, ADocumentThatSaysNotToShowOnlySetsClickAble) {
    server.on("/feed.json",
              jsonAnswer(feedJson(false, "Hidden", server.url("/picture.png"), true, link)));
    loadMenu();
    // The document's ClickAble is taken over even though Show is false; the name, link and picture
    // are not.
    EXPECT_TRUE(OnlineNotifications::clickAble);
    EXPECT_FALSE(OnlineNotifications::ready);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(picture());
    EXPECT_EQ(ClickerLink::clickUrl, "");
    // An empty texture would look the same after a failed download. Zero hits show that the
    // picture was not even asked for.
    EXPECT_EQ(server.hits("/picture.png"), 0);
    tapNotificationButton();
    EXPECT_FALSE(panelShown());
}

TEST_F(NotificationTest, ANotificationThatIsNotClickableOpensButItsTapDoesNothing) {
    server.on("/feed.json",
              jsonAnswer(feedJson(true, "Just news", server.url("/picture.png"), false, link)));
    loadMenu();
    EXPECT_TRUE(OnlineNotifications::ready);
    EXPECT_FALSE(OnlineNotifications::clickAble);
    tapNotificationButton();
    EXPECT_TRUE(panelShown());
    tapNotification();
    EXPECT_TRUE(openedAddresses().empty());
    // A tap on a notification that is not clickable does not use it up, whereas a tap on a
    // clickable one with a refused address does, as the link test below expects.
    EXPECT_TRUE(DataHandler::showOrNot);
}

// The title and the link are in, but without the picture the panel never opens.
TEST_F(NotificationTest, APictureThatDoesNotArriveKeepsThePanelClosed) {
    server.on("/notpicture.png", pictureAnswer("<html>this is not a picture</html>"));
    server.on("/gone.png", statusAnswer(404));
    // startOnline cuts the web time limits to two seconds or less, so this case ends well inside
    // runUntil's 20 seconds.
    server.on("/silent.png", silentAnswer());
    // 16.8 megapixels in 2.1 MB: within the byte and side limits, over the pixel budget.
    server.on("/huge.png", pictureAnswer(blackPng(4096, 4096)));
    // The failures fall at different stages: some addresses are refused by their form, some
    // requests fail on the network or by status, and some bodies arrive but are not accepted as
    // pictures. Plain http is let through to this machine alone, which rules out the remote http
    // entry.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"more pixels than the budget", server.url("/huge.png")},
        {"nothing listens", closedLoopbackUrl("/picture.png")},
        {"answers 404", server.url("/gone.png")},
        {"never answers", server.url("/silent.png")},
        {"not a picture", server.url("/notpicture.png")},
        {"plain http off this machine", "http://192.0.2.1/picture.png"},
        {"not a web address", "file:///etc/hostname"},
        {"empty", ""},
    };
    for (const auto& [what, imageUrl] : cases) {
        SCOPED_TRACE(what);
        // Each case expects the same link, so one left over from the case before would pass the
        // check without having been read from this document.
        resetGameStatics();
        server.on("/feed.json", jsonAnswer(feedJson(true, "Sale", imageUrl, true, link)));
        loadMenu();
        EXPECT_EQ(title(), "Sale");
        EXPECT_EQ(ClickerLink::clickUrl, link);
        EXPECT_FALSE(picture());
        EXPECT_FALSE(OnlineNotifications::ready);
        tapNotificationButton();
        EXPECT_FALSE(panelShown());
    }
}

// The link comes from the remote document: only http and https addresses reach the opener.
TEST_F(NotificationTest, OnlyWebLinksAreHandedToTheOpener) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.org/a b", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"http://example.org/page", true},
    };
    for (const auto& [address, opened] : cases) {
        SCOPED_TRACE(address);
        resetGameStatics();
        std::filesystem::remove(openedLog);
        server.on("/feed.json",
                  jsonAnswer(feedJson(true, "Link", server.url("/picture.png"), true, address)));
        loadMenu();
        // The address is stored exactly as the document gave it, unusable ones included. The
        // choice of what may be opened falls at the tap.
        ASSERT_EQ(ClickerLink::clickUrl, address);
        tapNotification();
        EXPECT_EQ(openedAddresses(),
                  opened ? std::vector<std::string>{address} : std::vector<std::string>{});
        EXPECT_FALSE(DataHandler::showOrNot) << "the tap counts whether or not it opened";
    }
}

// The feed document's address comes from the settings only; empty (the default) is idle.
TEST_F(NotificationTest, AnEmptyFeedAddressFetchesNothing) {
    settings.set("online.feed", std::string());
    server.on("/feed.json",
              jsonAnswer(feedJson(true, "Unseen", server.url("/picture.png"), true, link)));
    OnlineNotifications::clickAble = true;
    // Differs from the document's link, so both overwriting and clearing it would show.
    ClickerLink::clickUrl = "https://example.org/earlier";
    loadMenu();
    // With nothing to fetch, loadMenu() can return after a single frame. The further 30 give a
    // late request the chance to appear.
    world->run(30);
    EXPECT_EQ(server.hits("/feed.json"), 0);
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(OnlineNotifications::ready);
    EXPECT_TRUE(OnlineNotifications::clickAble);
    EXPECT_EQ(ClickerLink::clickUrl, "https://example.org/earlier");
}

// The main menu background and song by the saved "PakistanDay".
class ThemeTest : public GameTestWorld {
protected:
    PictureRef normal = std::make_shared<const Picture>(Picture::solid(2, 2, 0, 0, 255));
    PictureRef national = std::make_shared<const Picture>(Picture::solid(2, 2, 0, 128, 0));

    void SetUp() override {
        GameTestWorld::SetUp();
        // The builder runs when the scene is opened, once for each start(), and takes the pictures
        // from the fixture through the captured pointer.
        scenes.add("ThemeMenu", [this](World& w) {
            GameObject& panel = w.createObject("MainPanel");
            panel.addComponent<Image>();
            auto& audio = w.createObject("MenuMusic").addComponent<AudioSource>();
            auto& c = w.createObject("Theme").addComponent<MainPanelImageChanger>();
            c.MainPanel = &panel;
            c.defaultImage = normal;
            c.pakistanDayImage = national;
            c.mainAudio = &audio;
            c.tumHiSeMujahido = makeClip("tumHiSeMujahido", 120);
            c.PakistanDaySong = makeClip("PakistanDaySong", 90);
        });
    }
    PictureRef background() {
        return need(need(world->find("MainPanel")).getComponent<Image>()).sprite;
    }
    AudioSource& music() {
        return need(need(world->find("MenuMusic")).getComponent<AudioSource>());
    }
};

TEST_F(ThemeTest, TheSavedFlagChoosesBackgroundAndSong) {
    struct Case {
        const char* what;
        bool saved;
        int value;
        bool nationalDay;
    };
    // The store is kept from case to case, so "absent" has to come first: after any other entry
    // the key would exist. Only the value 1 means the national day; 2 is there to show that a
    // nonzero value is not enough.
    for (const Case& c : {Case{"absent", false, 0, false}, Case{"1", true, 1, true},
                          Case{"0", true, 0, false}, Case{"2", true, 2, false}}) {
        SCOPED_TRACE(c.what);
        if (c.saved) keys::write(*store, keys::PakistanDay, c.value);
        start("ThemeMenu");
        world->step();
        EXPECT_EQ(background(), c.nationalDay ? national : normal);
        ASSERT_TRUE(music().clip);
        EXPECT_EQ(music().clip->name, c.nationalDay ? "PakistanDaySong" : "tumHiSeMujahido");
        EXPECT_TRUE(music().isPlaying());
        // PakDay keeps the number as saved, so 2 stays 2 although the normal theme is chosen, and
        // a missing key reads as 0.
        EXPECT_EQ(need(world->findObjectOfType<MainPanelImageChanger>()).PakDay, c.value);
        // Drops the world but not the store, so the next start() builds the scene afresh and reads
        // the flag written for that case.
        world.reset();
    }
}

TEST_F(ThemeTest, CheckAppliesTheFlagAgain) {
    start("ThemeMenu");
    world->run(2);
    EXPECT_EQ(background(), normal);
    keys::write(*store, keys::PakistanDay, 1);
    // The scene has already settled on the normal theme. check() reads the store again and must
    // also leave the newly chosen song playing, not just assigned.
    press([&] { need(world->findObjectOfType<MainPanelImageChanger>()).check(); });
    EXPECT_EQ(background(), national);
    EXPECT_EQ(music().clip->name, "PakistanDaySong");
    EXPECT_TRUE(music().isPlaying());
}

}  // namespace
}  // namespace horde::test
