// A UI button: click handlers, press and release events, and an interactable switch.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

// Sits on an object with a RectTransform (and usually an Image, which makes it visible and
// catches the pointer; without a catching graphic the button catches pointers itself).
// onPress runs when a pointer goes down on it, onRelease when that pointer comes up (wherever
// it is then), onClick after the release when the pointer is still over the button. While not
// interactable the button ignores presses and clicks (it still hides what lies below it); a
// pointer that was pressed before the switch still gets its release. A click needs a press
// that the button took.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Listeners<> onClick;
    Listeners<const PointerEventData&> onPress;
    Listeners<const PointerEventData&> onRelease;

    // A pointer accepted by the button is down (for drawing the pressed look).
    bool isPressed() const { return holders_ > 0; }

protected:
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerClick(const PointerEventData& e) override;
    void onDisable() override {
        holders_ = 0;
        heldMask_ = 0;
    }

private:
    int holders_ = 0;
    uint64_t heldMask_ = 0;        // pointer ids 0..62 and the mouse (bit 63) that pressed it
    bool releaseWasOurs_ = false;  // the up just delivered ended a press the button took
    bool takes(int pointerId) const;
    static uint64_t bitOf(int pointerId);
};

}  // namespace horde
