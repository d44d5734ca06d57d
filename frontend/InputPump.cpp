// SDL events to the engine's input queue, with desktop and pad bindings pressing on-screen widgets.
#include "frontend/InputPump.h"

#include <algorithm>
#include <cmath>

#include "frontend/Gyro.h"
#include "frontend/Sdl.h"
#include "frontend/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/ControlSettings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace horde::frontend {

namespace {

enum Action { kFire, kAim, kReload, kInspect, kJump, kPause, kActions };
static_assert(InputPump::kVirtualFinger == Input::kFirstVirtualPointer);
constexpr int kJoystickFinger = InputPump::kVirtualFinger;
int fingerOf(Action a) { return InputPump::kVirtualFinger + 1 + a; }

GameObject* firstActive(World& w, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (GameObject* o = w.find(n)) return o;
    return nullptr;
}

// A pad stick or trigger from -1 to 1.
float padRaw(SDL_GameController* pad, SDL_GameControllerAxis a) {
    return std::clamp(SDL_GameControllerGetAxis(pad, a) / 32767.0f, -1.0f, 1.0f);
}
// The same with a dead zone around rest (the walking stick and the triggers).
float padAxis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    float v = padRaw(pad, a);
    return std::fabs(v) < 0.15f ? 0.0f : v;
}

// What one pump works with: the world it feeds, whether the game is paused, the look field
// found as it began, whether the level is in play (the look field there, not paused, no panel
// over it), and what it reports back.
struct Pass {
    World& world;
    Input& in;
    bool paused;
    GameObject* field;
    bool playing;
    PumpResult& result;
    bool& desktop;  // the pump's desktopControls()
};

// The look stick's response (see KeyBindings): a raw stick position (each axis -1 to 1) to a
// deflection of length 0 to 1 in the same direction, zero up to the rim of the dead zone and
// rising from there without a step.
Vec2 lookStickResponse(Vec2 raw, float deadZone, float exponent) {
    deadZone = std::clamp(deadZone, 0.0f, 0.95f);
    const float m = raw.magnitude();
    if (!(m > deadZone) || !std::isfinite(m)) return {0, 0};
    const float t = std::min(1.0f, (m - deadZone) / (1 - deadZone));
    return raw * (std::pow(t, std::max(exponent, 0.1f)) / m);
}

}  // namespace

std::vector<std::string> KeyBindings::touchControls() const {
    std::vector<std::string> all;
    for (const auto* list : {&fire, &aim, &reload, &inspect, &jump, &lookField, &pauseControl})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

struct InputPump::Impl {
    Window& window;
    KeyBindings keys;
    std::map<SDL_FingerID, int> fingers;
    bool held[SDL_NUM_SCANCODES] = {};
    // Widget presses by the keyboard, mouse buttons or pad: where each virtual finger went down.
    bool actionDown[kActions] = {};
    Vec2 actionAt[kActions];
    bool joystickHeld = false;
    Vec2 joystickAt;
    bool mouseDown = false;  // pointer -1 held as a plain pointer (menus, widgets)
    // The player looks with the mouse: set by the click that captured it, ended by a touch.
    // While set, the mouse is captured whenever the level is in play.
    bool mouseLooks = false;
    SDL_GameController* pad = nullptr;
    bool padFire = false, padAim = false;
    Gyro gyro;

    explicit Impl(Window& w, KeyBindings k) : window(w), keys(std::move(k)) {}

    Input& input(World& w) { return w.service<Input>(); }

    // Window points (top-left origin) to picture pixels (bottom-left origin).
    Vec2 fromWindow(float x, float y) const {
        float k = window.pixelRatio();
        PictureArea a = window.pictureArea();
        return {x * k - a.x, (window.drawableHeight() - y * k) - a.y};
    }
    Vec2 fromTouch(float nx, float ny) const {
        PictureArea a = window.pictureArea();
        return {nx * window.drawableWidth() - a.x, (1 - ny) * window.drawableHeight() - a.y};
    }
    int fingerId(SDL_FingerID f, bool create) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        if (!create) return -1000;
        int id = 0;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& [k, v] : fingers) taken |= v == id;
            if (!taken) break;
        }
        fingers[f] = id;
        return id;
    }

    void press(World& w, Action a, bool down) {
        Input& in = input(w);
        if (down && !actionDown[a]) {
            const std::vector<std::string>* lists[kActions] = {
                &keys.fire, &keys.aim, &keys.reload, &keys.inspect, &keys.jump, &keys.pause};
            GameObject* o = firstActive(w, *lists[a]);
            if (!o) {
                if (a == kJump) in.pushButton("Jump", true);
                return;
            }
            actionAt[a] = RectTransform::screenRectOf(*o).center();
            in.pushPointerDown(fingerOf(a), actionAt[a]);
            actionDown[a] = true;
        } else if (!down) {
            if (actionDown[a])
                in.pushPointerUp(fingerOf(a), actionAt[a]);
            else if (a == kJump)
                in.pushButton("Jump", false);
            actionDown[a] = false;
        }
    }

    // Captures the mouse while the level is in play and the player looks with it; frees it
    // (and lets go of the buttons it held) when a panel, the pause or a scene without a look
    // field comes.
    void followPlay(Pass& s) {
        if (!s.playing || !mouseLooks) {
            if (window.mouseCaptured()) freeMouse(s.world);
        } else if (!window.mouseCaptured()) {
            window.setMouseCaptured(true);
        }
    }
    void freeMouse(World& w) {
        window.setMouseCaptured(false);
        press(w, kFire, false);
        press(w, kAim, false);
    }

    void driveJoystick(World& w) {
        Vec2 dir{0, 0};
        auto k = [&](SDL_Scancode a, SDL_Scancode b) { return held[a] || held[b] ? 1.0f : 0.0f; };
        dir.x = k(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - k(SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
        dir.y = k(SDL_SCANCODE_W, SDL_SCANCODE_UP) - k(SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
        if (pad) {
            dir.x += padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
            dir.y -= padAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        }
        Joystick* j = w.findObjectOfType<Joystick>();
        if (j && !j->enabled()) j = nullptr;
        Input& in = input(w);
        if (!j || dir.magnitude() < 1e-3f) {
            if (joystickHeld) in.pushPointerUp(kJoystickFinger, joystickAt);
            joystickHeld = false;
            return;
        }
        if (dir.magnitude() > 1) dir = dir.normalized();
        Rect r = RectTransform::screenRectOf(j->gameObject());
        float radius = std::min(r.width, r.height) * 0.5f * j->handleRange;
        Vec2 at = r.center() + dir * radius;
        if (!joystickHeld) {
            in.pushPointerDown(kJoystickFinger, r.center());
            joystickHeld = true;
            joystickAt = r.center();
        }
        if (!(at == joystickAt)) {
            in.pushPointerMove(kJoystickFinger, at);
            joystickAt = at;
        }
    }

    // --- one handler per kind of SDL event ---------------------------------------------------

    void event(Pass& s, const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                s.result.quit = true;
                break;
            case SDL_WINDOWEVENT:
                windowEvent(s, e.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                s.result.focusLost = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                s.result.focusGained = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(s, e.key);
                break;
            case SDL_MOUSEMOTION:
                mouseMotion(s, e.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                mouseButton(s, e.button);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(s, e.tfinger);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                padDevice(e.cdevice);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                padButton(s, e.cbutton);
                break;
            default:
                break;
        }
    }

    static void windowEvent(Pass& s, const SDL_WindowEvent& w) {
        if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) s.result.focusLost = true;
        if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.result.focusGained = true;
        if (w.event == SDL_WINDOWEVENT_MINIMIZED) s.result.focusLost = true;
        // A browser tab put behind another (or a phone's screen locked) hides the window; it
        // comes back shown.
        if (w.event == SDL_WINDOWEVENT_HIDDEN) s.result.focusLost = true;
        if (w.event == SDL_WINDOWEVENT_SHOWN) s.result.focusGained = true;
    }

    // The run loop's keys work while paused; the game's keys only while playing.
    void key(Pass& s, const SDL_KeyboardEvent& k) {
        bool down = k.type == SDL_KEYDOWN;
        SDL_Scancode sc = k.keysym.scancode;
        if (down && k.repeat) return;
        if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_P) {
            pauseKey(s, down);
            return;
        }
        if (down &&
            (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT))))
            s.result.fullscreenToggle = true;
        if (down && sc == SDL_SCANCODE_F3) s.result.overlayToggle = true;
        if (s.paused || sc < 0 || sc >= SDL_NUM_SCANCODES) return;
        held[sc] = down;
        switch (sc) {
            case SDL_SCANCODE_W:
            case SDL_SCANCODE_A:
            case SDL_SCANCODE_S:
            case SDL_SCANCODE_D:
                s.desktop = true;
                break;
            case SDL_SCANCODE_E:
                press(s.world, kFire, down), s.desktop = true;
                break;
            case SDL_SCANCODE_R:
                press(s.world, kReload, down), s.desktop = true;
                break;
            case SDL_SCANCODE_F:
                press(s.world, kInspect, down), s.desktop = true;
                break;
            case SDL_SCANCODE_SPACE:
                press(s.world, kJump, down), s.desktop = true;
                break;
            case SDL_SCANCODE_G:
                s.in.pushButton("G", down);
                break;
            case SDL_SCANCODE_Q:
                s.in.pushButton("Q", down);
                break;
            default:
                break;
        }
    }

    // The scene's pause control when it has one (and the window is not paused itself), else the
    // window's own pause.
    void pauseKey(Pass& s, bool down) {
        if (!s.paused && (actionDown[kPause] || firstActive(s.world, keys.pause))) {
            press(s.world, kPause, down);
            s.desktop = true;
        } else if (down) {
            s.result.pauseToggle = true;
        }
    }

    // A tap on the display options of a level's pause panel goes to the window.
    bool displayTap(Pass& s, Vec2 at) {
        GameObject* box = firstActive(s.world, keys.displayOptions);
        if (!box || !RectTransform::screenRectOf(*box).contains(at)) return false;
        s.result.displayTap = true;
        s.result.displayTapAt = at;
        return true;
    }

    // A captured mouse looks by its raw counts (no pixel ratio: counts are the mouse's, not
    // the screen's); a free one points.
    void mouseMotion(Pass& s, const SDL_MouseMotionEvent& m) {
        if (m.which == SDL_TOUCH_MOUSEID || s.paused) return;
        if (window.mouseCaptured()) {
            const float k = keys.mouseLookScale;
            s.in.pushLookMotion({float(m.xrel) * k, -float(m.yrel) * k});
            s.desktop = true;
        } else {
            Vec2 at = fromWindow(float(m.x), float(m.y));
            if (mouseDown)
                s.in.pushPointerMove(kMousePointer, at);
            else
                s.in.pushMouseMove(at);
        }
    }

    // A captured mouse fires the weapon in hand and aims; a free one's left button is pointer
    // -1, and its right button aims while the level is in play.
    void mouseButton(Pass& s, const SDL_MouseButtonEvent& b) {
        if (b.which == SDL_TOUCH_MOUSEID) return;
        bool down = b.type == SDL_MOUSEBUTTONDOWN;
        Vec2 at = fromWindow(float(b.x), float(b.y));
        if (s.paused) {
            if (down) s.result.pausedTap = true, s.result.pausedTapAt = at;
            return;
        }
        if (window.mouseCaptured()) {
            if (b.button == SDL_BUTTON_LEFT) press(s.world, kFire, down);
            if (b.button == SDL_BUTTON_RIGHT) press(s.world, kAim, down);
            s.desktop = true;
            return;
        }
        if (b.button == SDL_BUTTON_RIGHT && (s.playing || !down)) {
            press(s.world, kAim, down);
            return;
        }
        if (b.button != SDL_BUTTON_LEFT) return;
        if (down && displayTap(s, at)) return;
        if (down) {
            // In play, a click on the look field or on open ground (no control there) takes
            // the mouse for looking; it stays the look until a touch, and is freed meanwhile
            // only while a panel or the pause shows.
            auto* es = s.world.findService<EventSystem>();
            GameObject* target = es ? es->pointerTargetAt(at) : nullptr;
            if (s.playing && (target == s.field || !target)) {
                mouseLooks = true;
                window.setMouseCaptured(true);
                s.desktop = true;
                return;
            }
            s.in.pushPointerDown(kMousePointer, at);
            mouseDown = true;
        } else if (mouseDown) {
            s.in.pushPointerUp(kMousePointer, at);
            mouseDown = false;
        }
    }

    void finger(Pass& s, const SDL_TouchFingerEvent& f) {
        Vec2 at = fromTouch(f.x, f.y);
        if (s.paused) {
            if (f.type == SDL_FINGERDOWN) s.result.pausedTap = true, s.result.pausedTapAt = at;
            s.desktop = false;
            return;
        }
        if (f.type == SDL_FINGERDOWN) {
            s.desktop = false;
            if (displayTap(s, at)) return;
            // A touch ends mouse look: the finger takes the look field.
            mouseLooks = false;
            if (window.mouseCaptured()) freeMouse(s.world);
            s.in.pushPointerDown(fingerId(f.fingerId, true), at);
        } else if (f.type == SDL_FINGERMOTION) {
            int id = fingerId(f.fingerId, false);
            if (id >= 0) s.in.pushPointerMove(id, at);
        } else {
            int id = fingerId(f.fingerId, false);
            if (id >= 0) s.in.pushPointerUp(id, at);
            fingers.erase(f.fingerId);
        }
    }

    // The first pad plugged in is the one used, until it is unplugged.
    void padDevice(const SDL_ControllerDeviceEvent& d) {
        if (d.type == SDL_CONTROLLERDEVICEADDED) {
            if (!pad) pad = SDL_GameControllerOpen(d.which);
        } else if (pad && SDL_GameControllerFromInstanceID(d.which) == pad) {
            gyro.padClosing();
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }

    void padButton(Pass& s, const SDL_ControllerButtonEvent& b) {
        bool down = b.type == SDL_CONTROLLERBUTTONDOWN;
        if (b.button == SDL_CONTROLLER_BUTTON_START) {
            pauseKey(s, down);
            return;
        }
        if (s.paused) {
            if (down && b.button == SDL_CONTROLLER_BUTTON_A) s.result.resumeTap = true;
            return;
        }
        s.desktop = true;
        switch (b.button) {
            case SDL_CONTROLLER_BUTTON_A:
                press(s.world, kJump, down);
                break;
            case SDL_CONTROLLER_BUTTON_X:
                press(s.world, kReload, down);
                break;
            case SDL_CONTROLLER_BUTTON_Y:
                press(s.world, kInspect, down);
                break;
            case SDL_CONTROLLER_BUTTON_B:
                press(s.world, kAim, down);
                break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                s.in.pushButton("Q", down);
                break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                s.in.pushButton("G", down);
                break;
            default:
                break;
        }
    }

    // The pad's triggers fire the weapon in hand and aim, its right stick looks by raw look
    // motion, so much a second of the frame (polled once a frame, not evented).
    void padSticks(Pass& s, double frameSeconds) {
        if (!pad) return;
        bool fire = padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        bool aim = padAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        if (fire != padFire) press(s.world, kFire, fire), padFire = fire, s.desktop = true;
        if (aim != padAim) press(s.world, kAim, aim), padAim = aim, s.desktop = true;
        Vec2 stick = lookStickResponse(
            {padRaw(pad, SDL_CONTROLLER_AXIS_RIGHTX), -padRaw(pad, SDL_CONTROLLER_AXIS_RIGHTY)},
            keys.padLookDeadZone, keys.padLookExponent);
        if (stick.magnitude() > 0 && s.playing) {
            s.in.pushLookMotion(stick * (keys.padLookCountsPerSecond * float(frameSeconds)),
                                LookSource::Stick);
            s.desktop = true;
        }
    }
};

InputPump::InputPump(Window& window, KeyBindings bindings)
    : impl_(std::make_unique<Impl>(window, std::move(bindings))) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
}

InputPump::~InputPump() {
    impl_->gyro.take(false, nullptr, 0);  // lets go of every sensor while the pad is open
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputPump::releaseAll(World& world) {
    Impl& p = *impl_;
    Input& in = world.service<Input>();
    for (int a = 0; a < kActions; ++a)
        if (p.actionDown[a]) in.pushPointerUp(fingerOf(Action(a)), p.actionAt[a]);
    std::fill(std::begin(p.actionDown), std::end(p.actionDown), false);
    if (p.joystickHeld) in.pushPointerUp(kJoystickFinger, p.joystickAt);
    p.joystickHeld = false;
    p.mouseDown = false;
    p.fingers.clear();
    std::fill(std::begin(p.held), std::end(p.held), false);
    p.padFire = p.padAim = false;
    in.releaseAll();
    if (p.window.mouseCaptured()) p.window.setMouseCaptured(false);
}

PumpResult InputPump::pump(World& world, bool paused, double frameSeconds) {
    Impl& p = *impl_;
    PumpResult r;
    GameObject* field = firstActive(world, p.keys.lookField);
    const bool playing = field && !paused && !firstActive(world, p.keys.panels);
    Pass s{world, world.service<Input>(), paused, field, playing, r, desktop_};
    p.followPlay(s);
    SDL_Event e;
    while (SDL_PollEvent(&e)) p.event(s, e);
    if (paused) return r;
    p.padSticks(s, frameSeconds);
    p.driveJoystick(world);
    // Gyro aim, only while the level is in play and the player wants it.
    const bool gyro = playing && world.service<ControlSettings>().flag("controls.gyro");
    const Vec2 turn = p.gyro.take(gyro, p.pad, frameSeconds);
    if (turn.x != 0 || turn.y != 0) s.in.pushGyro(turn);
    return r;
}

}  // namespace horde::frontend
