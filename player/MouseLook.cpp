// MouseLook: pitch and yaw from the drag.
#include "player/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "weapons/Gun.h"

namespace horde {

void MouseLook::start() { mouseSensivity = myMouseSensivity; }

void MouseLook::onEnable() { xRotation = kLevelPitch; }

void MouseLook::hashState(StateHasher& h) const {
    h.add(xRotation);
    h.add(mouseSensivity);
}

void MouseLook::update() {
    const bool scoped = Gun::scopeSensivityInt == 1 || Gun::scopeSensivityInt == 2;
    mouseSensivity = scoped ? myMouseSensivity * 0.5f : myMouseSensivity;
    // The turn follows the distance dragged, whatever the frame lasted; with the game clock
    // stopped (paused) the view holds still.
    const float k = world().time().deltaTime() > 0 ? kDegreesPerPixel : 0.0f;

    // A non-finite drag (a broken input source) must not poison the pitch for good.
    const float next = xRotation - RotateAxis.y * mouseSensivity * k;
    if (std::isfinite(next)) xRotation = std::clamp(next, 0.0f, 180.0f);
    gameObject().setLocalRotation(Quat::angleAxis(xRotation, Vec3::right()));

    const float yaw = RotateAxis.x * mouseSensivity * k;
    if (std::isfinite(yaw)) playerBody->rotate(Vec3::up(), yaw);
}

}  // namespace horde
