// Gyro aim's input: a pad's or the device's gyro through SDL's sensors, or in the browser the
// page's device orientation events.
#pragma once

#include <memory>

#include "platform/core/Math.h"

struct _SDL_GameController;

namespace horde::frontend {

// Turns of the device since the last take(), in degrees: x about its up axis (to the right), y
// about its side axis (upwards). Nothing is opened or listened to until the player wants gyro
// aim, and everything is let go when they stop: on the desktop the first gyro of the pad in use
// (SDL_GameControllerSetSensorEnabled) or else of the device (SDL's sensor list), sampled once a
// frame; in the browser the page's `deviceorientation` events, after asking the browser's
// permission inside the next tap where it wants one (DeviceOrientationEvent.requestPermission).
// Without a gyro the answer is (0, 0) and nothing is said.
class Gyro {
public:
    Gyro();
    ~Gyro();
    Vec2 take(bool wanted, _SDL_GameController* pad, double frameSeconds);
    // Call before the pad given to take() is closed: its gyro is let go.
    void padClosing();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::frontend
