// The touch controls' process-wide weapon-kind flags: which kind of weapon is in hand.
#pragma once

#include "platform/core/Component.h"

namespace horde {

// Each weapon controller, when its object is enabled, sets its own flag and clears the other
// three; the touch controls forward presses to the kind whose flag is set. All false at start.
class MobileInputs : public Component {
public:
    static inline bool assultSelected = false;   // a rifle-class gun (Gun)
    static inline bool shotgunSelected = false;  // the shotgun (Shotgun)
    static inline bool handgunSelected = false;  // a pistol (Pistel)
    static inline bool rocketSelected = false;   // the rocket launcher (Rocket)
};

namespace player {
// Puts the player layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace player

}  // namespace horde
