// The raise of a map's saved progress.
#include "menus/LevelToUnlock.h"

#include "levels/SceneController.h"
#include "platform/core/World.h"

namespace horde {

void LevelToUnlock::LevelToUnlockDust() {
    raise(SceneController::dustLevelToUnlock, keys::levelReachedDust);
}
void LevelToUnlock::LevelToUnlockJungle() {
    raise(SceneController::jungleLevelToUnlock, keys::levelReachedJungle);
}
void LevelToUnlock::LevelToUnlockCity() {
    raise(SceneController::cityLevelToUnlock, keys::levelReachedCity);
}

void LevelToUnlock::raise(int reached, const keys::IntKey& key) {
    levelToUnlock = reached;
    // Nothing reached on this map (no position 0 or below) writes nothing.
    keys::raiseProgress(world().store(), key, levelToUnlock);
}

}  // namespace horde
