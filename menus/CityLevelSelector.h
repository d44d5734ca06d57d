// CityLevelSelector: locks the City map's level buttons beyond "levelReachedCity".
#pragma once

#include "menus/LevelSelector.h"

namespace horde {

// The City map's level buttons (levels 51 to 70, button k plays level 50 + k).
class CityLevelSelector : public LevelSelector {
public:
    CityLevelSelector() : LevelSelector(keys::levelReachedCity) {}
};

}  // namespace horde
