// LevelToUnlock: raises a map's saved progress to the level reached in the last won level.
#pragma once

#include "base/SavedKeys.h"
#include "platform/core/Component.h"

namespace horde {

// The level controller's home and next-level actions leave the level reached in
// SceneController::dustLevelToUnlock (the level number), jungleLevelToUnlock (- 30) and
// cityLevelToUnlock (- 50). Each operation here, bound to a main menu control, writes its
// static into the map's progress key when that is higher than the saved progress (absent: 0).
// The progress never goes down, and a static of 0 or below (no level won and left this run,
// or a level on an earlier map) writes nothing. For the raise to show on a map's buttons it
// must come before that map's selector runs its set-up.
class LevelToUnlock : public Component {
public:
    void LevelToUnlockDust();    // "levelReachedDust" from dustLevelToUnlock
    void LevelToUnlockJungle();  // "levelReachedJungle" from jungleLevelToUnlock
    void LevelToUnlockCity();    // "levelReachedCity" from cityLevelToUnlock

private:
    void raise(int reached, const keys::IntKey& key);

    int levelToUnlock = 0;  // the static taken at the last call
};

}  // namespace horde
