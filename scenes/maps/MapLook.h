// Per-map looks: the material of each name (its colour and surface pattern), the sky, clouds,
// fog, sun and ambient light of each scene. The scenes attach them to their maps (a SceneLook on
// the map's root) for the renderer; the map pictures of the menu are painted with them.
#pragma once

#include <string_view>

#include "platform/render/SceneLook.h"

namespace horde::maps {

using MapLook = RenderLook;

// The look of a map by its name ("Dust", "Jungle", "City"; a default for any other name, such
// as the renderer's demo room). Names of materials shared by every map: ground, wall, road,
// building, roof, rock, tree, trunk, leaves, gate, metal, wood, sand, water, grass, glass,
// zombie1..zombie5, weapon, skin, flame, smoke, and the props' parts: adobe, dome, dune, palm,
// canopy, bush, fern, bark, thatch, mud, foam, door, window, windowLit, lamp, tyre, rust,
// barrel, crate, cloth, carRed, carBlue, carWhite, carGreen, stripe, kerb, concrete, rubble.
MapLook mapLook(std::string_view mapName);

}  // namespace horde::maps
