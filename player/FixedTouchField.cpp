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

namespace {
// Input reports every negative id as the mouse.
bool samePointer(int a, int b) { return a == b || (a < 0 && b < 0); }
}  // namespace

bool FixedTouchField::holderDown() const {
    const Input& input = world().service<Input>();
    if (PointerId < 0) return input.mouseHeld();
    for (const Touch& t : input.touches())
        if (t.fingerId == PointerId)
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    return false;
}

void FixedTouchField::onPointerDown(const PointerEventData& e) {
    // A second finger leaves the drag to the first. A press whose pointer is gone (its up went
    // elsewhere while the field was hidden) does not hold the field against a new one.
    if (Pressed && !samePointer(e.pointerId, PointerId) && holderDown()) return;
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::onPointerUp(const PointerEventData& e) {
    if (samePointer(e.pointerId, PointerId)) Pressed = false;
}

}  // namespace horde
