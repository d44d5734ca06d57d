// The touch controls' icons: each drawn from a few discs, rings, strokes, boxes and triangles.
#include "scenes/rig/HudIcons.h"

#include <cmath>

namespace horde::scenes {

namespace {
using S = IconShape;

// A round standing upright: a case with a pointed bullet above it, base at `bottom`.
void round(std::vector<S>& out, float x, float bottom, float width, float height) {
    const float half = width * 0.5f, body = height * 0.62f;
    out.push_back(S::box({x, bottom + body * 0.5f}, {half, body * 0.5f}, half * 0.2f));
    // The bullet: a cone from the case's mouth to a rounded tip.
    const float mouth = bottom + body + height * 0.05f;
    out.push_back(S::box({x, mouth + height * 0.06f}, {half, height * 0.06f}, 0));
    out.push_back(S::triangle({x - half, mouth + height * 0.1f}, {x + half, mouth + height * 0.1f},
                              {x, bottom + height}));
    out.push_back(S::disc({x, bottom + height - half * 0.9f}, half * 0.75f));
    // The gap between case and bullet, which makes it read as a cartridge.
    out.push_back(
        S::box({x, bottom + body + height * 0.025f}, {half * 1.1f, height * 0.018f}).cutOut());
}
}  // namespace

std::vector<S> fireIcon() {
    std::vector<S> s;
    for (float x : {0.29f, 0.5f, 0.71f}) round(s, x, 0.16f, 0.16f, 0.68f);
    return s;
}

std::vector<S> handgunFireIcon() {
    return {
        S::box({0.54f, 0.62f}, {0.3f, 0.085f}, 0.025f),     // the slide
        S::segment({0.34f, 0.55f}, {0.26f, 0.24f}, 0.17f),  // the grip, raked back
        S::ring({0.46f, 0.47f}, 0.07f, 0.035f),             // the trigger guard
        S::box({0.46f, 0.5f}, {0.09f, 0.04f}).cutOut(),     // open above the guard
        S::segment({0.45f, 0.53f}, {0.44f, 0.45f}, 0.03f),  // the trigger
        S::box({0.8f, 0.72f}, {0.02f, 0.02f}),              // the front sight
        S::box({0.28f, 0.72f}, {0.025f, 0.02f}),            // the rear sight
    };
}

std::vector<S> aimIcon() {
    return {
        S::ring({0.5f, 0.5f}, 0.27f, 0.06f),
        S::segment({0.5f, 0.9f}, {0.5f, 0.66f}, 0.06f),
        S::segment({0.5f, 0.1f}, {0.5f, 0.34f}, 0.06f),
        S::segment({0.1f, 0.5f}, {0.34f, 0.5f}, 0.06f),
        S::segment({0.9f, 0.5f}, {0.66f, 0.5f}, 0.06f),
        S::disc({0.5f, 0.5f}, 0.05f),
    };
}

std::vector<S> reloadIcon() {
    // Three quarters of a ring, open at the upper right, its end carrying the arrow head.
    const float r = 0.28f, w = 0.08f;
    const Vec2 c{0.5f, 0.5f};
    const float a = 0.25f * 3.14159265f;  // the end of the arc, 45 degrees above the right
    const Vec2 end{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    const Vec2 along{std::sin(a), -std::cos(a)};  // clockwise tangent at the end
    const Vec2 out{std::cos(a), std::sin(a)};
    return {
        S::ring(c, r, w),
        S::triangle(c, {c.x + 0.6f, c.y + 0.6f}, {c.x + 0.6f, c.y - 0.05f}).cutOut(),
        S::triangle(end + out * 0.12f, end - out * 0.12f, end + along * 0.15f),
    };
}

std::vector<S> jumpIcon() {
    return {
        S::segment({0.26f, 0.46f}, {0.5f, 0.72f}, 0.11f),
        S::segment({0.74f, 0.46f}, {0.5f, 0.72f}, 0.11f),
        S::box({0.5f, 0.24f}, {0.26f, 0.045f}, 0.04f),
    };
}

std::vector<S> inspectIcon() {
    return {
        S::ring({0.44f, 0.56f}, 0.19f, 0.07f),
        S::segment({0.58f, 0.42f}, {0.78f, 0.22f}, 0.11f),
    };
}

std::vector<S> pauseIcon() {
    return {
        S::box({0.38f, 0.5f}, {0.07f, 0.24f}, 0.025f),
        S::box({0.62f, 0.5f}, {0.07f, 0.24f}, 0.025f),
    };
}

std::vector<S> controlFace() { return {S::disc({0.5f, 0.5f}, 0.5f)}; }

}  // namespace horde::scenes
