// Joystick direction from the holding pointer's position.
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/ui/RectTransform.h"

namespace horde {

// A 200 by 100 pixel base with handleRange 1 gives 50. The floor on handleRange keeps the radius
// above zero for any rectangle that is not empty.
float Joystick::radiusPixels() const {
    Rect r = RectTransform::screenRectOf(gameObject());
    return std::min(r.width, r.height) * 0.5f * std::max(handleRange, 1e-3f);
}

void Joystick::follow(Vec2 screen) {
    Rect r = RectTransform::screenRectOf(gameObject());
    float radius = radiusPixels();
    if (radius <= 0) {
        input_ = {};
        return;
    }
    // With radius 50, a pointer 30 pixels right of the centre gives (0.6, 0); one 100 pixels right
    // gives (2, 0), cut to (1, 0).
    Vec2 v = (screen - r.center()) / radius;
    float m = v.magnitude();
    input_ = m > 1 ? v / m : v;
}

Vec2 Joystick::direction() const {
    if (!held()) return {};
    // The dead zone cuts without rescaling: just above it the direction starts at about deadZone,
    // not at zero.
    return input_.magnitude() > deadZone ? input_ : Vec2{};
}

Vec2 Joystick::handleOffset() const {
    if (!held()) return {};
    Canvas* c = RectTransform::canvasOf(gameObject());
    float k = c ? c->scaleFactor() : 1;
    // Uses input_ before the dead zone, so the handle moves even while direction() is still zero.
    return input_ * (radiusPixels() / k);
}

void Joystick::onPointerDown(const PointerEventData& e) {
    if (held()) return;  // a second finger does not take it over
    pointerId_ = e.pointerId;
    follow(e.position);
}

void Joystick::onDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNoPointer;
    input_ = {};
}

// A disabled component hears no up, so the hold has to be released here.
void Joystick::onDisable() {
    pointerId_ = kNoPointer;
    input_ = {};
}

}  // namespace horde

namespace horde {

void Joystick::hashState(StateHasher& h) const {
    h.add(pointerId_);
    h.add(input_.x);
    h.add(input_.y);
}

}  // namespace horde
