// WavesSystem: the hand-over to the next wave.
#include "zombies/WavesSystem.h"

#include "platform/core/World.h"

namespace horde {

void WavesSystem::survived() {
    nextArea->setActive(true);
    world().destroy(gameObject());
}

}  // namespace horde
