// MouseLook: pitch and yaw from the drag.
#include "player/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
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
    // The turn follows the distance dragged and the counts moved, whatever the frame lasted;
    // with the game clock stopped (paused) the view holds still.
    const bool running = world().time().deltaTime() > 0;
    const Input* input = running ? world().findService<Input>() : nullptr;
    const Vec2 counts = input ? input->lookMotion() : Vec2{};
    const float k = running ? kDegreesPerPixel : 0.0f;

    // A non-finite drag (a broken input source) must not poison the pitch for good.
    const float next = xRotation - RotateAxis.y * mouseSensivity * k -
                       counts.y * kDegreesPerCount * mouseSensivity;
    if (std::isfinite(next)) xRotation = std::clamp(next, 0.0f, 180.0f);
    gameObject().setLocalRotation(Quat::angleAxis(xRotation, Vec3::right()));

    const float yaw =
        RotateAxis.x * mouseSensivity * k + counts.x * kDegreesPerCount * mouseSensivity;
    if (std::isfinite(yaw)) playerBody->rotate(Vec3::up(), yaw);
}

}  // namespace horde
