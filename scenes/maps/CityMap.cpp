// The City map: a main street between six blocks, two cross streets, cars and a parking ramp.
#include "scenes/maps/MapData.h"

namespace horde::maps {

// Ground top at y = 0, +z is north. The main street runs north between x = -10 and x = 10; the
// cross streets run east-west at z -20..-10 and 10..25. The zombies come up the street and out
// of the western cross street.
const MapData& cityMap() {
    static const MapData m{
        "City",
        {
            {"Asphalt", SolidKind::Ground, {0, -0.5f, 0}, {120, 1, 120}, 0, "road"},
            {"WallNorth", SolidKind::Wall, {0, 2.5f, 60}, {120, 5, 1}},
            {"WallSouth", SolidKind::Wall, {0, 2.5f, -60}, {120, 5, 1}},
            {"WallEast", SolidKind::Wall, {60, 2.5f, 0}, {1, 5, 120}},
            {"WallWest", SolidKind::Wall, {-60, 2.5f, 0}, {1, 5, 120}},
            {"TowerWest", SolidKind::Building, {-20, 10, -30}, {20, 20, 20}},
            {"HotelWest", SolidKind::Building, {-20, 7.5f, 0}, {20, 15, 20}},
            {"ShopsWest", SolidKind::Building, {-20, 4, 35}, {20, 8, 20}, 0, "roof"},
            {"TowerEast", SolidKind::Building, {20, 12, -30}, {20, 24, 20}},
            {"OfficeEast", SolidKind::Building, {20, 9, 0}, {20, 18, 20}},
            {"MallEast", SolidKind::Building, {20, 5, 35}, {20, 10, 20}, 0, "roof"},
            {"CarA", SolidKind::Building, {-5, 0.75f, -28}, {2, 1.5f, 4.5f}, 0, "metal"},
            {"CarB", SolidKind::Building, {5, 0.75f, 4}, {2, 1.5f, 4.5f}, 10, "metal"},
            {"CarC", SolidKind::Building, {-35, 0.75f, 18}, {4.5f, 1.5f, 2}, 0, "metal"},
            {"StreetTreeA", SolidKind::Tree, {-9, 0, -42}, {0.5f, 6, 0.5f}},
            {"StreetTreeB", SolidKind::Tree, {9, 0, -42}, {0.5f, 6, 0.5f}},
            {"ParkingRamp", SolidKind::Ramp, {45, 1.5f, -5}, {6, 3, 10}},
            {"ParkingDeck", SolidKind::Building, {45, 1.5f, 5}, {10, 3, 10}, 0, "wall"},
        },
        {
            {"MainStreet",
             {"PlayerStart", {0, 0, -35}, 0},
             {{"SpawnKind1", {-6, 0, -15}},
              {"SpawnKind2", {-2, 0, -13}},
              {"SpawnKind3", {2, 0, -13}},
              {"SpawnKind4", {6, 0, -15}},
              {"SpawnKind5", {-16, 0, -15}}},
             {}},
        },
        {{"FailVolumeBelow", {0, -15, 0}, {400, 10, 400}}},
    };
    return m;
}

}  // namespace horde::maps
