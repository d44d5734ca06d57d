// The look the renderer draws a world with: the scene's SceneLook, or a plain default.
#pragma once

#include <string_view>

#include "platform/render/SceneLook.h"

namespace horde {
class World;
}

namespace horde::frontend {

// A scene's look (platform/render/SceneLook.h) as the renderer reads it. A MeshRenderer whose
// `material` the look lists is drawn in that material's tint times its own colour's alpha, with
// its surface pattern; other materials (and none) keep the renderer's colour, plain.
struct Palette : RenderLook {
    Color colorOf(std::string_view material, Color own) const;
};

// The look attached to the world's scene: the first SceneLook on an active object, else the
// default one (grey light, no materials).
Palette paletteOf(const World& world);

}  // namespace horde::frontend
