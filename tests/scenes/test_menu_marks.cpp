// What the menu tells a player about maps and levels, and what the level's death display
// tells: each map's picture painted from its own data, the locks with what opens them (also
// said on a tap), the won marks and the map's progress, the welcome panel's three lines, and
// the kills and time of a level lost.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapLook.h"
#include "scenes/maps/MapPicture.h"
#include "scenes/menu/MenuBackdrop.h"
#include "scenes/menu/MenuTuning.h"
#include "tests/StrictWorld.h"

namespace horde {
namespace {

// How far pixel `p` is from a shade of colour `c`, and the shade: p ~ k * c.
struct Shade {
    float k, residual;
};
Shade shadeOf(const uint8_t* p, Color c) {
    const float cr = c.r * 255, cg = c.g * 255, cb = c.b * 255;
    const float k = (p[0] * cr + p[1] * cg + p[2] * cb) / (cr * cr + cg * cg + cb * cb);
    return {k, std::hypot(p[0] - k * cr, p[1] - k * cg, p[2] - k * cb)};
}

// At the centre of a building and of open ground each picture shows that solid's material, lit;
// the three maps' pictures differ, and painting again gives the same picture.
TEST(MapPicture, EachPixelShowsTheMapsOwnSolidInItsColour) {
    struct Case {
        const maps::MapData& map;
        const char* solid;  // a building with nothing above it
        Vec3 open;          // a point of open ground
    };
    const Case cases[] = {{maps::dustMap(), "RuinsPlatform", {0, 0, 0}},
                          {maps::jungleMap(), "LogDeck", {0, 0, 20}},
                          {maps::cityMap(), "TowerEast", {0, 0, -15}}};
    const Picture dust = maps::mapPicture(maps::dustMap(), 256, 256);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map.name));
        const Picture p = maps::mapPicture(c.map, 256, 256);
        ASSERT_EQ(p.width, 256);
        ASSERT_EQ(p.height, 256);
        EXPECT_EQ(p.rgba, maps::mapPicture(c.map, 256, 256).rgba);
        if (&c.map != &maps::dustMap()) {
            EXPECT_NE(p.rgba, dust.rgba);
        }
        const maps::Solid* ground = nullptr;
        const maps::Solid* building = nullptr;
        for (const maps::Solid& s : c.map.solids) {
            if (s.kind == maps::SolidKind::Ground && (!ground || s.size.x > ground->size.x))
                ground = &s;
            if (s.name == c.solid) building = &s;
        }
        ASSERT_TRUE(ground && building);
        // The picture frames the ground, north (+z) up.
        const float metres = std::max(ground->size.x, ground->size.z) / 256;
        auto at = [&](Vec3 q) {
            const int x = int((q.x - ground->position.x) / metres + 128);
            const int y = int((ground->position.z - q.z) / metres + 128);
            return p.pixel(x, y);
        };
        const maps::MapLook look = maps::mapLook(c.map.name);
        for (auto [point, material] : {std::pair{building->position, maps::materialOf(*building)},
                                       std::pair{c.open, maps::materialOf(*ground)}}) {
            SCOPED_TRACE(std::string(material));
            const Shade s = shadeOf(at(point), look.materials.at(std::string(material)).tint);
            EXPECT_LT(s.residual, 6);
            EXPECT_GT(s.k, 0.4f);
            EXPECT_LT(s.k, 1.02f);
        }
    }
}

class MenuMarks : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(const std::string& scene) {
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        world->service<Screen>().setSize({1920, 1080});
        ASSERT_TRUE(world->openScene(scene));
        world->run(2);
    }
    bool shown(const std::string& name) const { return world->find(name) != nullptr; }
    std::string text(const std::string& name) const {
        for (GameObject* o : world->objects())
            if (o->name == name) return o->getComponent<Text>()->text;
        return "<none>";
    }
    void tap(const std::string& name) {
        GameObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        const Vec2 c = RectTransform::screenRectOf(*o).center();
        world->service<Input>().pushPointerDown(3, c);
        world->service<Input>().pushPointerUp(3, c);
        world->run(2);
    }
};

// With Dust won up to level 11: stars on 1 to 11, nothing on 12, locks from 13 on; a tap on a
// locked level says which win opens it and plays nothing. On the map choice Jungle and City
// are locked with their line, a tap on one says what opens it, and Dust counts its wins.
TEST_F(MenuMarks, LocksSayWhatOpensThemAndWonLevelsAreMarked) {
    store->setInt("welcome", 1);
    store->setInt("levelReachedDust", 12);
    open("MainMenu");
    tap("PlayButton");
    tap("GunSlot1");
    ASSERT_TRUE(shown("LevelPanel"));
    EXPECT_EQ(text("DustProgressText"), "11 of 30 levels won");
    EXPECT_TRUE(shown("JungleLock"));
    EXPECT_EQ(text("JungleLockText"), "Play Dust level 10 to open");
    EXPECT_EQ(text("JungleProgressText"), "");
    tap("CityButton");
    EXPECT_TRUE(shown("LevelPanel"));
    EXPECT_EQ(text("LevelPanelNote"), "City opens when you play Dust level 10.");

    tap("DustButton");
    ASSERT_TRUE(shown("DustLevelPanel"));
    for (int k = 1; k <= 30; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        EXPECT_EQ(shown("DustLevelWon" + std::to_string(k)), k < 12);
        EXPECT_EQ(shown("DustLevelLock" + std::to_string(k)), k > 12);
    }
    tap("DustLevel15");
    EXPECT_EQ(text("DustLevelNote"), "Level 15 opens when you win level 14.");
    EXPECT_EQ(world->sceneName(), "MainMenu");
    tap("DustLevel12");  // open: it plays
    EXPECT_EQ(world->sceneName(), "Dust");
}

// Once Dust level 10 has been played the maps open: no lock, and their progress shows.
TEST_F(MenuMarks, OpenMapsShowTheirProgressInsteadOfALock) {
    store->setInt("welcome", 1);
    store->setInt("unlockleveltenindust", 1);
    store->setInt("levelReachedJungle", 4);
    open("MainMenu");
    tap("PlayButton");
    tap("GunSlot1");
    EXPECT_FALSE(shown("JungleLock"));
    EXPECT_FALSE(shown("CityLock"));
    EXPECT_EQ(text("JungleProgressText"), "3 of 20 levels won");
    EXPECT_EQ(text("CityProgressText"), "No level won yet");
    tap("JungleButton");
    EXPECT_TRUE(shown("JungleLevelPanel"));
}

// The backdrop lives: its camera and its walking zombies move with the game clock, the idle
// one stands at the compound gate looking out towards the camera, the walkers stay on the sand
// before the gate, and the menu holds no collider for them to meet.
TEST_F(MenuMarks, TheBackdropMovesWithTheClockAndHoldsNoBodies) {
    open("MainMenu");
    const Vec3 gate = scenes::menu::backdropGate();
    const char* movers[] = {"BackdropCamera", "BackdropZombie2", "BackdropZombie5"};
    Vec3 before[3];
    for (int i = 0; i < 3; ++i) before[i] = world->find(movers[i])->position();
    const Vec3 idleAt = world->find("BackdropZombie1")->position();
    world->runFor(2);
    for (int i = 0; i < 3; ++i) {
        const Vec3 now = world->find(movers[i])->position();
        EXPECT_GT((now - before[i]).magnitude(), 0.5f) << movers[i];
    }
    GameObject& idler = *world->find("BackdropZombie1");
    EXPECT_EQ(idler.position(), idleAt);
    EXPECT_LT(distance(idler.position(), gate), 0.01f);
    const Vec3 toCamera = world->find("BackdropCamera")->position() - idler.position();
    EXPECT_GT(dot(idler.forward(), Vec3{toCamera.x, 0, toCamera.z}.normalized()), 0.7f);
    for (int i = 2; i <= 5; ++i) {
        const Vec3 p = world->find("BackdropZombie" + std::to_string(i))->position();
        EXPECT_LT(p.x, gate.x) << "before the gate, outside the compound";
        EXPECT_LT(distance(p, gate), 10.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
    EXPECT_TRUE(world->findObjectsOfType<Collider>().empty());
}

// The welcome panel's three lines: how a level is won, how to move and look, how to fire.
TEST_F(MenuMarks, TheWelcomeTellsHowToWinMoveLookAndFireInThreeLines) {
    open("MainMenu");
    ASSERT_TRUE(shown("WelcomePanel"));
    const std::string t = text("WelcomeText");
    EXPECT_EQ(t, std::string(scenes::menu::kWelcomeLines[0]) + "\n" +
                     scenes::menu::kWelcomeLines[1] + "\n" + scenes::menu::kWelcomeLines[2]);
    for (const char* word : {"Win", "zombies", "Move", "Look", "Fire", "mouse"})
        EXPECT_NE(t.find(word), std::string::npos) << word;
}

// The death display shows the level's kills against its target and the time survived.
TEST_F(MenuMarks, TheDeathDisplayShowsTheKillsAndTheTimeSurvived) {
    // Some time in the menu first: the time survived counts from the level's start.
    open("MainMenu");
    world->runFor(20);
    DataHandler::levelNumber = 3;
    DataHandler::selectedGun = 1;
    world->loadScene("Dust");
    world->runFor(10.5);
    ASSERT_FALSE(shown("DiePanel"));
    auto& body = *world->find("Player")->getComponent<PlayerMovement>();
    body.TakeDamage(1000);
    world->run(3);
    ASSERT_TRUE(shown("DiePanel"));
    const int target = findLevelRow(3)->targetKills;
    EXPECT_EQ(text("DieKillsText"), "Kills 0 / " + std::to_string(target));
    EXPECT_EQ(text("DieTimeText"), "Survived 0:10");
    // Written once: the figures stay as they were at the death.
    world->runFor(5);
    EXPECT_EQ(text("DieTimeText"), "Survived 0:10");
}

}  // namespace
}  // namespace horde
