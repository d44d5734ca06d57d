// The fingers of the autopilot and of its walk through the main menu on the screen.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace horde::app {

// Finger ids: the thumb on the joystick, the look finger, the finger that taps buttons.
constexpr int kThumb = 0, kLookFinger = 1, kTapFinger = 2;

// The player's fingers on the screen: presses, drags and taps on the controls by their names.
class Fingers {
public:
    explicit Fingers(World& w) : w_(w) {}

    // The screen rectangle of the active object `name`, or nothing when it is not on screen.
    std::optional<Rect> rectOf(std::string_view name) const {
        GameObject* o = w_.find(name);
        if (!o) return std::nullopt;
        return RectTransform::screenRectOf(*o);
    }
    // Whether a press at the centre of `name` would reach it (nothing drawn above it).
    bool reachable(std::string_view name) const {
        GameObject* o = w_.find(name);
        if (!o) return false;
        auto* es = w_.findService<EventSystem>();
        if (!es) return false;
        GameObject* t = es->pointerTargetAt(RectTransform::screenRectOf(*o).center());
        return t && (t == o || o->isChildOf(*t) || t->isChildOf(*o));
    }
    // A tap (down and up in one frame) at the centre of `name`. False when it is not there.
    bool tap(std::string_view name) {
        auto r = rectOf(name);
        if (!r) return false;
        input().pushPointerDown(kTapFinger, r->center());
        input().pushPointerUp(kTapFinger, r->center());
        return true;
    }
    Input& input() { return w_.service<Input>(); }

private:
    World& w_;
};

}  // namespace horde::app
