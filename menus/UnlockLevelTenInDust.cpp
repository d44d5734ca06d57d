// The Jungle and City map buttons, open or closed by the saved flag.
#include "menus/UnlockLevelTenInDust.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

void UnlockLevelTenInDust::onEnable() {
    value = keys::read(world().store(), keys::unlockleveltenindust);
    const bool open = value == 1;
    cityButton->interactable = open;
    jungleButton->interactable = open;
    jungleImage->setActive(!open);
    cityImage->setActive(!open);
}

}  // namespace horde
