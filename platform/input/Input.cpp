// Turning the queue of fed input into this frame's touch list, mouse position and buttons.
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {
// Collects input fed between frames into queues and, once per frame, replays those queues in order
// to produce the state that game code reads. The push calls and feed only append or sum;
// deliverInput takes the queues, applies pointer events to the touch list and mouse, and turns
// button events into held, went-down and went-up sets. Pointer ids are normalised on entry, any
// negative id becoming the mouse, so later steps compare ids directly. releaseAll also works
// through the queue, so its ups take effect at the next deliverInput.
int pointerOf(int id) { return id < 0 ? kMousePointer : id; }
}  // namespace

void Input::pushPointerDown(int id, Vec2 p) {
    // Ids from kFirstVirtualPointer up leave the look source as it was, so a key or pad press
    // posing as a pointer does not count as a finger.
    if (id >= 0 && id < kFirstVirtualPointer) queuedSource_ = LookSource::Touch;
    queued_.push_back({{pointerOf(id), p, PointerAction::Down}});
}
void Input::pushPointerMove(int id, Vec2 p) {
    queued_.push_back({{pointerOf(id), p, PointerAction::Move}});
}
void Input::pushPointerUp(int id, Vec2 p) {
    queued_.push_back({{pointerOf(id), p, PointerAction::Up}});
}
void Input::pushMouseMove(Vec2 p) {
    queued_.push_back({{kMousePointer, p, PointerAction::Move}, true});
}
void Input::pushButton(std::string_view name, bool down) {
    queuedButtons_.push_back({std::string(name), down});
}
void Input::pushLookMotion(Vec2 counts, LookSource from) {
    // The sum mixes sources, while queuedSource_ keeps just the last caller's. Counts of 3 from a
    // mouse and then 2 from a stick give 5 in total, 2 for the stick, and Stick as the source.
    queuedLook_ = queuedLook_ + counts;
    if (from == LookSource::Stick) queuedStick_ = queuedStick_ + counts;
    queuedSource_ = from;
}
void Input::pushGyro(Vec2 degrees) {
    // One NaN or infinity would spoil the whole frame's sum, so a bad reading is skipped whole,
    // both axes together.
    if (std::isfinite(degrees.x) && std::isfinite(degrees.y)) queuedGyro_ = queuedGyro_ + degrees;
}

// Works out what will be held after the queue is applied by simulating it over the current state.
// Calling it twice before a frame adds nothing, because the second call sees the first one's ups.
void Input::releaseAll() {
    // Pointers that will still be held once the queue is applied get an up at their position.
    std::vector<std::pair<int, Vec2>> held;
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            held.push_back({t.fingerId, t.position});
    if (mouseHeld_) held.push_back({kMousePointer, mouse_});
    for (const Queued& q : queued_) {
        if (q.hover) continue;
        const PointerEvent& e = q.event;
        auto it =
            std::find_if(held.begin(), held.end(), [&](auto& h) { return h.first == e.pointerId; });
        if (e.action == PointerAction::Down && it == held.end())
            held.push_back({e.pointerId, e.position});
        // Following the moves puts the final up where the pointer last was, so the release adds no
        // jump to deltaPosition.
        if (e.action == PointerAction::Move && it != held.end()) it->second = e.position;
        if (e.action == PointerAction::Up && it != held.end()) held.erase(it);
    }
    for (auto& [id, pos] : held) pushPointerUp(id, pos);
    // Works on a copy: held_ itself changes in deliverInput, which needs the old state to report
    // the release in wentUp_.
    std::set<std::string, std::less<>> buttons = held_;
    for (const ButtonEvent& b : queuedButtons_) {
        if (b.down)
            buttons.insert(b.name);
        else
            buttons.erase(b.name);
    }
    for (const std::string& b : buttons) pushButton(b, false);
}

Input::Fed Input::queued() const {
    Fed f;
    f.pointers.reserve(queued_.size());
    for (const Queued& q : queued_) f.pointers.push_back({q.event, q.hover});
    f.buttons.reserve(queuedButtons_.size());
    for (const ButtonEvent& b : queuedButtons_) f.buttons.emplace_back(b.name, b.down);
    f.look = queuedLook_;
    return f;
}

void Input::feed(const Fed& f) {
    for (const Fed::Pointer& p : f.pointers)
        queued_.push_back({{pointerOf(p.event.pointerId), p.event.position, p.event.action},
                           p.hover && p.event.action == PointerAction::Move});
    for (const auto& [name, down] : f.buttons) queuedButtons_.push_back({name, down});
    queuedLook_ = queuedLook_ + f.look;
}

Touch* Input::findTouch(int id) {
    // Ended touches are passed over, so a finger that lifts and lands again within one frame gets
    // a second entry. The pointer returned is good only until touches_ next grows.
    for (Touch& t : touches_)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

bool Input::getButton(std::string_view name) const { return held_.find(name) != held_.end(); }
bool Input::getButtonDown(std::string_view name) const {
    return wentDown_.find(name) != wentDown_.end();
}
bool Input::getButtonUp(std::string_view name) const { return wentUp_.find(name) != wentUp_.end(); }

void Input::deliverInput() {
    // Touches that ended last frame leave the list; the others start this frame unmoved.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Sums are handed over and zeroed, but the source is copied without a reset, so it stays valid
    // through frames with no look motion.
    look_ = queuedLook_;
    queuedLook_ = {};
    stickLook_ = queuedStick_;
    queuedStick_ = {};
    gyro_ = queuedGyro_;
    queuedGyro_ = {};
    lookSource_ = queuedSource_;
    frameEvents_.clear();
    std::vector<Queued> events;
    events.swap(queued_);
    for (const Queued& q : events) {
        const PointerEvent& e = q.event;
        if (q.hover) {
            mouse_ = e.position;
            continue;
        }
        if (e.pointerId < 0) {
            // The position follows even events that are dropped below, such as a move with no
            // button held.
            mouse_ = e.position;
            if (e.action == PointerAction::Down) {
                if (mouseHeld_) continue;  // a second down without an up: ignored
                mouseHeld_ = true;
            } else if (e.action == PointerAction::Up) {
                if (!mouseHeld_) continue;
                mouseHeld_ = false;
            } else if (!mouseHeld_) {
                continue;  // a move without a held button is a hover, not a drag
            }
            frameEvents_.push_back({kMousePointer, e.position, e.action});
            continue;
        }
        Touch* t = findTouch(e.pointerId);
        switch (e.action) {
            case PointerAction::Down:
                // This continue belongs to the for loop, so a dropped event also skips the push to
                // frameEvents_ after the switch.
                if (t) continue;  // that finger is already down
                touches_.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
                break;
            case PointerAction::Move:
                if (!t) continue;
                // Steps add up over the frame: moves from x 10 to 14 and then to 11 give 4 - 3 =
                // 1.
                t->deltaPosition = t->deltaPosition + (e.position - t->position);
                t->position = e.position;
                // Began outlasts moves in the same frame, or readers would miss the start of the
                // touch.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                break;
            case PointerAction::Up:
                if (!t) continue;
                t->deltaPosition = t->deltaPosition + (e.position - t->position);
                t->position = e.position;
                t->phase = TouchPhase::Ended;
                break;
        }
        frameEvents_.push_back(e);
    }

    wentDown_.clear();
    wentUp_.clear();
    std::vector<ButtonEvent> buttons;
    buttons.swap(queuedButtons_);
    for (ButtonEvent& b : buttons) {
        // Only changes count, so a repeated down for a held button is no new press. A press and
        // release in one frame land in both wentDown_ and wentUp_ and leave held_ without the
        // button.
        bool held = held_.count(b.name) > 0;
        if (b.down && !held) {
            held_.insert(b.name);
            wentDown_.insert(b.name);
        } else if (!b.down && held) {
            held_.erase(b.name);
            wentUp_.insert(b.name);
        }
    }
}

}  // namespace horde
