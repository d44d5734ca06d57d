// LevelNineToUnlockButtons: the control that opens the Jungle and City maps for good.
#pragma once

#include "platform/core/Component.h"

namespace horde {

class LevelNineToUnlockButtons : public Component {
public:
    // Saves "unlockleveltenindust" = 1. The map buttons follow the next time
    // UnlockLevelTenInDust is enabled.
    void Unlock();
};

}  // namespace horde
