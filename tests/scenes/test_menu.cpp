// The main menu scene: every name of the README's MainMenu tables exists, the level buttons and gun
// slots are bound to their numbers and prices, the taps lead from a slot to a level, the progress
// is raised before the level panels lock, the career totals load at start, the kept objects do not
// pile up, the links follow their settings, and the music and theme follow the saved flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/DataHandler.h"
#include "levels/SceneController.h"
#include "menus/GunBuyer.h"
#include "menus/Statistics.h"
#include "online/OnlineNotifications.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/settings/Settings.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/GunTuning.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"

namespace horde {
namespace {

// The object names in the README's tables for the main menu (from "### MainMenu" to the next
// heading of that level): every `Name` in a table row, with "`A1` ... `A12`" standing for A1
// to A12.
std::set<std::string> namesInTables() {
    // Three parent_path() steps climb from tests/scenes/test_menu.cpp past scenes and tests to the
    // root, so moving this source to another depth means changing their number.
    std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "README.md";
    std::ifstream in(file);
    // EXPECT rather than ASSERT, since an ASSERT can't be used in a function that returns a value.
    // If the file can't be read, the set comes back empty and the caller's size check fails as
    // well.
    EXPECT_TRUE(in) << "cannot read " << file;
    std::set<std::string> out;
    // Written without std::regex: GCC 12 warns inside it under the sanitizers.
    auto isName = [](const std::string& t) {
        // The cast matters: std::isalpha and std::isalnum are undefined for a negative char, which
        // a non-ASCII byte of the README may be.
        if (t.empty() || !std::isalpha(static_cast<unsigned char>(t[0]))) return false;
        return std::all_of(t.begin(), t.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    };
    auto split = [](const std::string& t) {  // "DustLevel12" -> ("DustLevel", 12), or no digits
        // d is the index of the first trailing digit: "GunSlot12" has its last non-digit at 6, so
        // d is 7 and the parts are "GunSlot" and 12. With no trailing digits d equals the size,
        // and the number is -1.
        size_t d = t.find_last_not_of("0123456789") + 1;
        return std::pair{t.substr(0, d), d < t.size() ? std::stoi(t.substr(d)) : -1};
    };
    std::string line;
    bool inMenu = false;
    while (std::getline(in, line)) {
        // A deeper heading such as "#### " does not match this prefix, so it leaves the section
        // open. The name has to match the whole line.
        if (line.rfind("### ", 0) == 0) inMenu = line == "### MainMenu";
        // Rows count when their first cell opens with a backtick, which passes over the column
        // headings and the dashed line under them.
        if (!inMenu || line.rfind("| `", 0) != 0) continue;
        struct Span {
            size_t open, close;
            std::string text;
        };
        std::vector<Span> spans;
        // The step is made inside the body: `at` jumps past the closing backtick, so that one is
        // not taken for the next opening. A backtick without a partner ends the row.
        for (size_t at = 0; (at = line.find('`', at)) != std::string::npos;) {
            size_t close = line.find('`', at + 1);
            if (close == std::string::npos) break;
            spans.push_back({at, close, line.substr(at + 1, close - at - 1)});
            at = close + 1;
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            if (!isName(spans[i].text)) continue;
            out.insert(spans[i].text);
            // A range needs exactly " ... " between two names. `DustLevel1` ... `DustLevel30`
            // gives base "DustLevel", from 1 and to 30. Both ends are also inserted on their own
            // turns, and the set absorbs the repeats.
            if (i + 1 < spans.size() && isName(spans[i + 1].text) &&
                line.compare(spans[i].close + 1, spans[i + 1].open - spans[i].close - 1, " ... ") ==
                    0) {
                auto [base, from] = split(spans[i].text);
                auto [base2, to] = split(spans[i + 1].text);
                // If the second name has no number, `to` is -1 and the loop adds nothing.
                if (base == base2 && from >= 0)
                    for (int n = from; n <= to; ++n) out.insert(base + std::to_string(n));
            }
        }
    }
    return out;
}

class MainMenuTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    // Declared last so that it is destroyed first, before the store and the scene registry it was
    // built from.
    std::unique_ptr<World> world;

    void SetUp() override {
        // The game's statics outlive a World, so values left by one test would otherwise reach the
        // next. A test that needs its own values sets them after this and before open().
        resetGameStatics();
        registerGameScenes(scenes);
    }
    // Builds a new World over the same store and settings without resetting the statics, so a test
    // prepares all three before calling it. A failed ASSERT in here returns from open() only; the
    // test itself goes on.
    void open() {
        WorldOptions o;
        o.settings = settings;
        world = std::make_unique<World>(scenes, *store, test::strictWorld(o));
        world->service<Screen>().setSize({1920, 1080});
        ASSERT_TRUE(world->openScene("MainMenu"));
        world->run(2);
    }
    // Any object by name, shown or not.
    GameObject* any(const std::string& name) const {
        for (GameObject* o : world->objects())
            if (o->name == name) return o;
        return nullptr;
    }
    GameObject& named(const std::string& name) const {
        GameObject* o = any(name);
        // Throwing lets the helper return a reference. GoogleTest reports the exception as a
        // failure of this test and goes on to the next one.
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    Button& button(const std::string& name) const {
        Button* b = named(name).getComponent<Button>();
        if (!b) throw std::runtime_error(name + " is not a button");
        return *b;
    }
    // An unknown name throws instead of giving false, so EXPECT_FALSE(shown(...)) can't pass
    // because of a misspelt or removed object.
    bool shown(const std::string& name) const { return named(name).activeInHierarchy(); }
    std::string text(const std::string& name) const {
        return named(name).getComponent<Text>()->text;
    }
    // A finger's tap at the centre of a shown control, then two frames.
    void tap(const std::string& name) {
        // find() is used here and not any(), because a hidden control must not count as one that
        // can be tapped.
        GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        Vec2 c = RectTransform::screenRectOf(*o).center();
        // Down and up carry the same pointer id and place, and both are queued before a frame
        // runs, so together they make one tap.
        world->service<Input>().pushPointerDown(3, c);
        world->service<Input>().pushPointerUp(3, c);
        world->run(2);
    }
};

TEST_F(MainMenuTest, EveryListedNameExists) {
    open();
    std::set<std::string> names = namesInTables();
    // Guards the loops below, which would pass without checking anything if the tables were not
    // found or their layout changed.
    EXPECT_GT(names.size(), 150u);  // 70 level buttons, 12 slots, 11 overlays and the rest
    for (const std::string& n : names) EXPECT_NE(any(n), nullptr) << n;
    // Names that controls are found by are unique in the scene.
    for (const std::string& n : names) {
        // any() returns the first match, so a second object of the same name could leave a test
        // looking at the wrong one.
        int count = 0;
        for (GameObject* o : world->objects()) count += o->name == n;
        EXPECT_EQ(count, 1) << n;
    }
}

TEST_F(MainMenuTest, LevelButtonsWriteTheirLevelNumberAndLoadTheirMap) {
    open();
    struct Map {
        const char* name;
        int first, count;
    };
    // Level numbers run on across the maps: Dust has 1 to 30, Jungle 31 to 50 and City 51 to 70.
    // JungleLevel5 therefore has to write 31 - 1 + 5 = 35.
    for (Map m : {Map{"Dust", 1, 30}, Map{"Jungle", 31, 20}, Map{"City", 51, 20}}) {
        EXPECT_EQ(any(std::string(m.name) + "Level" + std::to_string(m.count + 1)), nullptr)
            << m.name;
        for (int k = 1; k <= m.count; ++k) {
            // Invoking onClick goes past the panels and the locks, so each handler runs even on a
            // fresh save. No frame runs inside the loops, so the menu's buttons are still there
            // for the next lookup.
            button(std::string(m.name) + "Level" + std::to_string(k)).onClick.invoke();
            EXPECT_EQ(DataHandler::levelNumber, m.first - 1 + k) << m.name << " button " << k;
        }
    }
    // The last click asked for the City scene.
    world->step();
    EXPECT_EQ(world->sceneName(), "City");
}

TEST_F(MainMenuTest, EachSlotOpensTheBuyPanelAtTheTablePrice) {
    open();
    tap("WelcomeContinueButton");
    tap("PlayButton");
    // Starts at 2 because gun 1 is not for sale: its slot leads straight to the map choice, as
    // later tests use it.
    for (int gun = 2; gun <= 12; ++gun) {
        SCOPED_TRACE(gun);
        EXPECT_TRUE(shown("BuyFakeImage" + std::to_string(gun)));
        EXPECT_EQ(text("GunPrice" + std::to_string(gun)),
                  std::to_string(tuning::gunTuning(gun)->price));
        tap("GunSlot" + std::to_string(gun));
        ASSERT_TRUE(shown("BuyPanel"));
        EXPECT_EQ(text("GunCostText"), std::to_string(tuning::gunTuning(gun)->price));
        // The slots share one buy panel, so the gun it is set to is checked along with the price
        // it shows.
        EXPECT_EQ(named("WeaponPanel").getComponent<GunBuyer>()->gunNumber, gun);
        // Closing the panel on each pass makes the next ASSERT prove that its own slot opened it.
        tap("CloseBuyButton");
        EXPECT_FALSE(shown("BuyPanel"));
    }
}

// Owned guns 2, 8 and 12 go straight to the map choice, the rifles through the attachment
// panel, whose choice reaches the cross-scene record; a purchase at exactly the balance.
TEST_F(MainMenuTest, SlotsLeadToTheMapChoiceDirectlyOrThroughTheAttachments) {
    // The balance equals the price of gun 8, so the purchase must be allowed at equality and leave
    // exactly 0.
    store->setInt("MoneySave", tuning::gunTuning(8)->price);
    // An owned gun is stored as its own number under its own key: 2 here, 8 under "shotgun" after
    // the purchase, 10 under "m416" below.
    store->setInt("pistel2", 2);
    open();
    tap("WelcomeContinueButton");
    tap("PlayButton");
    EXPECT_FALSE(shown("BuyFakeImage2"));
    tap("GunSlot2");
    EXPECT_EQ(DataHandler::selectedGun, 2);
    EXPECT_TRUE(shown("LevelPanel"));
    EXPECT_FALSE(shown("WeaponPanel"));
    EXPECT_FALSE(shown("AttachmentPanel"));
    tap("MapBackButton");
    EXPECT_TRUE(shown("WeaponPanel"));

    tap("GunSlot8");
    tap("BuyButton");
    EXPECT_TRUE(shown("CongratulationPanel"));
    EXPECT_EQ(text("MoneyText"), "0");
    EXPECT_EQ(store->getInt("shotgun", 0), 8);
    tap("CloseCongratulationButton");
    // Buying does not select the gun. The slot has to be tapped a second time, now as an owned
    // one.
    tap("GunSlot8");
    EXPECT_EQ(DataHandler::selectedGun, 8);
    EXPECT_TRUE(shown("LevelPanel"));
    tap("MapBackButton");

    store->setInt("m416", 10);
    // The store was changed while the menu was open, so Check() is called by hand before the slot
    // is tapped.
    named("WeaponPanel").getComponent<GunBuyer>()->Check();
    tap("GunSlot10");
    EXPECT_EQ(DataHandler::selectedGun, 10);
    EXPECT_TRUE(shown("AttachmentPanel"));
    tap("ThreeXButton");
    tap("SuppressorButton");
    EXPECT_EQ(DataHandler::scopeInt, 3);
    EXPECT_EQ(DataHandler::supressorInt, 1);
    tap("AttachmentNextButton");
    EXPECT_FALSE(shown("AttachmentPanel"));
    EXPECT_FALSE(shown("WeaponPanel"));
    EXPECT_TRUE(shown("LevelPanel"));
    tap("DustButton");
    tap("DustLevel1");
    EXPECT_EQ(world->sceneName(), "Dust");
    EXPECT_EQ(DataHandler::levelNumber, 1);
    // Read again after the scene has changed, to show that the choice made in the menu is still
    // there in the level.
    EXPECT_EQ(DataHandler::scopeInt, 3);
}

TEST_F(MainMenuTest, TheLevelReachedIsRaisedBeforeTheLevelPanelsLock) {
    // These stand for levels opened during play. The store holds no reached level yet, so the 5
    // and 3 read after open() must have been written by the menu's start.
    SceneController::dustLevelToUnlock = 5;
    SceneController::jungleLevelToUnlock = 3;
    // Opens the Jungle map itself. Without it JungleButton stays locked, as on a fresh save, and
    // its level panel could not be reached.
    store->setInt("unlockleveltenindust", 1);
    open();
    EXPECT_EQ(store->getInt("levelReachedDust", 0), 5);
    EXPECT_EQ(store->getInt("levelReachedJungle", 0), 3);
    tap("WelcomeContinueButton");
    tap("PlayButton");
    tap("GunSlot1");
    EXPECT_TRUE(button("JungleButton").interactable);
    EXPECT_FALSE(shown("JungleLock"));
    tap("DustButton");
    // Both sides of the limit: with 5 reached, button 5 is open and 6 is not. Had the panel locked
    // its buttons before the progress was raised, 5 would be closed too.
    EXPECT_TRUE(button("DustLevel5").interactable);
    EXPECT_FALSE(button("DustLevel6").interactable);
    tap("DustLevelBackButton");
    tap("JungleButton");
    EXPECT_TRUE(button("JungleLevel3").interactable);
    EXPECT_FALSE(button("JungleLevel4").interactable);
}

TEST_F(MainMenuTest, AFreshSaveKeepsJungleAndCityClosedAndOnlyTheFirstButtons) {
    open();
    tap("WelcomeContinueButton");
    tap("PlayButton");
    tap("GunSlot1");
    EXPECT_FALSE(button("JungleButton").interactable);
    EXPECT_FALSE(button("CityButton").interactable);
    EXPECT_TRUE(shown("JungleLock"));
    EXPECT_TRUE(shown("CityLock"));
    tap("DustButton");
    EXPECT_TRUE(button("DustLevel1").interactable);
    for (int k = 2; k <= 30; ++k)
        EXPECT_FALSE(button("DustLevel" + std::to_string(k)).interactable) << k;
}

TEST_F(MainMenuTest, CareerTotalsLoadAtStartWithTheRank) {
    store->setFloat("score", 600.4f);
    // 12.7 has to show as "13" and 600.4 as "600", so the texts round to the nearest whole number
    // rather than cut the fraction off.
    store->setFloat("damage", 12.7f);
    store->setFloat("kills", 9);
    open();
    EXPECT_TRUE(Statistics::totalsLoaded);
    EXPECT_FLOAT_EQ(Statistics::totalScore, 600.4f);
    EXPECT_EQ(text("TotalScoreText"), "600");
    EXPECT_EQ(text("TotalDamageText"), "13");
    EXPECT_EQ(text("TotalKillsText"), "9");
    EXPECT_EQ(text("LevelText"), "4");
}

TEST_F(MainMenuTest, KeptObjectsDoNotPileUpOverMenuLoads) {
    open();
    for (int i = 0; i < 3; ++i) {
        world->loadScene("MainMenu");
        world->run(2);
    }
    // Counts hidden objects too. If each load left its copy behind, the first opening and three
    // reloads would give 4 of each.
    int carriers = 0, canvases = 0;
    for (GameObject* o : world->objects()) {
        carriers += o->name == "DataHandlerCarrier";
        canvases += o->tag == "Canvas2";
    }
    EXPECT_EQ(carriers, 1);
    EXPECT_EQ(canvases, 1);
    // Makes sure the menu is still usable, since the counts alone don't show that its controls
    // survived.
    EXPECT_NE(world->find("PlayButton"), nullptr);
}

TEST_F(MainMenuTest, LinkButtonsShowOnlyWithTheirAddress) {
    ASSERT_TRUE(settings->set("links.youtube", std::string("https://video.example/horde")));
    open();
    EXPECT_TRUE(shown("YoutubeButton"));
    for (const char* n :
         {"RateUsButton", "PrivacyPolicyButton", "MoreGamesButton", "FacebookButton"})
        EXPECT_FALSE(shown(n)) << n;
}

// A link setting that is not a web address is reported when the settings load, and the menu
// hides its button as it hides an empty one.
TEST_F(MainMenuTest, ALinkThatIsNotAWebAddressHidesItsButton) {
    // The process id keeps test processes running at the same time from writing each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("horde-menu-links-" + std::to_string(::getpid()) + ".toml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file) << "[links]\n"
                           "rate_us = \"javascript:alert(1)\"\n"
                           "youtube = \"https://video.example/horde\"\n"
                           "privacy_policy = \"privacy.example/horde\"\n"
                           "more_games = \"file:///etc/passwd\"\n"
                           "facebook = \"http://social.example/horde\"\n";
    std::vector<std::string> problems;
    settings = std::make_shared<Settings>(Settings::load(file, problems));
    std::filesystem::remove(file);
    // Three of the five are refused: a script scheme, an address with no scheme and a file scheme.
    // Both http and https pass.
    ASSERT_EQ(problems.size(), 3u);
    for (const std::string& p : problems)
        EXPECT_NE(p.find("its button is hidden"), std::string::npos) << p;
    open();
    EXPECT_TRUE(shown("YoutubeButton"));
    EXPECT_TRUE(shown("FacebookButton"));
    for (const char* n : {"RateUsButton", "PrivacyPolicyButton", "MoreGamesButton"})
        EXPECT_FALSE(shown(n)) << n;
}

TEST_F(MainMenuTest, WelcomeRatingAndSettingsPanels) {
    open();
    EXPECT_TRUE(shown("WelcomePanel"));
    tap("WelcomeContinueButton");
    EXPECT_FALSE(shown("WelcomePanel"));
    tap("RateButton");
    EXPECT_TRUE(shown("RatePanel"));
    EXPECT_FALSE(shown("RatePanelThanks"));
    tap("RateNowButton");
    EXPECT_TRUE(shown("RatePanelThanks"));
    EXPECT_EQ(store->getInt("Rate", 0), 1);
    tap("CloseRateThanksButton");
    EXPECT_FALSE(shown("RatePanel"));

    tap("SettingsButton");
    EXPECT_TRUE(shown("MusicOnButton"));
    EXPECT_FALSE(shown("MusicOffButton"));
    // The button shown names the present state, so tapping MusicOnButton turns the music off.
    tap("MusicOnButton");
    EXPECT_TRUE(shown("MusicOffButton"));
    EXPECT_FALSE(named("MenuMusic").getComponent<AudioSource>()->isPlaying());
    // The saved flag runs opposite to its name: 1 means the music is off, and audioFloat below
    // works the same way for the sound.
    EXPECT_FLOAT_EQ(store->getFloat("musicFloat", 0), 1);
    tap("SoundOnButton");
    EXPECT_TRUE(shown("SoundOffButton"));
    EXPECT_FLOAT_EQ(store->getFloat("audioFloat", 0), 1);
    tap("SettingsBackButton");
    EXPECT_FALSE(shown("SettingsPanel"));

    // A new load: the welcome panel stays away, the music stays off.
    world->loadScene("MainMenu");
    world->run(2);
    EXPECT_FALSE(shown("WelcomePanel"));
    EXPECT_FALSE(named("MenuMusic").getComponent<AudioSource>()->isPlaying());
}

// News shows only with a feed address set (a closed port on this machine: nothing answers),
// and then waits for the feed.
TEST_F(MainMenuTest, TheNotificationButtonWaitsForTheFeed) {
    open();
    EXPECT_FALSE(shown("NotificationButton"));
    ASSERT_TRUE(settings->set("online.feed", std::string("https://127.0.0.1:9/feed.json")));
    // A second World is opened so that the menu is built with the feed address set.
    open();
    tap("WelcomeContinueButton");
    tap("NotificationButton");
    EXPECT_FALSE(shown("NotificationPanel"));
    // Set by hand in place of an answer from the feed. The same tap that did nothing above must
    // now open the panel.
    OnlineNotifications::ready = true;
    tap("NotificationButton");
    EXPECT_TRUE(shown("NotificationPanel"));
    tap("CloseNotificationButton");
    EXPECT_FALSE(shown("NotificationPanel"));
}

TEST_F(MainMenuTest, MenuMusicFollowsTheCountryAndTheNationalDay) {
    open();
    auto* src = named("MenuMusic").getComponent<AudioSource>();
    ASSERT_TRUE(src->clip);
    EXPECT_EQ(src->clip->name, "menuSong");
    EXPECT_TRUE(src->isPlaying());
    const Image* bg = named("MainPanel").getComponent<Image>();
    ASSERT_TRUE(bg->sprite);
    // Index 1 is the green channel. It is kept as a value so that it can still be compared after
    // the scene has been loaded anew.
    const uint8_t normalGreen = bg->sprite->pixel(0, 0)[1];

    store->setInt("March", 1);
    world->loadScene("MainMenu");
    world->run(2);
    // Looked up again after each load, because the pointer from before belongs to the replaced
    // scene.
    src = named("MenuMusic").getComponent<AudioSource>();
    EXPECT_EQ(src->clip->name, "menuMarch");

    // March is cleared first, so that the national day is the one flag set and the song can be put
    // down to it.
    store->setInt("March", 0);
    store->setInt("PakistanDay", 1);
    world->loadScene("MainMenu");
    world->run(2);
    src = named("MenuMusic").getComponent<AudioSource>();
    EXPECT_EQ(src->clip->name, "nationalDaySong");
    EXPECT_TRUE(src->isPlaying());
    bg = named("MainPanel").getComponent<Image>();
    ASSERT_TRUE(bg->sprite);
    EXPECT_NE(bg->sprite->pixel(0, 0)[1], normalGreen);
}

}  // namespace
}  // namespace horde
