// The rifle controller's process-wide aim statics, read by the player body.
#pragma once

#include "platform/core/Component.h"

namespace horde {

// Written by the rifle controller every frame; 0 at process start.
class Gun : public Component {
public:
    static inline int isAimingInt = 0;        // 1 while the rifle aims, else 0 (walking speed)
    static inline int scopeSensivityInt = 0;  // 0 not aiming, 1 iron sight or red dot, 2 3x scope
};

namespace weapons {
// Puts the weapons layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace weapons

}  // namespace horde
