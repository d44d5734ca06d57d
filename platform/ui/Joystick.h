// The on-screen joystick: a two-axis direction that follows the pointer holding it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

// Sits on a UI object whose rectangle is the joystick's base; its radius is half the shorter
// side of that rectangle times handleRange. While a pointer holds it (went down on it and has
// not come up) the direction is the pointer's offset from the centre over the radius, cut to
// length 1 at and beyond the rim, and zero while its length is at or below deadZone (a fraction
// of the radius). Zero when not held. x is right, y is up on the screen (forward for walking).
class Joystick : public Component, public PointerHandler {
public:
    float deadZone = 0.1f;
    float handleRange = 1;

    Vec2 direction() const;
    float horizontal() const { return direction().x; }
    float vertical() const { return direction().y; }
    bool held() const { return pointerId_ != kNoPointer; }
    // Where the handle is drawn: offset from the centre in canvas units (limited to the rim).
    Vec2 handleOffset() const;

protected:
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onDisable() override;
    void hashState(StateHasher& h) const override;

private:
    static constexpr int kNoPointer = -1000;
    void follow(Vec2 screen);
    float radiusPixels() const;

    int pointerId_ = kNoPointer;
    Vec2 input_;  // length at most 1, before the dead zone
};

}  // namespace horde
