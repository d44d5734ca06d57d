// The rating prompt.
#include "menus/RateScript.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

void RateScript::onEnable() {
    value = keys::read(world().store(), keys::Rate);
    if (value == 1) ratePanelThanks->setActive(true);
}

void RateScript::SetRate() {
    keys::write(world().store(), keys::Rate, 1);
    // Shown directly because onEnable() reads the saved flag only at the next enabling; until then
    // `value` keeps its earlier reading.
    ratePanelThanks->setActive(true);
}

}  // namespace horde
