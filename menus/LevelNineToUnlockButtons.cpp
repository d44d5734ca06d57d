// The control that opens the Jungle and City maps.
#include "menus/LevelNineToUnlockButtons.h"

#include "base/SavedKeys.h"
#include "platform/core/World.h"

namespace horde {

void LevelNineToUnlockButtons::Unlock() {
    keys::write(world().store(), keys::unlockleveltenindust, 1);
}

}  // namespace horde
