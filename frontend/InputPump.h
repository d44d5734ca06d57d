// Window input into the engine: touches, the mouse, the keyboard and game pads as pointer events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace horde {
class World;
}

namespace horde::frontend {

class Window;

// Desktop bindings drive the same on-screen controls a finger would: each entry lists the names
// of the widgets (objects with a rectangle) a key presses, the first one active in the scene
// taking it, so that the rules of the touch controls hold unchanged. The joystick is found by
// its component; the look field by name.
struct KeyBindings {
    std::vector<std::string> fire{"FireButton", "HandgunFireButton", "PistolFireButton"};
    std::vector<std::string> aim{"AimButton"};
    std::vector<std::string> reload{"ReloadButton"};
    std::vector<std::string> inspect{"InspectButton", "SpectateButton"};
    std::vector<std::string> jump{"JumpButton"};
    std::vector<std::string> lookField{"TouchField", "LookField"};
    float mouseLookScale = 1;  // screen pixels of look drag per pixel of mouse motion
    float padLookSpeed = 900;  // screen pixels per second at full right-stick deflection
    // Every widget name above: the on-screen controls that hide while the bindings are used.
    std::vector<std::string> touchControls() const;
};

// What the run loop has to act on after a pump.
struct PumpResult {
    bool quit = false;
    bool pauseToggle = false;   // Esc, or a pad's Start
    bool resumeTap = false;     // a pad's A while paused
    bool pausedTap = false;     // a click or tap while paused, at pausedTapAt (picture pixels)
    Vec2 pausedTapAt;
    bool focusLost = false;
    bool focusGained = false;
    bool fullscreenToggle = false;  // F11, or Alt+Enter
    bool overlayToggle = false;     // F3: the frame-time overlay
};

// Pointer ids: fingers 0, 1, ... in the order they touch (SDL's finger ids are mapped to the
// lowest free number, as a phone numbers them); the mouse is -1. Keys and pads press widgets with
// virtual fingers from kVirtualFinger up, which never reach the touch list's low indices.
class InputPump {
public:
    static constexpr int kVirtualFinger = 40;
    InputPump(Window& window, KeyBindings bindings = {});
    ~InputPump();

    // Reads every pending SDL event and queues this frame's input in the world's Input service
    // (call before World::step). While paused only window events, Esc and taps are looked at.
    PumpResult pump(World& world, bool paused, double frameSeconds);
    // Ends every press the pump holds (focus loss, pause), queueing the ups.
    void releaseAll(World& world);
    // A keyboard, mouse look or pad was used since the last touch: on-screen controls may hide.
    bool desktopControls() const { return desktop_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool desktop_ = false;
};

}  // namespace horde::frontend
