// The size of the picture the game is shown in: the window's, or a fixed one when headless.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace horde {

// Screen coordinates everywhere in the engine are pixels with the origin at the bottom-left
// corner and y up (the frontend converts from the window system's top-left origin). Headless
// worlds keep the default 1280 x 720 unless a test or the autopilot sets another size.
class Screen : public Service {
public:
    explicit Screen(World& w) : Service(w) {}

    Vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    float aspect() const { return size_.y > 0 ? size_.x / size_.y : 1.0f; }
    // Sizes below one pixel are raised to one.
    void setSize(Vec2 pixels) {
        size_ = {pixels.x < 1 ? 1 : pixels.x, pixels.y < 1 ? 1 : pixels.y};
    }

private:
    Vec2 size_{1280, 720};
};

}  // namespace horde
