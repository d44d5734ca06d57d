// FixedTouchField: the look drag field: how far the holding pointer moved since last frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

// A UI widget (with a RectTransform and a catching graphic). A press on it records the
// pointer's id and position; every frame while pressed TouchDist = P - PointerOld and
// PointerOld = P, where P is the position of the held touch with that id in this frame's touch
// list, or the mouse position for the mouse or an id not in the list. Not pressed: (0, 0), so
// the view stops turning from the frame after the release. Screen pixels, origin bottom-left.
//
// The touch is found by its finger id rather than by using the id as a list index: an index
// goes stale when an earlier finger (the joystick thumb) lifts, which would measure the drag
// from the unrelated mouse position and jerk the view.
//
// One pointer at a time: while the finger (or mouse) that pressed the field is still down, a
// second one landing on the field is ignored and its release changes nothing; only the
// holder's own release ends the drag. A press left over from a pointer that is no longer down
// gives way to the next one.
class FixedTouchField : public Component, public PointerHandler {
public:
    Vec2 TouchDist;   // pixels moved this frame
    Vec2 PointerOld;  // position at the previous frame (or at the press)
    bool Pressed = false;

    int pointerId() const { return PointerId; }

protected:
    void update() override;
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;

    int PointerId = 0;

private:
    // Whether the pointer that pressed the field is down in this frame's input.
    bool holderDown() const;
};

}  // namespace horde
