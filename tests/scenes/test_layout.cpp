// Every panel of the main menu and of the level scenes laid out at the four screen sizes of
// layout::kScreens: no two texts or controls overlap, every text fits its box, every control
// is at least the style's smallest. The checker itself is shown to find each kind of fault.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "online/OnlineNotifications.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "scenes/level/LevelUi.h"
#include "tests/StrictWorld.h"
#include "tests/scenes/LayoutCheck.h"

namespace horde {
namespace {

using Faults = std::vector<std::string>;
const Faults kNone;

// A small canvas with one fault of each kind (and one clean pair), so the checker is seen to
// find each and to pass what is right.
TEST(LayoutChecker, NamesEachKindOfFaultAndPassesACleanLayout) {
    SceneRegistry scenes;
    scenes.add("Fixture", [](World& w) {
        using namespace scenes::level;
        GameObject& cv = w.createObject("Canvas");
        cv.addComponent<Canvas>().referenceResolution = {1920, 1080};
        GameObject& root = widget(w, "Root", cv, RectTransform::stretch());
        label(w, "Left", root, at({0.5f, 0.5f}, {-300, 300}, {400, 80}), "Kills", 40);
        label(w, "Right", root, at({0.5f, 0.5f}, {300, 300}, {400, 80}), "Coins", 40);
        label(w, "Under", root, at({0.5f, 0.5f}, {-250, 300}, {300, 80}), "Jungle", 40);
        label(w, "Long", root, at({0.5f, 0.5f}, {0, 0}, {300, 60}),
              "a line far too long for its little box", 40);
        button(w, "Tiny", root, at({0.5f, 0.5f}, {0, -300}, {300, 60}), "Go");
        Button& b = button(w, "Wide", root, at({0.5f, 0.5f}, {500, -300}, {200, 120}), "Ok");
        label(w, "Mark", b.gameObject(), at({1, 1}, {0, 0}, {60, 60}), "*", 40);
        button(w, "Off", root, at({1, 0.5f}, {100, 0}, {300, 150}), "Away");
    });
    std::unique_ptr<Store> store = Store::inMemory();
    World w(scenes, *store, test::strictWorld());
    ASSERT_TRUE(w.openScene("Fixture"));
    w.service<Screen>().setSize({1920, 1080});
    w.step();
    const Faults faults = layout::faultsOf(w, {"Root"});
    const Faults expected = {
        "Under overlaps Left",
        "Long does not fit its box: 3 lines of 40 px do not fit a box 60 px high",
        "Tiny is 60 units across, below the smallest control (100)",
        // The caption of a button that is too low has no room either.
        "TinyText does not fit its box: 1 lines of 44 px do not fit a box 12 px high",
        "Mark sticks out of Wide", "Mark overlaps WideText", "Off leaves the screen",
        "OffText leaves the screen"};
    EXPECT_EQ(faults, expected);
    EXPECT_EQ(layout::faultsOf(w, {"Left", "Right"}), kNone);
    EXPECT_EQ(layout::faultsOf(w, {"Nowhere"}), Faults{"Nowhere is not shown"});
}

class PanelLayout : public ::testing::Test {
public:  // the cases' set-ups reach in
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(const std::string& scene) {
        WorldOptions o;
        o.settings = settings;
        world = std::make_unique<World>(scenes, *store, test::strictWorld(o));
        world->service<Screen>().setSize({1920, 1080});
        ASSERT_TRUE(world->openScene(scene));
        world->runFor(0.2);
    }
    GameObject& any(const std::string& name) const {
        for (GameObject* o : world->objects())
            if (o->name == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    // Shows `name` and the objects above it, as the menu's buttons would.
    void show(const std::string& name) {
        for (GameObject* o = &any(name); o; o = o->parent()) o->setActive(true);
    }
    void hide(const std::string& name) { any(name).setActive(false); }
};

// Each main menu panel as a player sees it, with the wallet bar that stays above the panels.
// The shop's dialogs are measured with the shop's own fit test.
TEST_F(PanelLayout, EveryMainMenuPanelAtEverySize) {
    struct Case {
        const char* what;
        std::vector<std::string> roots;
        std::function<void(PanelLayout&)> setUp;
    };
    const std::vector<Case> cases = {
        {"welcome", {"WelcomePanel"}, [](PanelLayout&) {}},
        {"main screen, every link and the news set",
         {"MainScreen", "WalletBar"},
         [](PanelLayout& t) { t.hide("WelcomePanel"); }},
        {"map choice, Jungle and City locked",
         {"LevelPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("LevelPanel");
         }},
        {"map choice, all open",
         {"LevelPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.store->setInt("unlockleveltenindust", 1);
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("LevelPanel");
         }},
        {"Dust levels, some won, some locked",
         {"DustLevelPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.store->setInt("levelReachedDust", 12);
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("DustLevelPanel");
         }},
        {"Jungle levels",
         {"JungleLevelPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("JungleLevelPanel");
         }},
        {"City levels",
         {"CityLevelPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("CityLevelPanel");
         }},
        {"settings",
         {"SettingsPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.show("SettingsPanel");
         }},
        {"rating",
         {"RatePanelBox"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.show("RatePanel");
         }},
        {"rating thanks",
         {"RatePanelThanks"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.show("RatePanelThanks");
         }},
        {"gun shop",
         {"WeaponPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("WeaponPanel");
         }},
        {"attachments",
         {"AttachmentPanel", "WalletBar"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.hide("MainScreen");
             t.show("AttachmentPanel");
         }},
        {"notification",
         {"NotificationPanel"},
         [](PanelLayout& t) {
             t.hide("WelcomePanel");
             t.show("NotificationPanel");
             t.any("NotificationTitle").getComponent<Text>()->text = "A new map is coming soon";
         }},
    };
    for (const char* link : {"links.rate_us", "links.youtube", "links.privacy_policy",
                             "links.more_games", "links.facebook"})
        ASSERT_TRUE(settings->set(link, std::string("https://127.0.0.1:9/horde")));
    ASSERT_TRUE(settings->set("online.feed", std::string("https://127.0.0.1:9/feed.json")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameStatics();
        store = Store::inMemory();
        open("MainMenu");
        c.setUp(*this);
        world->step();
        layout::Rules rules;
        rules.content = {"DustPicture", "JunglePicture", "CityPicture"};
        EXPECT_EQ(layout::faultsAtEverySize(*world, c.roots, rules), kNone);
    }
}

// The level scenes' displays, in each map: death, win with its buttons, and the notification
// panel.
TEST_F(PanelLayout, TheLevelDisplaysAtEverySize) {
    struct Case {
        const char* what;
        std::vector<std::string> roots;
    };
    const Case cases[] = {{"death", {"DiePanel"}},
                          {"win", {"WinPanel", "WinPanelPanel"}},
                          {"notification", {"NotificationPanel"}},
                          {"pause", {"PausePanel"}},
                          {"leave, asked to confirm", {"QuitConfirmPanel"}}};
    struct Map {
        const char* scene;
        int level;
    };
    for (Map m : {Map{"Dust", 3}, Map{"Jungle", 31}, Map{"City", 51}})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.scene) + ", " + c.what);
            resetGameStatics();
            DataHandler::levelNumber = m.level;
            open(m.scene);
            for (const std::string& r : c.roots) show(r);
            world->step();
            EXPECT_EQ(layout::faultsAtEverySize(*world, c.roots), kNone);
        }
}

// Every surface that holds a text or a control is opaque, so nothing behind a panel shows
// through its words: in the main menu (every panel built, shown or not) and in a level.
TEST_F(PanelLayout, EveryPanelThatHoldsTextOrControlsIsOpaque) {
    for (const char* scene : {"MainMenu", "Dust"}) {
        SCOPED_TRACE(scene);
        resetGameStatics();
        open(scene);
        int surfaces = 0;
        for (GameObject* o : world->objects()) {
            const Image* img = o->getComponent<Image>();
            if (!img || img->sprite || img->type != Image::Type::Simple) continue;
            bool holds = false;
            for (GameObject* c : o->children())
                holds = holds || c->getComponent<Text>() || c->getComponent<Button>();
            if (!holds) continue;
            ++surfaces;
            EXPECT_EQ(img->color.a, 1.0f) << o->name << " lets what lies behind it show through";
        }
        EXPECT_GT(surfaces, 10);
    }
}

}  // namespace
}  // namespace horde
