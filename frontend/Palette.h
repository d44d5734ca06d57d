// Per-map looks: the colour of each material name, the sky, fog and sun of each scene.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace horde::frontend {

struct Palette {
    Color sky{0.55f, 0.7f, 0.85f, 1};   // clear colour, also the fog colour
    float fogStart = 40, fogEnd = 220;  // metres from the eye: no fog before, all fog after
    Vec3 towardSun = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    Color sun{0.75f, 0.72f, 0.66f, 1};
    Color ambient{0.42f, 0.44f, 0.48f, 1};
    // A MeshRenderer whose `material` is listed here is drawn in this colour times its own
    // colour's alpha; other materials (and none) keep the renderer's colour.
    std::unordered_map<std::string, Color> materials;

    Color colorOf(std::string_view material, Color own) const;
};

// The palette of a scene by its name: the look the scenes give it (scenes/maps/MapLook.h).
Palette paletteFor(std::string_view sceneName);

}  // namespace horde::frontend
