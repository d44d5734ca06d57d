// The raise of a map's saved progress.
#include "menus/LevelToUnlock.h"

#include "base/LevelState.h"
#include "platform/core/World.h"

namespace horde {

void LevelToUnlock::LevelToUnlockDust() {
    raise(LevelState::dustLevelToUnlock, keys::levelReachedDust);
}
void LevelToUnlock::LevelToUnlockJungle() {
    raise(LevelState::jungleLevelToUnlock, keys::levelReachedJungle);
}
void LevelToUnlock::LevelToUnlockCity() {
    raise(LevelState::cityLevelToUnlock, keys::levelReachedCity);
}

void LevelToUnlock::raise(int reached, const keys::IntKey& key) {
    levelToUnlock = reached;
    // Nothing reached on this map (no position 0 or below) writes nothing.
    keys::raiseProgress(world().store(), key, levelToUnlock);
}

}  // namespace horde
