// The failure volume.
#include "levels/TriggerFail.h"

namespace horde {

void TriggerFail::onTriggerEnter(Collider& /*other*/) { sceneController->Die(); }

}  // namespace horde
