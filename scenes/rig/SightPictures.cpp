// The sight pictures: shapes measured per pixel centre, alpha from the distance to their edges.
#include "scenes/rig/SightPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace horde::scenes {

namespace {

// Coverage of a pixel whose centre lies `d` pixels inside a shape's edge (negative: outside).
float cover(float d) { return std::clamp(d + 0.5f, 0.0f, 1.0f); }

// Distance inside an axis-aligned box of half extents (hx, hy) centred at (cx, cy).
float insideBox(float x, float y, float cx, float cy, float hx, float hy) {
    return std::min(hx - std::fabs(x - cx), hy - std::fabs(y - cy));
}

struct Rgba {
    float r, g, b, a;
};

// Puts `top` over `under` (straight alpha).
Rgba over(Rgba top, Rgba under) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

template <class F>
std::vector<uint8_t> paint(int size, F shade) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba c = shade(x + 0.5f, y + 0.5f);
            uint8_t* o = &rgba[(size_t(y) * size + x) * 4];
            o[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            o[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            o[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            o[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    return rgba;
}

// paint() for a picture of even size whose shade is the same mirrored across both middle
// lines: the top-left quarter is shaded and copied to the other three (the same bytes, a
// quarter of the work; the 512-pixel scope took 15 ms of every level load's first).
template <class F>
std::vector<uint8_t> paintMirrored(int size, F shade) {
    const int half = size / 2;
    const std::vector<uint8_t> quarter = paint(half, shade);
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int qx = x < half ? x : size - 1 - x, qy = y < half ? y : size - 1 - y;
            const uint8_t* from = &quarter[(size_t(qy) * half + qx) * 4];
            std::copy(from, from + 4, &rgba[(size_t(y) * size + x) * 4]);
        }
    return rgba;
}

// A sight picture of `size` x `size`, painted by `painter` when the window first draws it: a
// headless run never shows a sight, and the scope alone took about 4 ms of every scene build.
template <class P>
PictureRef deferred(int size, P painter) {
    return std::make_shared<const Picture>(Picture::deferredPaint(size, size, std::move(painter)));
}

}  // namespace

PictureRef crossHairPicture() {
    static const PictureRef picture = deferred(64, [] {
        return paint(64, [](float x, float y) {
            const float c = 32, gap = 7, len = 17, half = 2.5f, rim = 1.5f;
            // The distance inside the nearest tick: left, right, bottom, top of the centre.
            auto ticks = [&](float grow) {
                float mid = gap + len * 0.5f;
                float h = std::max(insideBox(x, y, c - mid, c, len * 0.5f + grow, half + grow),
                                   insideBox(x, y, c + mid, c, len * 0.5f + grow, half + grow));
                float v = std::max(insideBox(x, y, c, c - mid, half + grow, len * 0.5f + grow),
                                   insideBox(x, y, c, c + mid, half + grow, len * 0.5f + grow));
                return std::max(h, v);
            };
            Rgba white{1, 1, 1, cover(ticks(0))};
            Rgba dark{0, 0, 0, 0.55f * cover(ticks(rim))};
            return over(white, dark);
        });
    });
    return picture;
}

PictureRef redDotPicture() {
    static const PictureRef picture = deferred(32, [] {
        return paint(32, [](float x, float y) {
            const float r = std::hypot(x - 16, y - 16);
            Rgba dot{1, 0.08f, 0.05f, cover(12 - r)};
            Rgba core{1, 0.6f, 0.5f, 0.8f * cover(4 - r)};
            return over(core, dot);
        });
    });
    return picture;
}

PictureRef scopeLensPicture() {
    // Mirrored across both middle lines: r, dx and dy are distances from the centre.
    static const PictureRef picture = deferred(512, [] {
        return paintMirrored(512, [](float x, float y) {
            const float c = 256, radius = 255;
            const float r = std::hypot(x - c, y - c);
            // Outside the eyepiece: black. Inside, the rim darkens over the outer eighth.
            float inside = cover(radius - r);
            float rim = std::clamp((r - radius * 0.86f) / (radius * 0.14f), 0.0f, 1.0f);
            Rgba glass{0, 0, 0, 1 - inside + inside * 0.7f * rim * rim};
            // The reticle: hair lines through the centre, posts three times as thick past 60 %.
            float dx = std::fabs(x - c), dy = std::fabs(y - c);
            float hair = std::max(0.9f - dy, 0.9f - dx);
            float posts = std::max(dx > radius * 0.6f ? 3.0f - dy : -1.0f,
                                   dy > radius * 0.6f ? 3.0f - dx : -1.0f);
            Rgba reticle{0, 0, 0, inside * cover(std::max(hair, posts))};
            return over(reticle, glass);
        });
    });
    return picture;
}

}  // namespace horde::scenes
