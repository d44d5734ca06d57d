// The renderer's palettes: the maps' looks of scenes/maps/MapLook.
#include "frontend/Palette.h"

namespace horde::frontend {

Color Palette::colorOf(std::string_view material, Color own) const {
    if (material.empty()) return own;
    auto it = materials.find(std::string(material));
    if (it == materials.end()) return own;
    Color c = it->second;
    c.a *= own.a;
    return c;
}

Palette paletteFor(std::string_view scene) { return Palette{maps::mapLook(scene)}; }

}  // namespace horde::frontend
