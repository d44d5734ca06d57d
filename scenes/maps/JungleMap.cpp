// The Jungle map: a clearing among trees and rocks, a hut and a log deck, a river behind it.
#include "scenes/maps/MapData.h"

namespace horde::maps {

// Ground top at y = 0, +z is north. The river to the north is a failure volume the player must
// not wade into; the zombies come from the trees between it and the player.
const MapData& jungleMap() {
    static const MapData m{
        "Jungle",
        {
            {"Ground", SolidKind::Ground, {0, -0.5f, 0}, {120, 1, 120}, 0, "grass"},
            {"ThicketNorth", SolidKind::Wall, {0, 3, 60}, {120, 6, 1}, 0, "leaves"},
            {"ThicketSouth", SolidKind::Wall, {0, 3, -60}, {120, 6, 1}, 0, "leaves"},
            {"ThicketEast", SolidKind::Wall, {60, 3, 0}, {1, 6, 120}, 0, "leaves"},
            {"ThicketWest", SolidKind::Wall, {-60, 3, 0}, {1, 6, 120}, 0, "leaves"},
            {"Tree01", SolidKind::Tree, {-20, 0, -20}, {1, 9, 1}},
            {"Tree02", SolidKind::Tree, {-25, 0, 0}, {1.2f, 10, 1.2f}},
            {"Tree03", SolidKind::Tree, {20, 0, -15}, {1, 9, 1}},
            {"Tree04", SolidKind::Tree, {25, 0, 5}, {1.1f, 11, 1.1f}},
            {"Tree05", SolidKind::Tree, {-8, 0, 10}, {0.9f, 8, 0.9f}},
            {"Tree06", SolidKind::Tree, {10, 0, 15}, {1, 9, 1}},
            {"Tree07", SolidKind::Tree, {-30, 0, 25}, {1.3f, 12, 1.3f}},
            {"Tree08", SolidKind::Tree, {30, 0, 28}, {1, 9, 1}},
            {"Tree09", SolidKind::Tree, {0, 0, 30}, {1.2f, 10, 1.2f}},
            {"Tree10", SolidKind::Tree, {-40, 0, -35}, {1, 9, 1}},
            {"Tree11", SolidKind::Tree, {40, 0, -35}, {1, 9, 1}},
            {"Tree12", SolidKind::Tree, {-45, 0, 10}, {1.1f, 10, 1.1f}},
            {"Tree13", SolidKind::Tree, {45, 0, 12}, {1, 9, 1}},
            {"Tree14", SolidKind::Tree, {-15, 0, -38}, {0.9f, 8, 0.9f}},
            {"Tree15", SolidKind::Tree, {15, 0, -40}, {1, 9, 1}},
            {"Tree16", SolidKind::Tree, {3, 0, -14}, {0.8f, 8, 0.8f}},
            {"RockA", SolidKind::Building, {-18, 1, -10}, {4, 2, 3}, 20, "rock"},
            {"RockB", SolidKind::Building, {22, 1.5f, -2}, {5, 3, 4}, -15, "rock"},
            {"Hut", SolidKind::Building, {-35, 2.5f, -15}, {8, 5, 6}, 0, "wood"},
            {"LogRamp", SolidKind::Ramp, {35, 0.75f, -20}, {3, 1.5f, 8}, 0, "wood"},
            {"LogDeck", SolidKind::Building, {35, 0.75f, -12}, {6, 1.5f, 8}, 0, "wood"},
        },
        {
            {"Clearing",
             {"PlayerStart", {0, 0, -25}, 0},
             {{"SpawnKind1", {-12, 0, -6}},
              {"SpawnKind2", {-6, 0, -4}},
              {"SpawnKind3", {0, 0, -4}},
              {"SpawnKind4", {6, 0, -4}},
              {"SpawnKind5", {12, 0, -6}}},
             {}},
        },
        {{"FailVolumeBelow", {0, -15, 0}, {400, 10, 400}},
         {"RiverFail", {0, 0.5f, 47}, {118, 1, 4}, "water"}},
    };
    return m;
}

}  // namespace horde::maps
