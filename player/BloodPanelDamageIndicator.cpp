// BloodPanelDamageIndicator: the timed hide.
#include "player/BloodPanelDamageIndicator.h"

namespace horde {

void BloodPanelDamageIndicator::onEnable() { startRoutine(HideBlood(), "HideBlood"); }

Routine BloodPanelDamageIndicator::HideBlood() {
    // Suspends only this routine, so the game runs on while the panel shows; the hide follows on
    // resumption.
    co_await WaitSeconds{kFlashSeconds};
    image->setActive(false);
}

}  // namespace horde
