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
    if (levelToUnlock <= 0) return;  // nothing reached on this map: no position 0 or below
    Store& store = world().store();
    if (keys::readForRaise(store, key) < levelToUnlock) keys::write(store, key, levelToUnlock);
}

}  // namespace horde
