// The 70 levels: per zombie kind how many come and how often, the Dust area and the kill target.
#pragma once

#include <array>
#include <cstddef>

namespace horde {

struct KindWave {
    int number;  // zombies each active spawner of the kind creates in the level
    int time;    // whole seconds of game time the spawner waits before each of them
};

struct LevelRow {
    int level;
    std::array<KindWave, 5> kinds;  // kinds 1 to 5
    int dustAreaNumber;             // 1 to 3 on Dust; 0: the row leaves the area as it was
    int targetKills;
};

// Rows for levels 1 to 70, in order: Dust 1 to 30, Jungle 31 to 50, City 51 to 70.
const std::array<LevelRow, 70>& levelTable();

// The row of `level`, or nullptr for a level outside 1 to 70.
const LevelRow* findLevelRow(int level);

// The scene a level is played in: "Dust" for 1 to 30, "Jungle" for 31 to 50, "City" for 51 to
// 70; nullptr for a level outside the table.
const char* mapSceneOf(int level);

}  // namespace horde
