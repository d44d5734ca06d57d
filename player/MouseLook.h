// MouseLook: the first-person view, pitching the camera and yawing the body with the look drag.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace horde {

// On the player's camera. Its parent is expected to be turned so that a local pitch of 90
// degrees looks level: the pitch is kept in [0, 180], 90 up and 90 down. Each frame the camera's
// local rotation becomes `xRotation` degrees about its x axis (no yaw, no roll), and
// `playerBody` turns about its own up axis. Turn per frame = pixels x sensitivity x frame time,
// at half sensitivity while a rifle aims (Gun::scopeSensivityInt 1 or 2).
class MouseLook : public Component {
public:
    float myMouseSensivity = 0;  // degrees per screen pixel per second, set by the touch controls
    Ref<GameObject> playerBody;  // turned for yaw
    Vec2 RotateAxis;             // pixels dragged this frame (x right, y up), set every frame

    float pitch() const { return xRotation; }
    float sensitivity() const { return mouseSensivity; }

    static constexpr float kLevelPitch = 90;  // degrees: the pitch at enable, looking level

protected:
    void start() override;
    void onEnable() override;
    void update() override;
    void hashState(StateHasher& h) const override;

private:
    float mouseSensivity = 0;
    float xRotation = kLevelPitch;  // degrees, in [0, 180]
};

}  // namespace horde
