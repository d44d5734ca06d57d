// The size of the picture the game is shown in: the window's, or a fixed one when headless.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace horde {

// Margins of the picture that controls keep clear of (a phone's notch and rounded corners, a
// margin the player set), in screen pixels.
struct SafeArea {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const SafeArea&) const = default;
};

// Screen coordinates everywhere in the engine are pixels with the origin at the bottom-left
// corner and y up (the frontend converts from the window system's top-left origin). Headless
// worlds keep the default 1280 x 720 unless a test or the autopilot sets another size.
class Screen : public Service {
public:
    // The density assumed when the platform reports none or one no real display has: a
    // phone's baseline density, which errs towards larger touch targets on a desktop monitor.
    static constexpr float kFallbackDpi = 160;
    static constexpr float kMinDpi = 50, kMaxDpi = 1200;

    explicit Screen(World& w) : Service(w) {}

    Vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    float aspect() const { return size_.y > 0 ? size_.x / size_.y : 1.0f; }
    // Sizes below one pixel are raised to one.
    void setSize(Vec2 pixels) {
        size_ = {pixels.x < 1 ? 1 : pixels.x, pixels.y < 1 ? 1 : pixels.y};
    }

    // Pixels per inch of the picture. A reported density that is unknown (0), not a number or
    // outside kMinDpi..kMaxDpi is not believed: kFallbackDpi stands for it.
    float dpi() const { return dpi_; }
    bool dpiReported() const { return dpiReported_; }
    void setDpi(float reported) {
        dpiReported_ = std::isfinite(reported) && reported >= kMinDpi && reported <= kMaxDpi;
        dpi_ = dpiReported_ ? reported : kFallbackDpi;
    }
    float pixelsPerMillimetre() const { return dpi_ / 25.4f; }

    // Each margin is clamped into 0 .. a third of its side (not a number: 0), so that a wrong
    // report never leaves the controls no room.
    SafeArea safeArea() const { return safe_; }
    void setSafeArea(SafeArea px) {
        auto clampTo = [](float v, float side) {
            return std::isfinite(v) ? std::clamp(v, 0.0f, side / 3) : 0.0f;
        };
        safe_ = {clampTo(px.left, size_.x), clampTo(px.right, size_.x), clampTo(px.bottom, size_.y),
                 clampTo(px.top, size_.y)};
    }

private:
    Vec2 size_{1280, 720};
    float dpi_ = kFallbackDpi;
    bool dpiReported_ = false;
    SafeArea safe_;
};

}  // namespace horde
