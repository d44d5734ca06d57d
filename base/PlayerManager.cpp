// PlayerManager: registration on creation.
#include "base/PlayerManager.h"

namespace horde {

void PlayerManager::awake() { instance = this; }

}  // namespace horde
