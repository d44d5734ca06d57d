// MouseLook: pitch and yaw from the drag.
#include "player/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/ControlSettings.h"
#include "player/AimAssist.h"
#include "weapons/Gun.h"

namespace horde {

void MouseLook::start() { mouseSensivity = myMouseSensivity; }

void MouseLook::onEnable() { xRotation = kLevelPitch; }

void MouseLook::hashState(StateHasher& h) const {
    h.add(xRotation);
    h.add(mouseSensivity);
}

void MouseLook::update() {
    const ControlSettings& controls = world().service<ControlSettings>();
    const bool scoped = Gun::scopeSensivityInt == 1 || Gun::scopeSensivityInt == 2;
    mouseSensivity =
        scoped ? myMouseSensivity * controls.share("controls.aim_sensitivity") : myMouseSensivity;
    // The turn follows the distance dragged and the counts moved, whatever the frame lasted;
    // with the game clock stopped (paused) the view holds still.
    const float dt = world().time().deltaTime();
    const bool running = dt > 0;
    const Input* input = running ? world().findService<Input>() : nullptr;
    const Vec2 counts = input ? input->lookMotion() : Vec2{};
    const Vec2 stick = input ? input->stickLookMotion() : Vec2{};
    const float k = running ? kDegreesPerPixel : 0.0f;

    // The drag's response curve: its speed over kCurveSpeed raised to (exponent - 1) scales it,
    // so that 1 is straight and more turns slow drags finer and fast ones further.
    Vec2 drag = RotateAxis;
    const float exponent = controls.share("controls.response_curve");
    if (running && exponent != 1) {
        const float speed = drag.magnitude() / dt;
        if (speed > 0 && std::isfinite(speed))
            drag = drag * std::clamp(std::pow(speed / kCurveSpeed, exponent - 1), 0.05f, 8.0f);
    }
    // The slowdown near a zombie's body, for a thumb or a stick (the mouse aims unhelped).
    float assist = 1;
    const float slowdown = controls.share("controls.aim_slowdown");
    if (input && slowdown > 0 && input->lookSource() != LookSource::Mouse &&
        aim::nearZombieBody(world(), gameObject().position(), gameObject().forward(), kAssistRange))
        assist = 1 - slowdown;
    const Vec2 mouse = counts - stick;
    const Vec2 gyro = input && controls.flag("controls.gyro")
                          ? input->gyroMotion() * controls.share("controls.gyro_sensitivity")
                          : Vec2{};

    // A non-finite drag (a broken input source) must not poison the pitch for good.
    const float next = xRotation - drag.y * mouseSensivity * k * assist -
                       (mouse.y + stick.y * assist) * kDegreesPerCount * mouseSensivity - gyro.y;
    if (std::isfinite(next)) xRotation = std::clamp(next, 0.0f, 180.0f);
    gameObject().setLocalRotation(Quat::angleAxis(xRotation, Vec3::right()));

    const float yaw = drag.x * mouseSensivity * k * assist +
                      (mouse.x + stick.x * assist) * kDegreesPerCount * mouseSensivity + gyro.x;
    if (std::isfinite(yaw)) playerBody->rotate(Vec3::up(), yaw);
}

}  // namespace horde
