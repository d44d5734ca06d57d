// The renderer's palettes: the maps' looks of scenes/maps/MapLook.
#include "frontend/Palette.h"

#include "scenes/maps/MapLook.h"

namespace horde::frontend {

Color Palette::colorOf(std::string_view material, Color own) const {
    if (material.empty()) return own;
    auto it = materials.find(std::string(material));
    if (it == materials.end()) return own;
    Color c = it->second;
    c.a *= own.a;
    return c;
}

Palette paletteFor(std::string_view scene) {
    maps::MapLook l = maps::mapLook(scene);
    Palette p;
    p.sky = l.sky;
    p.fogStart = l.fogStart;
    p.fogEnd = l.fogEnd;
    p.towardSun = l.towardSun;
    p.sun = l.sun;
    p.ambient = l.ambient;
    p.materials = std::move(l.materials);
    return p;
}

}  // namespace horde::frontend
