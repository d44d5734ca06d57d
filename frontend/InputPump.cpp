// SDL events to the engine's input queue, with desktop and pad bindings pressing on-screen widgets.
#include "frontend/InputPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace horde::frontend {

namespace {

enum Action { kFire, kAim, kReload, kInspect, kJump, kActions };
constexpr int kJoystickFinger = InputPump::kVirtualFinger;
int fingerOf(Action a) { return InputPump::kVirtualFinger + 1 + a; }

GameObject* firstActive(World& w, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (GameObject* o = w.find(n)) return o;
    return nullptr;
}

}  // namespace

std::vector<std::string> KeyBindings::touchControls() const {
    std::vector<std::string> all;
    for (const auto* list : {&fire, &aim, &reload, &inspect, &jump, &lookField})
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
    bool lookHeld = false;   // pointer -1 held on the look field (captured mouse or pad)
    Vec2 lookAt;
    SDL_GameController* pad = nullptr;
    bool padFire = false, padAim = false;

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
            const std::vector<std::string>* lists[kActions] = {&keys.fire, &keys.aim, &keys.reload,
                                                              &keys.inspect, &keys.jump};
            GameObject* o = firstActive(w, *lists[a]);
            if (!o) {
                if (a == kJump) in.pushButton("Jump", true);
                return;
            }
            actionAt[a] = RectTransform::screenRectOf(*o).center();
            in.pushPointerDown(fingerOf(a), actionAt[a]);
            actionDown[a] = true;
        } else if (!down) {
            if (actionDown[a]) in.pushPointerUp(fingerOf(a), actionAt[a]);
            else if (a == kJump) in.pushButton("Jump", false);
            actionDown[a] = false;
        }
    }

    void releaseLook(World& w) {
        if (lookHeld) input(w).pushPointerUp(kMousePointer, lookAt);
        lookHeld = false;
    }
    // Moves the held look pointer; near the field's rim it is lifted and put down at the centre
    // again (a finger that runs out of room would do the same), so that motion never stops.
    void look(World& w, Vec2 delta) {
        GameObject* field = firstActive(w, keys.lookField);
        if (!field || mouseDown) return;
        Rect r = RectTransform::screenRectOf(*field);
        Input& in = input(w);
        if (!lookHeld) {
            lookAt = r.center();
            in.pushPointerDown(kMousePointer, lookAt);
            lookHeld = true;
        }
        lookAt = lookAt + delta;
        in.pushPointerMove(kMousePointer, lookAt);
        Rect inner{r.x + r.width * 0.1f, r.y + r.height * 0.1f, r.width * 0.8f, r.height * 0.8f};
        if (!inner.contains(lookAt)) {
            in.pushPointerUp(kMousePointer, lookAt);
            lookAt = r.center();
            in.pushPointerDown(kMousePointer, lookAt);
        }
    }

    void driveJoystick(World& w) {
        Vec2 dir{0, 0};
        auto k = [&](SDL_Scancode a, SDL_Scancode b) { return held[a] || held[b] ? 1.0f : 0.0f; };
        dir.x = k(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - k(SDL_SCANCODE_A, SDL_SCANCODE_LEFT);
        dir.y = k(SDL_SCANCODE_W, SDL_SCANCODE_UP) - k(SDL_SCANCODE_S, SDL_SCANCODE_DOWN);
        if (pad) {
            auto axis = [&](SDL_GameControllerAxis a) {
                float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
                return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
            };
            dir.x += axis(SDL_CONTROLLER_AXIS_LEFTX);
            dir.y -= axis(SDL_CONTROLLER_AXIS_LEFTY);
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
};

InputPump::InputPump(Window& window, KeyBindings bindings)
    : impl_(std::make_unique<Impl>(window, std::move(bindings))) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
}

InputPump::~InputPump() {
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
    p.releaseLook(world);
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
    Input& in = world.service<Input>();
    GameObject* field = firstActive(world, p.keys.lookField);
    if (p.window.mouseCaptured() && (!field || paused)) {
        p.window.setMouseCaptured(false);
        p.releaseLook(world);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: r.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) r.focusLost = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) r.focusGained = true;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) r.focusLost = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND: r.focusLost = true; break;
            case SDL_APP_DIDENTERFOREGROUND: r.focusGained = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Scancode sc = e.key.keysym.scancode;
                if (down && e.key.repeat) break;
                if (down && sc == SDL_SCANCODE_ESCAPE) r.pauseToggle = true;
                if (down && (sc == SDL_SCANCODE_F11 ||
                             (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    r.fullscreenToggle = true;
                if (down && sc == SDL_SCANCODE_F3) r.overlayToggle = true;
                if (paused || sc < 0 || sc >= SDL_NUM_SCANCODES) break;
                p.held[sc] = down;
                switch (sc) {
                    case SDL_SCANCODE_W: case SDL_SCANCODE_A: case SDL_SCANCODE_S:
                    case SDL_SCANCODE_D: desktop_ = true; break;
                    case SDL_SCANCODE_R: p.press(world, kReload, down), desktop_ = true; break;
                    case SDL_SCANCODE_F: p.press(world, kInspect, down), desktop_ = true; break;
                    case SDL_SCANCODE_SPACE: p.press(world, kJump, down), desktop_ = true; break;
                    case SDL_SCANCODE_G: in.pushButton("G", down); break;
                    case SDL_SCANCODE_Q: in.pushButton("Q", down); break;
                    default: break;
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID || paused) break;
                if (p.window.mouseCaptured()) {
                    float k = p.window.pixelRatio() * p.keys.mouseLookScale;
                    p.look(world, {e.motion.xrel * k, -e.motion.yrel * k});
                    desktop_ = true;
                } else {
                    Vec2 at = p.fromWindow(float(e.motion.x), float(e.motion.y));
                    if (p.mouseDown) in.pushPointerMove(kMousePointer, at);
                    else in.pushMouseMove(at);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Vec2 at = p.fromWindow(float(e.button.x), float(e.button.y));
                if (paused) {
                    if (down) r.pausedTap = true, r.pausedTapAt = at;
                    break;
                }
                if (p.window.mouseCaptured()) {
                    if (e.button.button == SDL_BUTTON_LEFT) p.press(world, kFire, down);
                    if (e.button.button == SDL_BUTTON_RIGHT) p.press(world, kAim, down);
                    break;
                }
                if (e.button.button != SDL_BUTTON_LEFT) break;
                if (down) {
                    // A click on the look field takes the mouse for looking (Esc frees it).
                    auto* es = world.findService<EventSystem>();
                    GameObject* target = es ? es->pointerTargetAt(at) : nullptr;
                    if (field && target == field) {
                        p.window.setMouseCaptured(true);
                        desktop_ = true;
                        break;
                    }
                    in.pushPointerDown(kMousePointer, at);
                    p.mouseDown = true;
                } else if (p.mouseDown) {
                    in.pushPointerUp(kMousePointer, at);
                    p.mouseDown = false;
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 at = p.fromTouch(e.tfinger.x, e.tfinger.y);
                if (paused) {
                    if (e.type == SDL_FINGERDOWN) r.pausedTap = true, r.pausedTapAt = at;
                    desktop_ = false;
                    break;
                }
                if (e.type == SDL_FINGERDOWN) {
                    desktop_ = false;
                    in.pushPointerDown(p.fingerId(e.tfinger.fingerId, true), at);
                } else if (e.type == SDL_FINGERMOTION) {
                    int id = p.fingerId(e.tfinger.fingerId, false);
                    if (id >= 0) in.pushPointerMove(id, at);
                } else {
                    int id = p.fingerId(e.tfinger.fingerId, false);
                    if (id >= 0) in.pushPointerUp(id, at);
                    p.fingers.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!p.pad) p.pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (p.pad && SDL_GameControllerFromInstanceID(e.cdevice.which) == p.pad) {
                    SDL_GameControllerClose(p.pad);
                    p.pad = nullptr;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) r.pauseToggle = true;
                if (paused) {
                    if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_A) r.resumeTap = true;
                    break;
                }
                desktop_ = true;
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A: p.press(world, kJump, down); break;
                    case SDL_CONTROLLER_BUTTON_X: p.press(world, kReload, down); break;
                    case SDL_CONTROLLER_BUTTON_Y: p.press(world, kInspect, down); break;
                    case SDL_CONTROLLER_BUTTON_B: p.press(world, kAim, down); break;
                    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: in.pushButton("Q", down); break;
                    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: in.pushButton("G", down); break;
                    default: break;
                }
                break;
            }
            default: break;
        }
    }
    if (paused) return r;
    if (p.pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(p.pad, a) / 32767.0f;
            return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        };
        bool fire = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        bool aim = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        if (fire != p.padFire) p.press(world, kFire, fire), p.padFire = fire, desktop_ = true;
        if (aim != p.padAim) p.press(world, kAim, aim), p.padAim = aim, desktop_ = true;
        Vec2 look{axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)};
        float speed = p.keys.padLookSpeed * static_cast<float>(frameSeconds);
        if (look.magnitude() > 0) {
            p.look(world, look * speed);
            desktop_ = true;
        } else if (p.lookHeld && !p.window.mouseCaptured()) {
            p.releaseLook(world);
        }
    }
    p.driveJoystick(world);
    return r;
}

}  // namespace horde::frontend
