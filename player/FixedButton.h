// FixedButton: a press flag on a UI widget, true from a press on it to its release.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace horde {

// Nothing in the game reads it; the on-screen buttons act through MobileInputs' operations.
class FixedButton : public Component, public PointerHandler {
public:
    bool Pressed = false;

protected:
    void onPointerDown(const PointerEventData&) override { Pressed = true; }
    void onPointerUp(const PointerEventData&) override { Pressed = false; }
};

}  // namespace horde
