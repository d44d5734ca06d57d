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
// taking it, so that the rules of the touch controls hold unchanged. The scene shows only the
// fire control of the weapon in hand, so the fire entry reaches the handgun fire button with a
// pistol and the fire button with any other weapon. The joystick is found by its component; the
// look field by name. Mouse and pad look do not press the look field: they are fed to the
// engine as raw look motion (Input::pushLookMotion), which the game turns by at any frame rate.
struct KeyBindings {
    std::vector<std::string> fire{"FireButton", "HandgunFireButton", "PistolFireButton"};
    std::vector<std::string> aim{"AimButton"};
    std::vector<std::string> reload{"ReloadButton"};
    std::vector<std::string> inspect{"InspectButton", "SpectateButton"};
    std::vector<std::string> jump{"JumpButton"};
    std::vector<std::string> lookField{"TouchField", "LookField"};
    // What Esc, P and a pad's Start press: the first of these that is active (the open pause
    // panel's resume, the leave confirmation's way back, the HUD's pause control). With none
    // active (the main menu) they pause the window itself, with its own overlay.
    std::vector<std::string> pause{"LayoutDoneButton", "ResumeButton", "QuitCancelButton",
                                   "PauseButton"};
    std::vector<std::string> pauseControl{"PauseButton"};  // the touch control among them
    // A level's own pause panels: while one shows, the window draws no pause overlay of its own.
    std::vector<std::string> pausePanels{"PausePanel", "QuitConfirmPanel"};
    // The place a level's pause panel leaves for the display options: the window lists them
    // there, and a tap in it changes them instead of reaching the game.
    std::vector<std::string> displayOptions{"DisplayOptions"};
    // Displays over play (the win, death and notification panels, and the pause panels): while
    // one is active the mouse is free, so that a click reaches its buttons; once none is and the
    // look field is back, a mouse that was looking is captured again.
    std::vector<std::string> panels{"WinPanel",          "WinPanelPanel", "DiePanel",
                                    "NotificationPanel", "PausePanel",    "QuitConfirmPanel",
                                    "LayoutEditorPanel"};
    float mouseLookScale = 1;  // look counts per count of captured mouse motion
    // The pad's right stick: a round dead zone (a share of the travel), the travel beyond it
    // rescaled to 0..1 and raised to padLookExponent (fine aim near the centre), then
    // padLookCountsPerSecond look counts a second at full deflection: 180 degrees a second at
    // the first-run sensitivity 2.
    float padLookDeadZone = 0.15f;
    float padLookExponent = 2;
    float padLookCountsPerSecond = 2000;
    // The on-screen controls that hide while the bindings are used: every widget name above
    // but the panels, the pause panels' buttons and the display options.
    std::vector<std::string> touchControls() const;
};

// What the run loop has to act on after a pump.
struct PumpResult {
    bool quit = false;
    bool pauseToggle = false;  // Esc, P or a pad's Start with no pause control in the scene
    bool resumeTap = false;    // a pad's A while paused
    bool pausedTap = false;    // a click or tap while paused, at pausedTapAt (picture pixels)
    Vec2 pausedTapAt;
    bool displayTap = false;  // a click or tap on the level pause panel's display options
    Vec2 displayTapAt;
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
    // Ends every press the pump holds (focus loss, pause), queueing the ups, and frees the
    // mouse; a mouse that was looking is captured again by the first pump back in play.
    void releaseAll(World& world);
    // A keyboard, mouse look or pad was used since the last touch: on-screen controls may hide.
    bool desktopControls() const { return desktop_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool desktop_ = false;
};

}  // namespace horde::frontend
