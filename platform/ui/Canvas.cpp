// Canvas scaling from its reference resolution to the screen.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/ui/EventSystem.h"

namespace horde {

float Canvas::scaleFactor() const {
    // A factor of zero or less falls back to 1, as rect() divides by it.
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1;
    Vec2 s = world().service<Screen>().size();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel: twice the width and half the height give 1
    // and -1, which at m = 0.5 yields scale 1, where a plain average would give 1.25.
    float lw = std::log2(s.x / referenceResolution.x);
    float lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::rect() const {
    Vec2 s = world().service<Screen>().size();
    float k = scaleFactor();
    return {0, 0, s.x / k, s.y / k};
}

void Canvas::awake() { world().service<EventSystem>(); }

}  // namespace horde
