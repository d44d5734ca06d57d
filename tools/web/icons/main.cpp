// Paints the installed game's home-screen icons: the HUD's aim sight (the same vector shapes the
// touch controls draw) in white over a blood-red disc on the game's near-black, as PNG files.
//
// Usage: horde-icons FOLDER   writes icon-192.png, icon-512.png and icon-maskable-512.png there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/picture/PngWriter.h"
#include "platform/ui/VectorIcon.h"
#include "scenes/rig/HudIcons.h"

namespace {

using horde::IconShape;
using horde::Vec2;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb under, Rgb over, float a) {
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a,
            under.b + (over.b - under.b) * a};
}

// `side` pixels square. `inset` is the share of the side kept clear at each edge around the
// disc (a maskable icon keeps its picture inside the middle 80 %, launchers crop the rest).
std::vector<uint8_t> paint(int side, float inset) {
    const Rgb ground{0.06f, 0.05f, 0.05f}, blood{0.55f, 0.04f, 0.03f}, rim{0.85f, 0.1f, 0.06f};
    horde::VectorIcon sight;
    sight.shapes = horde::scenes::aimIcon();
    sight.outline = 0.03f;
    const float discSide = side * (1 - 2 * inset);
    const int sightPx = std::max(1, int(std::lround(discSide * 0.72f)));
    const horde::Picture mark = sight.rasterize(sightPx);
    const int sightAt = (side - sightPx) / 2;
    std::vector<uint8_t> out(size_t(side) * side * 4);
    const float centre = side * 0.5f, radius = discSide * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            Rgb c = ground;
            c = mix(c, rim, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
            c = mix(c, blood, std::clamp(radius * 0.93f - d + 0.5f, 0.0f, 1.0f));
            const int sx = x - sightAt, sy = y - sightAt;
            if (sx >= 0 && sy >= 0 && sx < sightPx && sy < sightPx) {
                const uint8_t* p = mark.pixel(sx, sy);
                c = mix(c, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f}, p[3] / 255.0f);
            }
            uint8_t* o = &out[(size_t(y) * side + x) * 4];
            o[0] = uint8_t(std::lround(c.r * 255));
            o[1] = uint8_t(std::lround(c.g * 255));
            o[2] = uint8_t(std::lround(c.b * 255));
            o[3] = 255;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: horde-icons FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    struct Icon {
        const char* name;
        int side;
        float inset;
    };
    for (const Icon& i : {Icon{"icon-192.png", 192, 0.04f}, Icon{"icon-512.png", 512, 0.04f},
                          Icon{"icon-maskable-512.png", 512, 0.14f}}) {
        std::string error;
        if (!horde::writePngFile(folder + "/" + i.name, paint(i.side, i.inset), i.side, i.side,
                                 &error)) {
            std::cerr << "horde-icons: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
