// JungleLevelSelector: locks the Jungle map's level buttons beyond "levelReachedJungle".
#pragma once

#include "menus/LevelSelector.h"

namespace horde {

// The Jungle map's level buttons (levels 31 to 50, button k plays level 30 + k).
class JungleLevelSelector : public LevelSelector {
public:
    JungleLevelSelector() : LevelSelector(keys::levelReachedJungle) {}
};

}  // namespace horde
