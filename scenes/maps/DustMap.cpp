// The Dust map: a walled desert town with three areas (market, ruins, gated compound).
#include "scenes/maps/MapData.h"

namespace horde::maps {

// Ground top at y = 0, +z is north. The centre is open sand: the player rig is built there and
// the area chooser moves it to the level's weapon point. Each area's five kind spawn points stand
// 19 to 23 m from its weapon point, inside the look radius of every zombie kind, with open ground
// between.
const MapData& dustMap() {
    static const MapData m{
        "Dust",
        {
            {"Ground", SolidKind::Ground, {0, -0.5f, 0}, {140, 1, 140}, 0, "sand"},
            {"WallNorth", SolidKind::Wall, {0, 2, 70}, {140, 4, 1}},
            {"WallSouth", SolidKind::Wall, {0, 2, -70}, {140, 4, 1}},
            {"WallEast", SolidKind::Wall, {70, 2, 0}, {1, 4, 140}},
            {"WallWest", SolidKind::Wall, {-70, 2, 0}, {1, 4, 140}},
            {"Mosque", SolidKind::Building, {-5, 4, -48}, {12, 8, 12}},
            {"Minaret", SolidKind::Tree, {4, 0, -56}, {2, 14, 2}, 0, "building"},
            // Area 1, the market (west).
            {"MarketHouseA", SolidKind::Building, {-58, 3, -6}, {8, 6, 10}},
            {"MarketHouseB", SolidKind::Building, {-58, 3.5f, 14}, {8, 7, 12}, 0, "roof"},
            {"MarketStall", SolidKind::Building, {-26, 1, -2}, {3, 2, 6}, 0, "wood"},
            {"MarketWall", SolidKind::Wall, {-40, 1, 26}, {24, 2, 1}},
            {"PalmA", SolidKind::Tree, {-30, 0, -20}, {0.6f, 7, 0.6f}},
            {"PalmB", SolidKind::Tree, {-50, 0, -22}, {0.6f, 7, 0.6f}},
            // Area 2, the ruins (north), with a ramp up to a platform.
            {"RuinsWallA", SolidKind::Wall, {-14, 1.5f, 48}, {1, 3, 12}, 0, "rock"},
            {"RuinsPillarA", SolidKind::Wall, {-6, 2, 42}, {1, 4, 1}, 0, "rock"},
            {"RuinsRamp", SolidKind::Ramp, {14, 1, 44}, {6, 2, 10}},
            {"RuinsPlatform", SolidKind::Building, {14, 1, 54}, {6, 2, 10}, 0, "rock"},
            {"PalmC", SolidKind::Tree, {-20, 0, 32}, {0.6f, 7, 0.6f}},
            // Area 3, the compound (east): walled, its west gate opened by the survival chain.
            {"CompoundWallSouth", SolidKind::Wall, {45, 2, -40}, {40, 4, 1}},
            {"CompoundWallNorth", SolidKind::Wall, {45, 2, -5}, {40, 4, 1}},
            {"CompoundWallEast", SolidKind::Wall, {65, 2, -22.5f}, {1, 4, 35}},
            {"CompoundWallWestA", SolidKind::Wall, {25, 2, -33.75f}, {1, 4, 12.5f}},
            {"CompoundWallWestB", SolidKind::Wall, {25, 2, -11.25f}, {1, 4, 12.5f}},
            {"CompoundGate", SolidKind::Gate, {25, 2, -22.5f}, {1, 4, 10}},
            {"CompoundCrate", SolidKind::Building, {36, 0.75f, -24}, {2, 1.5f, 2}, 0, "wood"},
        },
        {
            {"Area1",
             {"WeaponPoint1", {-40, 0, -12}, 0},
             {{"Area1SpawnKind1", {-48, 0, 8}},
              {"Area1SpawnKind2", {-44, 0, 10}},
              {"Area1SpawnKind3", {-40, 0, 10}},
              {"Area1SpawnKind4", {-36, 0, 10}},
              {"Area1SpawnKind5", {-32, 0, 8}}},
             {}},
            {"Area2",
             {"WeaponPoint2", {0, 0, 32}, 0},
             {{"Area2SpawnKind1", {-8, 0, 52}},
              {"Area2SpawnKind2", {-4, 0, 54}},
              {"Area2SpawnKind3", {0, 0, 54}},
              {"Area2SpawnKind4", {4, 0, 54}},
              {"Area2SpawnKind5", {8, 0, 52}}},
             {}},
            {"Area3",
             {"WeaponPoint3", {45, 0, -33}, 0},
             {{"Area3SpawnKind1", {33, 0, -14}},
              {"Area3SpawnKind2", {39, 0, -12}},
              {"Area3SpawnKind3", {45, 0, -12}},
              {"Area3SpawnKind4", {51, 0, -12}},
              {"Area3SpawnKind5", {57, 0, -14}}},
             {{"Area3SurvivalSpawnA", {30, 0, -20}}, {"Area3SurvivalSpawnB", {60, 0, -20}}},
             "CompoundGate"},
        },
        {{"FailVolumeBelow", {0, -15, 0}, {400, 10, 400}}},
    };
    return m;
}

}  // namespace horde::maps
