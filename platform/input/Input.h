// This frame's input: pointer events, the touch list, the mouse position and named buttons.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace horde {

// Pointer ids: a finger's id (0 and up) for a touch, kMousePointer for the mouse.
inline constexpr int kMousePointer = -1;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up };

// What looked last: a finger on the screen, a captured mouse, or a pad's look stick. The aim
// assists follow it (the slowdown helps a thumb or a stick, never a mouse).
enum class LookSource { Touch, Mouse, Stick };

struct PointerEvent {
    int pointerId = kMousePointer;
    Vec2 position;  // screen pixels, origin bottom-left
    PointerAction action = PointerAction::Down;
};

// Two sides. The frontend, the autopilot or a scenario script *feeds* it between frames (the
// push* calls queue events); at frame step 2 the queue becomes this frame's input, which game
// code *reads* for the rest of the frame. Everything fed before World::step() is seen in that
// step, in the order fed; a press and a release fed for the same frame both count.
//
// Pointers with an id of 0 or more are touches and make up the touch list; the mouse pointer
// (kMousePointer; any negative id is taken as it) moves the mouse position. Either kind reaches
// the UI event system. A second down for a pointer already held, and a move or up for one not
// held, are dropped.
class Input : public Service {
public:
    static constexpr int kPhase = -100;  // before the UI event system, which reads the events
    explicit Input(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    // --- feeding (between frames) ------------------------------------------------------
    void pushPointerDown(int pointerId, Vec2 position);
    void pushPointerMove(int pointerId, Vec2 position);
    void pushPointerUp(int pointerId, Vec2 position);
    // The mouse moved without a button held (hover); moves the mouse position only.
    void pushMouseMove(Vec2 position);
    // A named button ("G", "Q", "Jump", ...) went down or up.
    void pushButton(std::string_view name, bool down);
    // Raw look motion, in counts of a captured mouse (x right, y up): what a relative mouse or a
    // pad's look stick gives, apart from any pointer. Everything fed before a frame adds up.
    void pushLookMotion(Vec2 counts, LookSource from = LookSource::Mouse);
    // The device turned (a gyro): degrees about its up axis (x, to the right) and its side axis
    // (y, upwards) since the last frame. Everything fed before a frame adds up; a value that is
    // not finite is dropped.
    void pushGyro(Vec2 degrees);
    // Ends every held pointer and button (the window lost focus): ups are queued for them.
    void releaseAll();

    // What has been fed since the last frame, in the order fed: what the next frame delivers.
    // Feeding a copy of it again, before another frame, gives that frame the same input (the
    // replay recorder keeps it frame by frame; the replay player feeds it back).
    struct Fed {
        struct Pointer {
            PointerEvent event;
            bool hover = false;  // a mouse move without a held button (pushMouseMove)
        };
        std::vector<Pointer> pointers;
        std::vector<std::pair<std::string, bool>> buttons;  // name, down
        Vec2 look;                                          // summed look motion, counts
    };
    Fed queued() const;
    void feed(const Fed& fed);
    // Drops what has been fed since the last frame (a replay shown in a window plays only its
    // own input, not the window's).
    void clearQueued() {
        queued_.clear();
        queuedButtons_.clear();
        queuedLook_ = {};
    }

    // --- reading (during a frame) ------------------------------------------------------
    // Touches held this frame in the order they began; one that ended this frame is still
    // listed with phase Ended and is gone next frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Vec2 mousePosition() const { return mouse_; }
    bool mouseHeld() const { return mouseHeld_; }
    // Held now / went down this frame / went up this frame. Unknown names read false.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // This frame's pointer events in the order fed (what the UI event system dispatches).
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
    // The look motion fed for this frame, summed; (0, 0) when none came.
    Vec2 lookMotion() const { return look_; }
    // The part of lookMotion() that a look stick gave.
    Vec2 stickLookMotion() const { return stickLook_; }
    Vec2 gyroMotion() const { return gyro_; }
    // The last look motion's source, or Touch once a finger (a pointer id from 0 below
    // kFirstVirtualPointer) went down after it; Touch at the start.
    LookSource lookSource() const { return lookSource_; }
    // Pointer ids from here up are the frontend's presses for keys and pads, not fingers.
    static constexpr int kFirstVirtualPointer = 40;

    void deliverInput() override;

private:
    struct ButtonEvent {
        std::string name;
        bool down;
    };
    Touch* findTouch(int id);

    struct Queued {
        PointerEvent event;
        bool hover = false;  // a mouse move without a held button
    };
    std::vector<Queued> queued_;
    std::vector<ButtonEvent> queuedButtons_;
    std::vector<PointerEvent> frameEvents_;
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> held_, wentDown_, wentUp_;
    Vec2 mouse_;
    bool mouseHeld_ = false;
    Vec2 queuedLook_, look_, queuedStick_, stickLook_, queuedGyro_, gyro_;
    LookSource queuedSource_ = LookSource::Touch, lookSource_ = LookSource::Touch;
};

}  // namespace horde
