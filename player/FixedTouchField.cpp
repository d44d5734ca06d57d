// FixedTouchField: press, release and the per-frame drag distance.
#include "player/FixedTouchField.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace horde {

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = {0, 0};
        return;
    }
    const Input& input = world().service<Input>();
    Vec2 p = input.mousePosition();
    if (PointerId >= 0)
        for (const Touch& t : input.touches())
            if (t.fingerId == PointerId) {
                p = t.position;
                break;
            }
    TouchDist = p - PointerOld;
    PointerOld = p;
}

void FixedTouchField::onPointerDown(const PointerEventData& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::onPointerUp(const PointerEventData&) { Pressed = false; }

}  // namespace horde
