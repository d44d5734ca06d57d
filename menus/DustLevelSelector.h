// DustLevelSelector: locks the Dust map's level buttons beyond "levelReachedDust".
#pragma once

#include "menus/LevelSelector.h"

namespace horde {

// The Dust map's level buttons (levels 1 to 30, button k plays level k).
class DustLevelSelector : public LevelSelector {
public:
    DustLevelSelector() : LevelSelector(keys::levelReachedDust) {}
};

}  // namespace horde
