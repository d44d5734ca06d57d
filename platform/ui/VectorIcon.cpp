// Vector icons: signed distances of the shapes, coverage over about one pixel at any size.
#include "platform/ui/VectorIcon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace horde {

namespace {

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = dot(ab, ab);
    // The clamp keeps the nearest point between the two ends; a segment of zero length is measured
    // as the point a.
    const float t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return length(ap - ab * t);
}

// Positive inside.
float inside(const IconShape& s, Vec2 p) {
    switch (s.kind) {
        case IconShape::Kind::Disc:
            return s.r - length(p - s.a);
        case IconShape::Kind::Ring:
            // r is the radius of the band's middle line and w its full width: r 0.4 with w 0.1
            // covers radii 0.35 to 0.45.
            return s.w * 0.5f - std::fabs(length(p - s.a) - s.r);
        case IconShape::Kind::Segment:
            // Measuring distance to the segment gives the stroke round ends, w / 2 beyond a and b.
            return s.w * 0.5f - segmentDistance(p, s.a, s.b);
        case IconShape::Kind::Box: {
            // b holds half the width and height, so the corner radius is limited to the shorter
            // half side.
            const float round = std::clamp(s.r, 0.0f, std::min(s.b.x, s.b.y));
            const Vec2 q{std::fabs(p.x - s.a.x) - (s.b.x - round),
                         std::fabs(p.y - s.a.y) - (s.b.y - round)};
            const float out = length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
            // out counts only outside the inner box, the min term only within it. For half sides
            // 0.3 and 0.2 without rounding, the centre has q (-0.3, -0.2), so the result is 0.2,
            // the distance to the nearest side.
            return round - (out + std::min(std::max(q.x, q.y), 0.0f));
        }
        case IconShape::Kind::Triangle: {
            const float edge = std::min({segmentDistance(p, s.a, s.b), segmentDistance(p, s.b, s.c),
                                         segmentDistance(p, s.c, s.a)});
            const float d1 = cross(s.b - s.a, p - s.a), d2 = cross(s.c - s.b, p - s.b),
                        d3 = cross(s.a - s.c, p - s.c);
            // Either all signs agree or the point is outside; accepting both signs lets the
            // corners be given in either winding.
            const bool in = (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
            return in ? edge : -edge;
        }
    }
    return -1;
}

}  // namespace

float VectorIcon::signedDistance(Vec2 p) const {
    // Starts far outside, so the first uncut shape replaces it and an icon without shapes stays
    // empty.
    float d = -1e9f;
    for (const IconShape& s : shapes)
        d = s.cut ? std::min(d, -inside(s, p)) : std::max(d, inside(s, p));
    return d;
}

Picture VectorIcon::rasterize(int px) const {
    px = std::clamp(px, 1, 2048);
    Picture pic;
    pic.width = pic.height = px;
    // Zeroed pixels are fully transparent, which is what the skip for a <= 0 below leaves in
    // place.
    pic.rgba.assign(size_t(px) * px * 4, 0);
    const float unit = 1.0f / px;  // one pixel in icon units
    const float rim = std::max(0.0f, outline);
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            // Rows run from the picture's top down; icon y runs up.
            const Vec2 p{(x + 0.5f) * unit, 1 - (y + 0.5f) * unit};
            const float d = signedDistance(p) / unit;  // in pixels
            // Coverage is 0.5 on the outline itself and reaches 0 and 1 half a pixel to either
            // side, so the soft edge is one pixel wide at any size.
            const float body = std::clamp(d + 0.5f, 0.0f, 1.0f);
            // The rim extends outwards only: an outline of 0.02 at 100 pixels adds 2 pixels,
            // fading out at 2.5.
            const float edge = rim > 0 ? std::clamp(d + rim / unit + 0.5f, 0.0f, 1.0f) : 0.0f;
            // The white body over its dark rim (straight alpha).
            const float rimA = edge * outlineColor.a;
            const float a = body + rimA * (1 - body);
            uint8_t* o = &pic.rgba[(size_t(y) * px + x) * 4];
            // Also keeps mix() from dividing by zero.
            if (a <= 0) continue;
            auto mix = [&](float top, float under) {
                // Dividing by a turns the blended colour back into straight alpha. With body 0.5
                // over an opaque black rim, a is 1 and each channel is 0.5, stored as 128.
                return (top * body + under * rimA * (1 - body)) / a;
            };
            o[0] = uint8_t(std::lround(mix(1, outlineColor.r) * 255));
            o[1] = uint8_t(std::lround(mix(1, outlineColor.g) * 255));
            o[2] = uint8_t(std::lround(mix(1, outlineColor.b) * 255));
            o[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    return pic;
}

// Hashes the bytes of the shapes in order, then the outline, so reordering shapes changes the
// input as it can change the picture. Values compare by bits: 0 and -0 count as different.
uint64_t VectorIcon::fingerprint() const {
    uint64_t h = 1469598103934665603ull;
    auto mixIn = [&](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const IconShape& s : shapes) {
        // Fields are copied into plain arrays so that no padding bytes of IconShape reach the
        // hash.
        const float f[] = {s.a.x, s.a.y, s.b.x, s.b.y, s.c.x, s.c.y, s.r, s.w};
        mixIn(f, sizeof f);
        const int k[] = {int(s.kind), s.cut ? 1 : 0};
        mixIn(k, sizeof k);
    }
    const float o[] = {outline, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a};
    mixIn(o, sizeof o);
    return h;
}

}  // namespace horde
