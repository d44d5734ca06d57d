// Zombie spawners on fixture scenes: level-driven kind spawners, scene-set spawners, late
// switch-on, moved spawn points and the cases that create nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "levels/SceneController.h"
#include "levels/Statics.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "player/MobileInputs.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "zombies/ZombieKinds.h"
#include "zombies/ZombiesSpawner.h"

namespace horde {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Spawned {
    std::string kind;
    double at;  // game clock when the copy was created, s
    Vec3 position;
    Quat rotation;
};

// Sits on every fixture zombie and notes when and where it came into the world.
class SpawnNote : public Component {
public:
    SpawnNote(std::vector<Spawned>& log, std::string kind) : log_(log), kind_(std::move(kind)) {}

protected:
    void awake() override {
        log_.push_back(
            {kind_, world().time().time(), gameObject().position(), gameObject().rotation()});
    }

private:
    std::vector<Spawned>& log_;
    std::string kind_;
};

struct SpawnerTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::vector<Spawned> log;

    void SetUp() override { levels::resetStatics(); }
    void open(SceneRegistry::Builder build) {
        scenes.add("Level", std::move(build));
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Level"));
    }
    Template zombie(const std::string& kind) {
        return Template("Zombie" + kind, [this, kind](World& w) -> GameObject& {
            GameObject& z = w.createObject("Zombie" + kind);
            z.addComponent<SpawnNote>(log, kind);
            return z;
        });
    }
    std::vector<double> timesOf(const std::string& kind) const {
        std::vector<double> t;
        for (const Spawned& s : log)
            if (s.kind == kind) t.push_back(s.at);
        return t;
    }
    template <class Kind>
    Kind& kindSpawner(World& w, const std::string& kind, Vec3 at) {
        GameObject& point = w.createObject("SpawnPoint" + kind);
        point.setPosition(at);
        auto& s = w.createObject("Spawner" + kind).addComponent<Kind>();
        s.zombiesPrefab = zombie(kind);
        s.spawnPoint = point;
        return s;
    }
};

// The level controller for its creation step (the level's row); no HUD, so its kill check
// ends at its first step.
void levelController(World& w) {
    w.createObject("LevelController").addComponent<SceneController>().killsText.leaveEmpty();
}

// Level 3: kind 1 twice every 7 s, kind 2 once after 10 s, no other kinds. The set-up comes in
// the first frame; the k-th zombie follows k x (interval + one frame) after it.
TEST_F(SpawnerTest, LevelThreeSpawnsKindOneTwiceAndKindTwoOnceOnTheTableTimes) {
    DataHandler::levelNumber = 3;
    open([this](World& w) {
        levelController(w);
        kindSpawner<ZombieOne>(w, "1", {1, 0, 0});
        kindSpawner<ZombieTwo>(w, "2", {2, 0, 0});
        kindSpawner<ZombieThree>(w, "3", {3, 0, 0});
        kindSpawner<ZombieFour>(w, "4", {4, 0, 0});
        kindSpawner<ZombieFive>(w, "5", {5, 0, 0});
    });
    world->runFor(30);

    const double setUp = kFrame;
    const std::vector<double> one = timesOf("1"), two = timesOf("2");
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NEAR(one[0], setUp + 1 * (7 + kFrame), 1.5 * kFrame);
    EXPECT_NEAR(one[1], setUp + 2 * (7 + kFrame), 1.5 * kFrame);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_NEAR(two[0], setUp + 10 + kFrame, 1.5 * kFrame);
    EXPECT_TRUE(timesOf("3").empty() && timesOf("4").empty() && timesOf("5").empty());
    EXPECT_EQ(log.size(), 3u) << "exactly the level's kill target of zombies";
    EXPECT_EQ(ZombieOne::totalZombies, 2);
    EXPECT_FLOAT_EQ(ZombieOne::nextZombieSpawnTime, 7.0f);

    // Each zombie stands where its spawn point is.
    for (const Spawned& s : log) EXPECT_FLOAT_EQ(s.position.x, std::stof(s.kind));
}

// Every object of a kind class spawns the full class count: two ZombieOne make twice level 1's.
TEST_F(SpawnerTest, EveryObjectOfAKindClassSpawnsTheWholeCount) {
    DataHandler::levelNumber = 1;  // one kind-1 zombie after 7 s
    open([this](World& w) {
        levelController(w);
        kindSpawner<ZombieOne>(w, "1", {});
        kindSpawner<ZombieOne>(w, "1", {});
    });
    world->runFor(20);
    EXPECT_EQ(timesOf("1").size(), 2u);
}

// A spawner switched on later starts counting then; switched off, it stops for good. Moving
// its spawn point between two zombies moves the next one (position and rotation).
TEST_F(SpawnerTest, LateSwitchOnCountsFromThenAndFollowsTheSpawnPoint) {
    Ref<GameObject> spawnerObject, point;
    open([&](World& w) {
        point = w.createObject("SpawnPoint");
        auto& s = w.createObject("Spawner").addComponent<ZombiesSpawner>();
        s.totalZombies = 3;
        s.nextZombieSpawnTime = 4;
        s.zombiesPrefab = zombie("S");
        s.spawnPoint = point;
        spawnerObject = s.gameObject();
        spawnerObject->setActive(false);
    });
    world->runFor(30);
    EXPECT_TRUE(log.empty());

    const double on = world->time().time();
    spawnerObject->setActive(true);
    world->runFor(4.5);
    ASSERT_EQ(log.size(), 1u);
    // Set-up in the next frame, then one frame and the interval.
    EXPECT_NEAR(log[0].at, on + kFrame + 4 + kFrame, 1.5 * kFrame);

    const Quat turned = Quat::angleAxis(90, Vec3::up());
    point->setPositionAndRotation({5, 0, -3}, turned);
    world->runFor(4);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].position, (Vec3{5, 0, -3}));
    EXPECT_LT(Quat::angle(log[1].rotation, turned), 0.01f);

    // Off before the third zombie: spawning ends, and switching on again does not restart it.
    spawnerObject->setActive(false);
    world->runFor(1);
    spawnerObject->setActive(true);
    world->runFor(20);
    EXPECT_EQ(log.size(), 2u);
}

// The cases that create nothing; a broken spawner does not stop its neighbours.
TEST_F(SpawnerTest, NothingIsCreatedWithoutCountTemplateOrPoint) {
    struct Case {
        const char* name;
        int count;
        float interval;
        bool prefab;
        bool point;
        bool routineEndsAtOnce;  // a count of 0 or below ends before any wait
    };
    const std::vector<Case> cases = {
        {"Unset", 0, 0, true, true, true},     {"Zero", 0, 3, true, true, true},
        {"Negative", -2, 3, true, true, true}, {"NoTemplate", 2, 1, false, true, false},
        {"NoPoint", 2, 1, true, false, false},
    };
    const std::vector<std::string> named = {"ZombiesSpawner.zombiesPrefab is an empty template",
                                            "ZombiesSpawner.spawnPoint is not set"};
    test::allowMisses(named);
    std::vector<Ref<ZombiesSpawner>> spawners;
    open([&](World& w) {
        GameObject& point = w.createObject("SpawnPoint");
        for (const Case& c : cases) {
            auto& s = w.createObject(c.name).addComponent<ZombiesSpawner>();
            s.totalZombies = c.count;
            s.nextZombieSpawnTime = c.interval;
            if (c.prefab) s.zombiesPrefab = zombie(c.name);
            if (c.point) s.spawnPoint = point;
            spawners.emplace_back(s);
        }
        auto& control = w.createObject("Control").addComponent<ZombiesSpawner>();
        control.totalZombies = 2;
        control.nextZombieSpawnTime = 1;
        control.zombiesPrefab = zombie("Control");
        control.spawnPoint = point;
    });
    world->step();  // set-up
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(spawners[i]->runningRoutines("SpawnZombies"), cases[i].routineEndsAtOnce ? 0 : 1);
    }
    world->runFor(10);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(timesOf(cases[i].name).empty());
        EXPECT_EQ(spawners[i]->runningRoutines("SpawnZombies"), 0) << "the routine has ended";
    }
    EXPECT_EQ(timesOf("Control").size(), 2u);
    EXPECT_EQ(test::missed(*world), named);
}

}  // namespace
}  // namespace horde
