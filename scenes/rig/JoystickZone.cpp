// The floating joystick: moved under the thumb for one press.
#include "scenes/rig/JoystickZone.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace horde::scenes {

// Takes the press only when neither the joystick nor this zone holds one, moves the joystick under
// the thumb, then passes the press on; onDrag and onPointerUp forward only events with the pointer
// id kept here.
void JoystickZone::onPointerDown(const PointerEventData& e) {
    Joystick& j = *joystick;
    if (j.held() || pointer_ != -1000) return;
    RectTransform* t = j.gameObject().getComponent<RectTransform>();
    Canvas* canvas = RectTransform::canvasOf(j.gameObject());
    if (!t || !canvas) return;
    // The press point in canvas units, as the joystick's centre.
    const float k = std::max(canvas->scaleFactor(), 1e-3f);
    const Rect now = RectTransform::screenRectOf(j.gameObject());
    rest_ = t->anchoredPosition;
    // The offset is in screen pixels and anchoredPosition in canvas units: at a scale of 1.5, a
    // press 150 pixels right of the centre moves the joystick 100 units. The move comes before the
    // press is handed on.
    t->anchoredPosition = moved_ = rest_ + (e.position - now.center()) / k;
    pointer_ = e.pointerId;
    static_cast<PointerHandler&>(j).onPointerDown(e);
}

void JoystickZone::onDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) static_cast<PointerHandler&>(*joystick).onDrag(e);
}

void JoystickZone::onPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    static_cast<PointerHandler&>(*joystick).onPointerUp(e);
    putBack();
}

// Ends a press cut short by hiding the zone, with a made-up release that carries only the pointer
// id, so the joystick is not left held.
void JoystickZone::onDisable() {
    if (pointer_ == -1000) return;
    if (Joystick* j = joystick.get()) {
        PointerEventData up;
        up.pointerId = pointer_;
        static_cast<PointerHandler&>(*j).onPointerUp(up);
    }
    putBack();
}

void JoystickZone::putBack() {
    pointer_ = -1000;
    if (Joystick* j = joystick.get())
        if (RectTransform* t = j->gameObject().getComponent<RectTransform>();
            t && t->anchoredPosition == moved_)  // else the layout has placed it since
            t->anchoredPosition = rest_;
}

}  // namespace horde::scenes
