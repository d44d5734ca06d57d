// Per-map looks: the colour of each material name, the sky, fog and sun of each scene.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"
#include "scenes/maps/MapLook.h"

namespace horde::frontend {

// A map's look (scenes/maps/MapLook) as the renderer reads it. A MeshRenderer whose `material`
// is listed in `materials` is drawn in that colour times its own colour's alpha; other
// materials (and none) keep the renderer's colour.
struct Palette : maps::MapLook {
    Color colorOf(std::string_view material, Color own) const;
};

// The palette of a scene by its name: the look the scenes give it (scenes/maps/MapLook.h).
Palette paletteFor(std::string_view sceneName);

}  // namespace horde::frontend
