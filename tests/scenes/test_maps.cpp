// The map scenes on real Bullet and Detour: each builds with a navigation mesh that reaches every
// spawn point from where the player stands, the level configuration reaches the area and its
// spawners, the compound's gate opens on time, and the failure volumes end the level for the
// player alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "levels/SceneController.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapScene.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "zombies/Enemy.h"
#include "zombies/ZombieKinds.h"

namespace horde {
namespace {

class MapSceneTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(const std::string& scene, int level) {
        DataHandler::levelNumber = level;
        DataHandler::selectedGun = 1;
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene(scene));
    }
    GameObject& named(const char* name) const {
        GameObject* o = world->find(name);
        if (!o) throw std::runtime_error(std::string("no active object ") + name);
        return *o;
    }
};

TEST_F(MapSceneTest, MapsAreRegisteredInOrderWithTheMenuFirst) {
    ASSERT_EQ(scenes.size(), 4);
    EXPECT_EQ(scenes.at(0)->name, "MainMenu");
    EXPECT_EQ(scenes.at(1)->name, "Dust");
    EXPECT_EQ(scenes.at(2)->name, "Jungle");
    EXPECT_EQ(scenes.at(3)->name, "City");
}

// Every solid of the table is an object with a static collider; the navigation mesh is built
// from them; every kind and survival spawn point lies on it and has a path from the area's
// weapon point, and the maps differ.
TEST_F(MapSceneTest, EachMapBuildsWithANavigationMeshReachingEverySpawnPoint) {
    std::vector<int> polygons;
    for (const maps::MapData* m : {&maps::dustMap(), &maps::jungleMap(), &maps::cityMap()}) {
        SCOPED_TRACE(std::string(m->name));
        open(std::string(m->name), m->name == "Dust" ? 1 : 31);
        for (const maps::Solid& s : m->solids) {
            GameObject* o = world->find(s.name);
            ASSERT_NE(o, nullptr) << s.name;
            auto* c = o->getComponent<Collider>();
            ASSERT_NE(c, nullptr) << s.name;
            EXPECT_TRUE(c->inWorld() && !c->isTrigger()) << s.name;
            EXPECT_EQ(o->layer, maps::kGeometryLayer) << s.name;
        }
        auto& nav = world->service<Navigation>();
        ASSERT_TRUE(nav.hasMesh());
        polygons.push_back(nav.polygonCount());
        for (const maps::Area& a : m->areas) {
            auto from = nav.samplePosition(a.weaponPoint.position, 0.5f);
            ASSERT_TRUE(from) << a.weaponPoint.name << " is off the mesh";
            // Kind spawn k is watched by kind k's look radius; the survival spawners send kinds
            // 1 to 3, of which kind 1 sees least far.
            std::vector<std::pair<maps::Spot, int>> spots;
            for (size_t k = 0; k < a.kindSpawns.size(); ++k)
                spots.push_back({a.kindSpawns[k], static_cast<int>(k) + 1});
            for (const maps::Spot& s : a.survivalSpawns) spots.push_back({s, 1});
            EXPECT_EQ(a.kindSpawns.size(), 5u);
            for (const auto& [s, kind] : spots) {
                auto p = nav.samplePosition(s.position, 0.5f);
                ASSERT_TRUE(p) << s.name << " is off the mesh";
                EXPECT_LT(distance(*p, s.position), 0.5f) << s.name;
                auto len = nav.pathLength(*p, *from);
                ASSERT_TRUE(len) << s.name << " cannot reach " << a.weaponPoint.name;
                // Within the sight of its kind, so that no zombie idles out of the player's way.
                EXPECT_LT(distance(s.position, a.weaponPoint.position),
                          tuning::zombieKind(kind)->lookRadius)
                    << s.name;
            }
        }
    }
    EXPECT_NE(polygons[0], polygons[1]);
    EXPECT_NE(polygons[1], polygons[2]);
}

// The level number chosen in the menu decides the Dust area, where the rig stands and what its
// five kind spawners copy; the first kind-1 zombie comes one interval after the set-up, at the
// area's kind-1 spawn point.
TEST_F(MapSceneTest, LevelConfigurationReachesTheAreaAndItsSpawners) {
    struct Case {
        int level;
        int area;  // 1 to 3
    };
    for (Case c : {Case{1, 1}, Case{5, 2}, Case{30, 3}}) {
        SCOPED_TRACE(c.level);
        open("Dust", c.level);
        world->run(2);
        const maps::Area& a = maps::dustMap().areas[c.area - 1];
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(world->find("Area" + std::to_string(i)) != nullptr, i == c.area)
                << "Area" << i;
        EXPECT_LT(distance(named("PlayerRig").position(), a.weaponPoint.position), 0.01f);
        const LevelRow& row = *findLevelRow(c.level);
        EXPECT_EQ(ZombieOne::totalZombies, row.kinds[0].number);
        EXPECT_EQ(ZombieThree::nextZombieSpawnTime, static_cast<float>(row.kinds[2].time));
        EXPECT_EQ(ZombieFive::totalZombies, row.kinds[4].number);
        EXPECT_FLOAT_EQ(named("LevelController").getComponent<SceneController>()->killTarget(),
                        static_cast<float>(row.targetKills));
    }
    // Level 1: one kind-1 zombie, 7 s after the set-up, at the kind-1 point of area 1.
    open("Dust", 1);
    const Vec3 spawn = maps::dustMap().areas[0].kindSpawns[0].position;
    double firstAt = -1;
    while (world->time().time() < 9 && firstAt < 0) {
        world->step();
        auto zs = world->findObjectsOfType<Enemy>();
        if (!zs.empty()) {
            firstAt = world->time().time();
            EXPECT_EQ(zs.size(), 1u);
            EXPECT_LT(distance(zs[0]->gameObject().position(), spawn), 1.0f);
        }
    }
    EXPECT_NEAR(firstAt, 7, 0.1);

    // Jungle and City levels play their one area with the spawners on from the start.
    for (const char* scene : {"Jungle", "City"}) {
        open(scene, 51);
        world->run(2);
        EXPECT_EQ(ZombieTwo::totalZombies, findLevelRow(51)->kinds[1].number) << scene;
        EXPECT_LT(distance(named("Player").position(),
                           maps::mapNamed(scene)->areas[0].weaponPoint.position),
                  0.5f);
    }
}

// The next-level button after a map's last level plays the next map's first level in that map's
// scene, with the rig at its start and its spawners on that level's row; after level 70 it goes
// home. The payout comes first, as the button's other action.
TEST_F(MapSceneTest, NextLevelAfterAMapsLastLevelPlaysTheNextMap) {
    struct Case {
        const char* scene;
        int level;
        const char* next;
    };
    for (Case c :
         {Case{"Dust", 30, "Jungle"}, Case{"Jungle", 50, "City"}, Case{"City", 70, "MainMenu"}}) {
        SCOPED_TRACE(c.level);
        open(c.scene, c.level);
        world->service<Screen>().setSize({1920, 1080});
        world->run(2);
        const int coins = store->getInt("MoneySave", 0);
        SceneController::temporaryKills = static_cast<float>(findLevelRow(c.level)->targetKills);
        world->runFor(4.2);  // the win at the next check, the buttons 3 s later
        const Vec2 at = RectTransform::screenRectOf(named("NextLevelButton")).center();
        world->service<Input>().pushPointerDown(1, at);
        world->service<Input>().pushPointerUp(1, at);
        world->run(2);
        EXPECT_EQ(world->sceneName(), c.next);
        EXPECT_EQ(DataHandler::levelNumber, c.level + 1);
        EXPECT_GT(store->getInt("MoneySave", 0), coins) << "paid before leaving";
        if (std::string(c.next) == "MainMenu") continue;
        const LevelRow& row = *findLevelRow(c.level + 1);
        EXPECT_FLOAT_EQ(named("LevelController").getComponent<SceneController>()->killTarget(),
                        static_cast<float>(row.targetKills));
        EXPECT_EQ(ZombieOne::totalZombies, row.kinds[0].number);
        EXPECT_LT(distance(named("Player").position(),
                           maps::mapNamed(c.next)->areas[0].weaponPoint.position),
                  0.5f);
        world->runFor(1.1);
        EXPECT_EQ(world->find("WinPanel"), nullptr) << "not won at once";
    }
}

// Area 3's survival chain: the gate stands through the lead-in and the survival countdown,
// then opens and the wave after it comes on.
TEST_F(MapSceneTest, CompoundGateOpensWhenItsSurvivalCountdownEnds) {
    open("Dust", 3);
    const auto& t = scenes::kCompoundSurvival;
    world->runFor(t.leadIn + t.survive - 0.5);
    EXPECT_NE(world->find("CompoundGate"), nullptr);
    EXPECT_EQ(world->find("Area3Wave"), nullptr);
    EXPECT_NE(world->find("Area3SurvivalSpawnerA"), nullptr)
        << "switched on at the end of the lead-in";
    world->runFor(1);
    EXPECT_EQ(world->find("CompoundGate"), nullptr);
    EXPECT_NE(world->find("Area3Wave"), nullptr);
    EXPECT_EQ(world->find("Area3Survival"), nullptr);
}

// A failure volume ends the level when the player falls in; a zombie inside it does not.
TEST_F(MapSceneTest, FailureVolumesEndTheLevelForThePlayerAlone) {
    open("Jungle", 31);
    auto& ph = world->service<Physics>();
    EXPECT_TRUE(ph.layersCollide(maps::kFailVolumeLayer, tuning::kPlayerLayer));
    EXPECT_FALSE(ph.layersCollide(maps::kFailVolumeLayer, tuning::kZombieLayer));
    world->run(2);
    const maps::FailBox& river = maps::jungleMap().failVolumes.at(1);
    world->instantiate(scenes::zombieTemplate(1), river.position, Quat::identity());
    world->runFor(1);
    EXPECT_EQ(world->find("DiePanel"), nullptr) << "a zombie in the river ended the level";
    named("Player").setPosition(river.position + Vec3{0, 0.5f, 0});
    world->runFor(0.5);
    EXPECT_NE(world->find("DiePanel"), nullptr);
}

}  // namespace
}  // namespace horde
