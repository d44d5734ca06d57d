// A level button's choice of the level to play.
#include "menus/LevelNumber.h"

#include "base/DataHandler.h"

namespace horde {

void LevelNumber::MyLevelNumber(int number) { DataHandler::levelNumber = number; }

}  // namespace horde
