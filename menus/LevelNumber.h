// LevelNumber: a level button's choice of the level to play, into the cross-scene record.
#pragma once

#include "platform/core/Component.h"

namespace horde {

class LevelNumber : public Component {
public:
    // DataHandler::levelNumber <- number (1 to 70: Dust button k gives k, Jungle 30 + k, City
    // 50 + k); nothing else. Loading the map's scene is the button's next handler.
    void MyLevelNumber(int number);
};

}  // namespace horde
