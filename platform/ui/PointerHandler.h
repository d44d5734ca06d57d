// The interface of components that receive pointer events from the UI event system.
#pragma once

#include "platform/core/Math.h"

namespace horde {

struct PointerEventData {
    int pointerId = -1;  // finger id (0 and up), or -1 for the mouse
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 pressPosition;  // where this pointer went down
    Vec2 delta;          // moved since the previous event of this pointer (drag)
};

// Mixed into a Component (`class FixedButton : public Component, public PointerHandler`). The
// event system sends a pointer's down to the topmost widget under it, or, when that object has
// no handler, to its nearest ancestor that has one; drags and the up go to the object that got
// the down, wherever the pointer is by then; a click follows the up when the pointer is released
// over the object it went down on. Only components that are enabled on an active object hear
// events; every call is guarded like any engine call into game code.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData& /*e*/) {}
    virtual void onDrag(const PointerEventData& /*e*/) {}
    virtual void onPointerUp(const PointerEventData& /*e*/) {}
    virtual void onPointerClick(const PointerEventData& /*e*/) {}
};

}  // namespace horde
