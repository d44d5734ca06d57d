// PlayerManager: registration on creation.
#include "player/PlayerManager.h"

namespace horde {

void PlayerManager::awake() { instance = this; }

}  // namespace horde
