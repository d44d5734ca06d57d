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
// `playerBody` turns about its own up axis. Turn = (pixels dragged x kDegreesPerPixel + counts
// of raw look motion x kDegreesPerCount) x sensitivity, at half sensitivity while a rifle aims
// (Gun::scopeSensivityInt 1 or 2): the same drag or mouse move turns the same angle at any
// frame rate. The raw motion is the frame's Input::lookMotion() (a captured mouse, a pad's
// look stick); it never passes through the look field. Nothing turns while the game clock is
// stopped.
//
// The player's control settings (ControlSettings) shape it: aim_sensitivity is the share of the
// sensitivity while a rifle aims (50 %: the half it always was); response_curve bends the drag
// (below); aim_slowdown takes its share off the drag's and the stick's turn while the view's ray
// passes near a zombie's body (aim::nearZombieBody, within kAssistRange), unless a mouse looked
// last; with gyro on, the device's turn (Input::gyroMotion, degrees) turns the view by
// gyro_sensitivity degrees a degree, whatever the look sensitivity or aim.
class MouseLook : public Component {
public:
    // Degrees a 60-pixel drag turns (the turn a 60 fps frame gave when the turn still scaled
    // with the frame time), set by the touch controls.
    float myMouseSensivity = 0;
    Ref<GameObject> playerBody{"playerBody"};  // turned for yaw
    Vec2 RotateAxis;  // pixels dragged this frame (x right, y up), set every frame

    float pitch() const { return xRotation; }
    float sensitivity() const { return mouseSensivity; }

    static constexpr float kLevelPitch = 90;  // degrees: the pitch at enable, looking level
    // Degrees per pixel dragged at a sensitivity of 1: the length of a 60 fps frame, so the
    // feel at 60 fps is what it was when the turn scaled with the frame time.
    static constexpr float kDegreesPerPixel = static_cast<float>(1.0 / 60);
    // Degrees per count of raw look motion at a sensitivity of 1: the first-run sensitivity 2
    // turns 90 degrees for a 1,000-count mouse move (2.5 inches of a 400-count-per-inch mouse),
    // about what desktop shooters start at.
    static constexpr float kDegreesPerCount = 0.045f;
    // The drag speed (pixels a second) that turns the same with any response curve.
    static constexpr float kCurveSpeed = 600;
    static constexpr float kAssistRange = 60;  // metres the slowdown looks for a zombie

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
