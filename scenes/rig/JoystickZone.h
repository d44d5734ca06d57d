// The floating joystick's catch area: the joystick comes to the thumb wherever it lands there.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerHandler.h"

namespace horde::scenes {

// On a widget over the joystick's half of the screen, behind the buttons (shown only while the
// joystick floats). A pointer down on it moves the joystick's centre to that point and hands the
// press to the joystick, which then follows that pointer's drags as if it had gone down on it;
// at the up the joystick goes back to its place (unless the layout has placed it anew in the
// meantime, after a turn of the screen). A down while the joystick is held already (by another
// finger) is left alone.
class JoystickZone : public Component, public PointerHandler {
public:
    Ref<Joystick> joystick{"joystick"};

protected:
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onDisable() override;

private:
    void putBack();
    int pointer_ = -1000;
    Vec2 rest_;   // the joystick's anchored position before the press
    Vec2 moved_;  // where the press put it
};

}  // namespace horde::scenes
