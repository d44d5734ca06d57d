// The lock of a map's level buttons beyond its saved progress.
#include "menus/LevelSelector.h"

#include <cstddef>

#include "platform/core/World.h"

namespace horde {

void LevelSelector::start() {
    const int progress = keys::read(world().store(), progressKey_);
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        const long long position = static_cast<long long>(i) + 1;
        if (position > progress) levelButtons[i]->interactable = false;
    }
}

}  // namespace horde
