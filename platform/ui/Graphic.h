// The base of every UI widget that draws: its colour and whether it catches pointers.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace horde {

// A graphic with raycastTarget set catches pointers over its rectangle: it hides whatever lies
// below it from the event system, and passes the events to its own object's pointer handlers
// or its nearest ancestor's (a label on a button passes them to the button).
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace horde
