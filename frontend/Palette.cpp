// The renderer's palette: the look a scene attached to one of its objects.
#include "frontend/Palette.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace horde::frontend {

Color Palette::colorOf(std::string_view name, Color own) const {
    const RenderMaterial* m = material(name);
    if (!m) return own;
    Color c = m->tint;
    c.a *= own.a;
    return c;
}

Palette paletteOf(const World& world) {
    for (const SceneLook* l : world.findObjectsOfType<SceneLook>())
        if (l->enabled()) return Palette{l->look};
    return Palette{};
}

}  // namespace horde::frontend
