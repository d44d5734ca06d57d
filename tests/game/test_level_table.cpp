// The 70-row level table against its rules, and the configuration the level controller writes
// from it when a level scene loads.
#include <gtest/gtest.h>

#include <map>

#include "GameTestWorld.h"
#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "base/SavedKeys.h"

namespace horde::test {
namespace {

using S = SceneController;

// Compares the five kinds' numbers and intervals and the kill target, and leaves out the level and
// the Dust area. That lets a Jungle or City row with area 0 count as a repeat of a Dust row with
// area 1 to 3.
bool sameWaves(const LevelRow& a, const LevelRow& b) {
    for (int k = 0; k < 5; ++k)
        if (a.kinds[k].number != b.kinds[k].number || a.kinds[k].time != b.kinds[k].time)
            return false;
    return a.targetKills == b.targetKills;
}

TEST(LevelTable, EveryRowKeepsTheTableRules) {
    const auto& rows = levelTable();
    ASSERT_EQ(rows.size(), 70u);
    // The only intervals other than 5 s from level 11 on: {level, kind index} -> seconds.
    const std::map<std::pair<int, int>, int> slow = {{{12, 3}, 8}, {{13, 3}, 9}, {{16, 4}, 8}};
    for (const LevelRow& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // Compares addresses, so the lookup has to hand back the row inside the table itself, not
        // an equal copy.
        EXPECT_EQ(findLevelRow(r.level), &r);
        int sum = 0;
        for (int k = 0; k < 5; ++k) {
            sum += r.kinds[k].number;
            // A kind is either absent, with number and time both 0, or present with both set. A
            // row with zombies but no interval, or an interval but no zombies, fails here.
            EXPECT_EQ(r.kinds[k].number == 0, r.kinds[k].time == 0) << "kind " << k + 1;
        }
        EXPECT_EQ(r.targetKills, sum);
        if (r.level <= 30) {
            // The area cycles 1, 2, 3 with the level: level 1 gives 0 % 3 + 1 = 1, level 4 gives 1
            // again, and level 30 gives 29 % 3 + 1 = 3.
            EXPECT_EQ(r.dustAreaNumber, (r.level - 1) % 3 + 1);
        } else {
            EXPECT_EQ(r.dustAreaNumber, 0) << "Jungle and City leave the Dust area alone";
            // Both later maps repeat Dust levels 11 to 30: level 31 maps to 11 and 50 to 30, then
            // 51 maps to 11 again and 70 to 30.
            const int base = r.level <= 50 ? r.level - 20 : r.level - 40;
            EXPECT_TRUE(sameWaves(r, *findLevelRow(base))) << "repeats level " << base;
        }
        // Folds each level back to its Dust counterpart so that one interval rule covers the three
        // maps. Level 32 becomes 12, so its kind at index 3 must have the 8 s of the slow list,
        // while its other kinds present must have 5 s.
        const int dustLevel =
            r.level <= 30 ? r.level : (r.level <= 50 ? r.level - 20 : r.level - 40);
        for (int k = 0; k < 5; ++k) {
            if (dustLevel >= 11 && r.kinds[k].number > 0) {
                EXPECT_EQ(r.kinds[k].time, slow.count({dustLevel, k}) ? slow.at({dustLevel, k}) : 5)
                    << "kind " << k + 1;
            }
            if (r.level >= 21 && r.level <= 30) {
                // From level 21 each of the five kinds has the same number: 10 at level 21, rising
                // by one to 18 at level 29, then a jump to 20 at level 30. Five kinds of 20 make
                // the target of 100 checked below.
                EXPECT_EQ(r.kinds[k].number, r.level == 30 ? 20 : r.level - 11);
            }
        }
    }
    EXPECT_EQ(findLevelRow(30)->targetKills, 100);
    EXPECT_EQ(findLevelRow(0), nullptr);
    EXPECT_EQ(findLevelRow(71), nullptr);
    EXPECT_EQ(findLevelRow(-3), nullptr);
}

// The maps split the table's levels between them with no gap or overlap, and a level's place on
// a map is what its level button is numbered: the rule the level controller, the main menu's
// progress and the autopilot all read.
TEST(LevelTable, TheMapsSplitTheLevelsAtThirtyAndFifty) {
    struct Case {
        int level;
        const char* scene;             // nullptr: outside the table
        // The position is also defined for levels that lie on another map. Level 30 is 0 on
        // Jungle, just before its first button, and level 51 is 21 there, just past its twentieth,
        // so callers must check the range themselves.
        int onDust, onJungle, onCity;  // levelOnMap for each map
    };
    const Case cases[] = {
        {1, "Dust", 1, -29, -49},  {30, "Dust", 30, 0, -20},  {31, "Jungle", 31, 1, -19},
        {50, "Jungle", 50, 20, 0}, {51, "City", 51, 21, 1},   {70, "City", 70, 40, 20},
        {0, nullptr, 0, -30, -50}, {71, nullptr, 71, 41, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const char* scene = mapSceneOf(c.level);
        // A null scene name is turned into "none" first, because a std::string must not be built
        // from a null pointer.
        EXPECT_EQ(scene ? std::string(scene) : "none", c.scene ? std::string(c.scene) : "none");
        const MapLevels* m = mapLevelsOf(c.level);
        EXPECT_EQ(m != nullptr, c.scene != nullptr);
        if (m) {
            EXPECT_EQ(&levelsOf(m->map), m);
        }
        EXPECT_EQ(levelOnMap(c.level, GameMap::Dust), c.onDust);
        EXPECT_EQ(levelOnMap(c.level, GameMap::Jungle), c.onJungle);
        EXPECT_EQ(levelOnMap(c.level, GameMap::City), c.onCity);
    }
    // Holds the level the next map must start at. Starting from 1 and moving to last + 1 after
    // each map, it exposes a gap or an overlap at the map where it occurs.
    int next = 1;
    for (const MapLevels& m : mapLevels()) {
        EXPECT_EQ(m.first, next) << m.scene;
        EXPECT_GE(m.last, m.first) << m.scene;
        next = m.last + 1;
    }
    EXPECT_EQ(next - 1, static_cast<int>(levelTable().size()));
}

class LevelConfiguration : public GameTestWorld {
protected:
    // Loads the level scene for `level` (a new scene load in the same run) and returns its
    // controller's kill target.
    float load(int level) {
        // The level has to be chosen before the scene loads, since the controller reads it while
        // the scene is being set up.
        DataHandler::levelNumber = level;
        if (!world) {
            start("Dust");
        } else {
            // Later calls stay in the same world, so the static wave fields keep what the previous
            // level wrote. The step is needed because a scene load is carried out at the end of a
            // frame.
            world->loadScene("Dust");
            world->step();
        }
        return need(world->findObjectOfType<SceneController>()).killTarget();
    }
    static std::array<int, 10> waves() {
        return {S::zombie1number, S::zombie1time, S::zombie2number, S::zombie2time,
                S::zombie3number, S::zombie3time, S::zombie4number, S::zombie4time,
                S::zombie5number, S::zombie5time};
    }
    // Lays a row out in the same order as the controller's statics, number at 2k and time at 2k +
    // 1, so both forms compare as whole arrays.
    static std::array<int, 10> waves(const LevelRow& r) {
        std::array<int, 10> out{};
        for (int k = 0; k < 5; ++k) {
            out[2 * k] = r.kinds[k].number;
            out[2 * k + 1] = r.kinds[k].time;
        }
        return out;
    }
};

TEST_F(LevelConfiguration, EachLevelLoadWritesItsRowAndKillTarget) {
    // Remembers the area of the last Dust level loaded. Levels 31 to 70 have area 0 in the table
    // but leave the static alone, so the expected value stays at level 30's 3.
    int lastDustArea = 0;
    for (int level = 1; level <= 70; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelRow& row = *findLevelRow(level);
        EXPECT_EQ(load(level), static_cast<float>(row.targetKills));
        EXPECT_EQ(waves(), waves(row));
        if (level <= 30) lastDustArea = row.dustAreaNumber;
        EXPECT_EQ(S::dustAreaNumber, lastDustArea);
    }
    EXPECT_EQ(S::zombie1number, 20);
    EXPECT_EQ(S::dustAreaNumber, 3) << "level 30's area survives the Jungle and City levels";
}

TEST_F(LevelConfiguration, LevelOneIsOneKindOneZombie) {
    EXPECT_EQ(load(1), 1.0f);
    EXPECT_EQ(waves(), (std::array<int, 10>{1, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(S::dustAreaNumber, 1);
}

TEST_F(LevelConfiguration, LevelThirtyOneKeepsTheLastDustAreaOrNoneInAFreshRun) {
    load(30);
    load(31);
    EXPECT_EQ(S::dustAreaNumber, 3);
    EXPECT_EQ(waves(), waves(*findLevelRow(11)));

    // Puts the statics back while the world lives on, so the area of 0 below shows that level 31
    // writes none itself.
    resetGameStatics();  // a fresh run
    EXPECT_EQ(load(31), 18.0f);
    EXPECT_EQ(S::dustAreaNumber, 0);
}

TEST_F(LevelConfiguration, LevelsOutsideTheTableWriteNothingAndHaveNoTarget) {
    EXPECT_EQ(load(0), 0.0f) << "level scene opened without a level chosen";
    EXPECT_EQ(waves(), (std::array<int, 10>{}));
    EXPECT_EQ(S::dustAreaNumber, 0);

    // Fills the statics with a real row first. Without it, the next check could not tell "nothing
    // written" from "zeros written".
    load(70);
    EXPECT_EQ(load(71), 0.0f);
    EXPECT_EQ(waves(), waves(*findLevelRow(70))) << "spawners repeat level 70's waves";
    EXPECT_EQ(load(-1), 0.0f);
}

TEST_F(LevelConfiguration, LevelTenOpensTheOtherMapsWhenItLoads) {
    // Level 9 goes first to show that loading just any level does not save the flag.
    load(9);
    EXPECT_EQ(savedInt(keys::unlockleveltenindust), 0);
    load(10);
    EXPECT_EQ(savedInt(keys::unlockleveltenindust), 1) << "saved before the level is played";
    // Lost straight away: the maps stay open.
    press([&] { need(world->findObjectOfType<SceneController>()).HomeLoseFakeButtonHere(); });
    world->step();
    EXPECT_EQ(world->sceneName(), "MainMenu");
    EXPECT_EQ(savedInt(keys::unlockleveltenindust), 1);
}

}  // namespace
}  // namespace horde::test
