// A UI icon made of vector shapes, drawn at whatever size it is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Graphic.h"

namespace horde {

// One shape of an icon, in the icon's own unit square: (0, 0) bottom-left, (1, 1) top-right.
// A shape of `cut` removes coverage from the shapes before it (a hole) instead of adding.
struct IconShape {
    enum class Kind {
        Disc,      // centre a, radius r
        Ring,      // centre a, radius r (the middle of the band), band width w
        Segment,   // from a to b, a stroke of width w with round ends
        Box,       // centre a, half extents b, corners rounded by r
        Triangle,  // corners a, b, c
    };
    Kind kind = Kind::Disc;
    Vec2 a, b, c;
    float r = 0, w = 0;
    bool cut = false;

    static IconShape disc(Vec2 centre, float radius) {
        return {Kind::Disc, centre, {}, {}, radius};
    }
    static IconShape ring(Vec2 centre, float radius, float width) {
        return {Kind::Ring, centre, {}, {}, radius, width};
    }
    static IconShape segment(Vec2 from, Vec2 to, float width) {
        return {Kind::Segment, from, to, {}, 0, width};
    }
    static IconShape box(Vec2 centre, Vec2 half, float round = 0) {
        return {Kind::Box, centre, half, {}, round};
    }
    static IconShape triangle(Vec2 p, Vec2 q, Vec2 s) { return {Kind::Triangle, p, q, s}; }
    IconShape cutOut() const {
        IconShape s = *this;
        s.cut = true;
        return s;
    }
};

// Drawn over its rectangle (centred, square, as large as the rectangle's shorter side allows,
// less `padding` of that side on each edge) in `color`, with an optional dark rim of
// `outline` (in icon units) so that it reads over a bright sky. The frontend rasterises the
// shapes at the pixel size it draws them, so the edges stay one pixel soft at any scale.
// Catches no pointers by default: the control it sits on does.
class VectorIcon : public Graphic {
public:
    VectorIcon() { raycastTarget = false; }
    std::vector<IconShape> shapes;
    float padding = 0.18f;
    float outline = 0.035f;
    Color outlineColor{0, 0, 0, 0.55f};

    // The icon as a white picture of side `px` (alpha: coverage; the outline dark), for the
    // frontend to tint with `color`. Cost: px * px * shapes distance tests.
    Picture rasterize(int px) const;
    // Changes whenever the shapes or the outline do: the frontend keys its pictures by it.
    uint64_t fingerprint() const;
    // The distance from `p` (icon units) to the icon's edge: positive inside, negative outside.
    float signedDistance(Vec2 p) const;
};

}  // namespace horde
