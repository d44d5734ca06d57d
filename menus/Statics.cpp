// Process-start values of the menus layer's statics.
#include "menus/AudioController.h"
#include "menus/MoneySystem.h"
#include "menus/Statistics.h"

namespace horde::menus {

void resetStatics() {
    MoneySystem::_instance.reset();
    MoneySystem::mymymoney = 0;
    Statistics::totalScore = 0;
    Statistics::totalDamage = 0;
    Statistics::totalKills = 0;
    Statistics::totalsLoaded = false;
    AudioController::musicVolume = 1;
    AudioController::soundVolume = 1;
}

}  // namespace horde::menus
