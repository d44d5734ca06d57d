// Per-map looks: the colour of each material name, the sky, fog and sun of each scene. The
// renderer draws with them and the map pictures of the menu are painted with them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace horde::maps {

struct MapLook {
    Color sky{0.55f, 0.7f, 0.85f, 1};   // clear colour, also the fog colour
    float fogStart = 40, fogEnd = 220;  // metres from the eye: no fog before, all fog after
    Vec3 towardSun = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    Color sun{0.75f, 0.72f, 0.66f, 1};
    Color ambient{0.42f, 0.44f, 0.48f, 1};
    std::unordered_map<std::string, Color> materials;
};

// The look of a scene by its name ("Dust", "Jungle", "City"; the main menu, whose backdrop is
// Dust, has Dust's; a default for any other name). Names of materials shared by every map:
// ground, wall, road, building, roof, rock, tree, trunk, leaves, gate, metal, wood, sand,
// water, grass, glass, zombie1..zombie5, weapon, skin, flame, smoke, and the props' parts: adobe,
// dome, dune, palm, canopy, bush, fern, bark, thatch, mud, foam, door, window, windowLit, lamp,
// tyre, rust, barrel, crate, cloth, carRed, carBlue, carWhite, carGreen, stripe, kerb,
// concrete, rubble.
MapLook mapLook(std::string_view sceneName);

}  // namespace horde::maps
