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

// The three maps in the order they open, each with the level numbers played on it. This is the
// one place where the level numbers are split between the maps.
enum class GameMap { Dust, Jungle, City };
struct MapLevels {
    GameMap map;
    const char* scene;  // the map's scene name
    int first, last;    // its first and last level number
};
const std::array<MapLevels, 3>& mapLevels();
const MapLevels& levelsOf(GameMap map);

// The map `level` is played on, or nullptr for a level outside the table.
const MapLevels* mapLevelsOf(int level);

// The scene a level is played in: "Dust" for 1 to 30, "Jungle" for 31 to 50, "City" for 51 to
// 70; nullptr for a level outside the table.
const char* mapSceneOf(int level);

// The place of `level` counted on `map`'s level buttons: 1 for the map's first level, 0 or
// less for a level of an earlier map, beyond the map's count for one of a later map.
int levelOnMap(int level, GameMap map);

}  // namespace horde
