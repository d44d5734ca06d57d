// Process-start values of the player layer's statics.
#include <optional>

#include "player/MobileInputs.h"
#include "player/PlayerManager.h"

namespace horde::player {

void resetStatics() {
    MobileInputs::selectWeaponKind(std::nullopt);
    PlayerManager::instance.reset();
}

}  // namespace horde::player
