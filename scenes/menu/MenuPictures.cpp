// The padlock and the star, painted with 4 x 4 samples a pixel for soft edges.
#include "scenes/menu/MenuPictures.h"

#include <cmath>
#include <functional>
#include <memory>

namespace horde::scenes::menu {

namespace {

constexpr int kSize = 96;

// A white picture whose alpha is the share of each pixel's samples that `inside` takes, in
// coordinates from 0 to 1 with y running down.
PictureRef paint(const std::function<bool(float, float)>& inside) {
    Picture p = Picture::solid(kSize, kSize, 255, 255, 255, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside((x + (sx + 0.5f) / 4) / kSize, (y + (sy + 0.5f) / 4) / kSize);
            p.rgba[(size_t(y) * kSize + x) * 4 + 3] = uint8_t(hits * 255 / 16);
        }
    return std::make_shared<const Picture>(std::move(p));
}

}  // namespace

PictureRef lockPicture() {
    static const PictureRef p = paint([](float x, float y) {
        // The body: a rounded box over the lower half, with a keyhole cut out.
        const bool body = x > 0.16f && x < 0.84f && y > 0.44f && y < 0.92f;
        const bool hole = (std::hypot(x - 0.5f, y - 0.62f) < 0.07f) ||
                          (std::fabs(x - 0.5f) < 0.03f && y > 0.62f && y < 0.78f);
        // The shackle: a half ring above the body.
        const float r = std::hypot(x - 0.5f, y - 0.44f);
        const bool shackle =
            (y < 0.44f && r > 0.18f && r < 0.28f) ||
            (y >= 0.44f && y < 0.5f && std::fabs(std::fabs(x - 0.5f) - 0.23f) < 0.05f);
        return (body && !hole) || shackle;
    });
    return p;
}

PictureRef starPicture() {
    static const PictureRef p = paint([](float x, float y) {
        // A five-pointed star: a point is inside when the star's radius at its angle reaches it.
        const float dx = x - 0.5f, dy = 0.53f - y;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dx, dy);  // 0 at the top point
        const float sector = 2 * 3.14159265f / 5;
        float t = std::fmod(std::fabs(a), sector) / sector;  // 0 at a point, 0.5 between two
        t = std::fabs(t - 0.5f) * 2;                         // 1 at a point, 0 between
        const float outer = 0.47f, inner = 0.2f;
        return r < inner + (outer - inner) * t * t;
    });
    return p;
}

}  // namespace horde::scenes::menu
