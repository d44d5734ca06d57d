// Process-start values of the player layer's statics.
#include "player/MobileInputs.h"

namespace horde::player {

void resetStatics() {
    MobileInputs::assultSelected = false;
    MobileInputs::shotgunSelected = false;
    MobileInputs::handgunSelected = false;
    MobileInputs::rocketSelected = false;
}

}  // namespace horde::player
