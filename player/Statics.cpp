// Process-start values of the player layer's statics.
#include "player/MobileInputs.h"
#include "player/PlayerManager.h"

namespace horde::player {

void resetStatics() {
    MobileInputs::assultSelected = false;
    MobileInputs::shotgunSelected = false;
    MobileInputs::handgunSelected = false;
    MobileInputs::rocketSelected = false;
    PlayerManager::instance.reset();
}

}  // namespace horde::player
