// Level selection and unlocking in the main menu: the level buttons locked beyond each map's
// saved progress, the raise of that progress from the level reached, the Jungle and City map
// buttons opened by the saved flag, and a level button's choice reaching the level scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestWorld.h"
#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "menus/CityLevelSelector.h"
#include "menus/DustLevelSelector.h"
#include "menus/JungleLevelSelector.h"
#include "menus/LevelNineToUnlockButtons.h"
#include "menus/LevelNumber.h"
#include "menus/LevelToUnlock.h"
#include "menus/UnlockLevelTenInDust.h"
#include "platform/ui/Button.h"

namespace horde::test {
namespace {

// One map's level panel with its buttons in level order, so buttons[0] is the map's first level.
struct MapLevels {
    Ref<GameObject> panel;  // hidden at load; its selector sets up when first shown
    std::vector<Ref<Button>> buttons;
};

// Builds a main menu by hand with the unlock controls, the map buttons and three level panels. The
// references below are filled by the scene builder, so they are empty until "MainMenu" has been
// built and point to the new objects after each reload.
class LevelSelection : public GameTestWorld {
protected:
    MapLevels dust, jungle, city;
    Ref<GameObject> mapPanel, jungleImage, cityImage;
    Ref<Button> jungleButton, cityButton;
    Ref<LevelToUnlock> unlock;
    Ref<LevelNineToUnlockButtons> unlockControl;
    Ref<LevelNumber> levelNumber;

    void SetUp() override {
        GameTestWorld::SetUp();
        // Runs on each load of the menu, not just once. It captures the fixture and overwrites its
        // references, which keeps the tests from holding on to objects of a destroyed scene.
        scenes.add("MainMenu", [this](World& w) {
            buildMainMenu(w);
            GameObject& menu = w.createObject("Menu");
            unlock = menu.addComponent<LevelToUnlock>();
            unlockControl = menu.addComponent<LevelNineToUnlockButtons>();
            levelNumber = menu.addComponent<LevelNumber>();

            GameObject& maps = w.createObject("MapPanel");
            // Hidden before the component is added, so the saved flag is read when a test shows
            // the panel and not while the menu is still being put together.
            maps.setActive(false);
            mapPanel = maps;
            auto& u = maps.addComponent<UnlockLevelTenInDust>();
            jungleButton = u.jungleButton =
                w.createObject("JungleButton", &maps).addComponent<Button>();
            cityButton = u.cityButton = w.createObject("CityButton", &maps).addComponent<Button>();
            jungleImage = u.jungleImage = w.createObject("JungleLock", &maps);
            cityImage = u.cityImage = w.createObject("CityLock", &maps);

            dust = mapLevels<DustLevelSelector>(w, "Dust", 30);
            jungle = mapLevels<JungleLevelSelector>(w, "Jungle", 20);
            city = mapLevels<CityLevelSelector>(w, "City", 20);
        });
    }

    template <class Selector>
    static MapLevels mapLevels(World& w, const std::string& map, int count) {
        MapLevels m;
        GameObject& panel = w.createObject(map + "Levels");
        // The panel is hidden before its selector exists. The selector therefore sets up only once
        // the button list below is complete.
        panel.setActive(false);
        m.panel = panel;
        auto& sel = panel.addComponent<Selector>();
        for (int k = 1; k <= count; ++k) {
            Ref<Button> b =
                w.createObject(map + "Level" + std::to_string(k), &panel).addComponent<Button>();
            // The same button goes into the selector's list and the test's list in the same order,
            // so index k - 1 means level k of the map in both.
            sel.levelButtons.push_back(b);
            m.buttons.push_back(b);
        }
        return m;
    }

    // The player opens the main menu, then every map's level panel.
    void openMenuAndAllMaps() {
        start("MainMenu");
        world->step();
        showMaps();
    }
    void showMaps() {
        // Showing the panels lets the selectors set up, and the step gives them a frame to lock
        // their buttons before a test counts them.
        for (MapLevels* m : {&dust, &jungle, &city}) m->panel->setActive(true);
        world->step();
    }
    // How many buttons are usable, checking that they are the first ones; -1 when not.
    static int usable(const MapLevels& m) {
        // Counts the unbroken run of usable buttons from the start, then looks for a usable one
        // after it. The pattern usable, usable, locked, usable gives n = 2 and then -1.
        int n = 0;
        while (n < static_cast<int>(m.buttons.size()) && m.buttons[n]->interactable) ++n;
        for (size_t k = n; k < m.buttons.size(); ++k)
            if (m.buttons[k]->interactable) return -1;
        return n;
    }
    bool mapsOpen() const {
        // The Jungle button gives the answer and the other three objects are checked against it:
        // the City button must agree, and both lock pictures must show exactly when the maps are
        // closed.
        const bool open = jungleButton->interactable;
        EXPECT_EQ(cityButton->interactable, open);
        EXPECT_EQ(jungleImage->activeSelf(), !open) << "the Jungle lock picture";
        EXPECT_EQ(cityImage->activeSelf(), !open) << "the City lock picture";
        return open;
    }
    // A saved int as the file holds it; -1 when never written.
    int onFile(const keys::IntKey& k) const { return Store(dir).getInt(k.name, -1); }

    // Plays `level` in its map's scene and leaves it with home after a win.
    void winAndGoHome(int level, const char* scene) {
        // The world must already be running. The level number is set before the load because the
        // level's controller takes its configuration from it.
        DataHandler::levelNumber = level;
        world->loadScene(scene);
        world->step();
        press([&] { levelObjects().controller->HomeButton(); });
        world->step();  // "MainMenu" is built at the end of this frame
        // A failed ASSERT ends only this helper. The calling test goes on, so its later checks may
        // fail as a consequence.
        ASSERT_EQ(world->sceneName(), "MainMenu");
    }
    // Presses the three raises together, as each map has its own static and its own saved key. A
    // test can then also check that the other two maps stayed as they were.
    void raiseAll() {
        press([&] { unlock->LevelToUnlockDust(); });
        press([&] { unlock->LevelToUnlockJungle(); });
        press([&] { unlock->LevelToUnlockCity(); });
    }
};

// The level panels and the map buttons are locked separately: Jungle and City each have their
// first level button usable here although their map buttons are still closed.
TEST_F(LevelSelection, AFreshInstallationOpensOnlyTheFirstLevelOfEachMapAndOnlyDust) {
    openMenuAndAllMaps();
    EXPECT_EQ(usable(dust), 1);
    EXPECT_EQ(usable(jungle), 1);
    EXPECT_EQ(usable(city), 1);
    mapPanel->setActive(true);
    EXPECT_FALSE(mapsOpen());
}

TEST_F(LevelSelection, TheProgressRisesToTheLevelReachedAndNeverFalls) {
    struct Case {
        const char* what;
        // Kept as a reference so that the loop below can tell by address which of the three keys a
        // case is about.
        const keys::IntKey& key;
        int saved;    // -1: never written
        int reached;  // the map's unlock static
        int after;    // -1: still never written
    };
    const Case cases[] = {
        {"first raise", keys::levelReachedDust, -1, 5, 5},
        {"a higher level reached", keys::levelReachedDust, 3, 5, 5},
        {"an earlier level replayed", keys::levelReachedDust, 8, 5, 8},
        {"the same level", keys::levelReachedJungle, 6, 6, 6},
        {"no level won and left this run", keys::levelReachedJungle, -1, 0, -1},
        {"a Dust level seen from the City map", keys::levelReachedCity, -1, -14, -1},
        {"below 0 never written, even over a lower value", keys::levelReachedCity, -20, -14, -20},
        {"position 1 over nothing", keys::levelReachedCity, -1, 1, 1},
    };
    start("MainMenu");
    world->step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto* k :
             {&keys::levelReachedDust, &keys::levelReachedJungle, &keys::levelReachedCity})
            if (k == &c.key && c.saved != -1) keys::write(*store, *k, c.saved);
        // Only the static of the case's own map gets the reached level. The other two are set to
        // 0, the value for which nothing is written, so they cannot disturb the result.
        SceneController::dustLevelToUnlock = &c.key == &keys::levelReachedDust ? c.reached : 0;
        SceneController::jungleLevelToUnlock = &c.key == &keys::levelReachedJungle ? c.reached : 0;
        SceneController::cityLevelToUnlock = &c.key == &keys::levelReachedCity ? c.reached : 0;
        raiseAll();
        EXPECT_EQ(onFile(c.key), c.after);
        // Empties the store so that one case's saved progress does not become the next one's
        // starting point. The cases with -1 depend on the key being absent.
        store->clear();
    }
}

TEST_F(LevelSelection, WinningDustLevelFourOpensButtonFiveAndALossChangesNothing) {
    start("MainMenu");
    winAndGoHome(4, "Dust");
    // Winning hands on the level after the one played, so level 4 gives 5.
    EXPECT_EQ(SceneController::dustLevelToUnlock, 5);
    raiseAll();
    EXPECT_EQ(onFile(keys::levelReachedDust), 5);
    EXPECT_EQ(onFile(keys::levelReachedJungle), -1);
    EXPECT_EQ(onFile(keys::levelReachedCity), -1);
    showMaps();
    EXPECT_EQ(usable(dust), 5);
    EXPECT_EQ(usable(jungle), 1);

    // Level 5 lost: home from the death display hands nothing new on.
    DataHandler::levelNumber = 5;
    // The static still holds 5 from the win when the loss is played, so the raise below repeats
    // the same value and must leave the file as it is.
    world->loadScene("Dust");
    world->step();
    press([&] { levelObjects().controller->HomeLoseFakeButtonHere(); });
    world->step();
    ASSERT_EQ(world->sceneName(), "MainMenu");
    raiseAll();
    showMaps();
    EXPECT_EQ(onFile(keys::levelReachedDust), 5);
    EXPECT_EQ(usable(dust), 5);
}

TEST_F(LevelSelection, WinningJungleLevelThirtyFiveRaisesJungleToSixAndOpensAllOfDust) {
    start("MainMenu");
    // Winning 35 makes 36 the level reached. Its position is 36 on Dust, 36 - 30 = 6 on Jungle and
    // 36 - 50 = -14 on City, and each raise saves its own position if that is an advance.
    winAndGoHome(35, "Jungle");
    raiseAll();
    EXPECT_EQ(onFile(keys::levelReachedDust), 36);
    EXPECT_EQ(onFile(keys::levelReachedJungle), 6);
    EXPECT_EQ(onFile(keys::levelReachedCity), -1) << "-14 changes nothing";
    showMaps();
    EXPECT_EQ(usable(dust), 30) << "a progress beyond the buttons leaves them all usable";
    EXPECT_EQ(usable(jungle), 6);
    EXPECT_EQ(usable(city), 1);
}

TEST_F(LevelSelection, ARaiseAfterTheSelectorsSetUpShowsAtTheNextMenuLoad) {
    openMenuAndAllMaps();
    // Set after the selectors have already set up. The raise reaches the file, but hiding and
    // showing the panels does not make the selectors read it again; new selectors from a reload
    // do.
    SceneController::dustLevelToUnlock = 3;
    raiseAll();
    for (MapLevels* m : {&dust, &jungle, &city}) m->panel->setActive(false);
    showMaps();
    EXPECT_EQ(usable(dust), 1) << "applied once per loaded menu";
    world->loadScene("MainMenu");
    world->step();
    showMaps();
    EXPECT_EQ(usable(dust), 3);
}

TEST_F(LevelSelection, ALevelButtonRecordsItsLevelForTheMapScene) {
    openMenuAndAllMaps();
    // The scene's wiring of Jungle button 3: the level number, then the map's scene.
    Button& b = *jungle.buttons[2];
    Ref<LevelNumber> ln = levelNumber;
    World* w = world.get();
    // Button 3 of Jungle is level 30 + 3 = 33. The level number is recorded by the first listener,
    // before the second asks for the scene that will use it.
    b.onClick.add([ln] { ln->MyLevelNumber(33); });
    b.onClick.add([w] { w->loadScene("Jungle"); });
    b.onClick.invoke();
    EXPECT_EQ(DataHandler::levelNumber, 33);
    // The load asked for by the click takes place at the end of this frame; until then the menu is
    // still the current scene.
    world->step();
    ASSERT_EQ(world->sceneName(), "Jungle");
    EXPECT_EQ(levelObjects().controller->killTarget(),
              static_cast<float>(need(findLevelRow(33)).targetKills));
    EXPECT_EQ(DataHandler::levelNumber, 33);
}

TEST_F(LevelSelection, TheJungleAndCityMapsOpenOnlyForASavedFlagOfOne) {
    start("MainMenu");
    world->step();
    struct Case {
        int flag;  // -1: never written
        bool open;
    };
    // The 2 comes straight after the 1, so the panel must lock again after having been open, and a
    // test for "not zero" would fail. The last row removes a written 0 to return to the state of a
    // new installation.
    const Case cases[] = {{-1, false}, {1, true}, {2, false}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("flag " + std::to_string(c.flag));
        if (c.flag == -1)
            store->clear();
        else
            keys::write(*store, keys::unlockleveltenindust, c.flag);
        mapPanel->setActive(true);  // each enabling reads the flag again
        EXPECT_EQ(mapsOpen(), c.open);
        // Hidden again after each case, because showing a panel that is already active would not
        // be a new enabling and the next flag would not be read.
        mapPanel->setActive(false);
    }
}

TEST_F(LevelSelection, TheUnlockControlOpensTheMapsAtTheirNextShowing) {
    start("MainMenu");
    world->step();
    mapPanel->setActive(true);
    ASSERT_FALSE(mapsOpen());
    // Saves the flag while the panel is on screen. The buttons keep the state they got when the
    // panel was enabled, hence the hide and show further down.
    press([&] { unlockControl->Unlock(); });
    EXPECT_EQ(onFile(keys::unlockleveltenindust), 1);
    EXPECT_FALSE(mapsOpen()) << "not until the map buttons are shown again";
    mapPanel->setActive(false);
    mapPanel->setActive(true);
    EXPECT_TRUE(mapsOpen());
}

TEST_F(LevelSelection, LoadingDustLevelTenOnceOpensTheMapsWonOrNot) {
    // The run begins directly in the level, so the menu is built for the first time on the way
    // home and its references are empty before that.
    DataHandler::levelNumber = 10;
    start("Dust");
    world->step();
    press([&] { levelObjects().controller->HomeLoseFakeButtonHere(); });
    world->step();
    ASSERT_EQ(world->sceneName(), "MainMenu");
    mapPanel->setActive(true);
    EXPECT_TRUE(mapsOpen());
}

}  // namespace
}  // namespace horde::test
