// The level state's reset and the process-start values of every game static.
#include "levels/Statics.h"

#include <optional>

#include "base/DataHandler.h"
#include "base/PlayerManager.h"
#include "base/SavedKeys.h"
#include "levels/SceneController.h"
#include "menus/MoneySystem.h"
#include "online/OnlineNotifications.h"
#include "weapons/Gun.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"
#include "weapons/WeaponKind.h"
#include "zombies/ZombieKinds.h"

namespace horde::levels {

namespace {
// The five kinds carry static members of the same names, so one body serves them all; each
// instantiation clears only its own kind's pair.
template <class Kind>
void resetKind() {
    Kind::nextZombieSpawnTime = 0;
    Kind::totalZombies = 0;
}
}  // namespace

void resetLevelStatics() {
    using S = SceneController;
    // These names are references bound to LevelState, so the zeros reach everything that reads the
    // state there.
    S::temporaryKills = S::score = S::reward = S::totalDamage = 0;
    resetKind<ZombieOne>();
    resetKind<ZombieTwo>();
    resetKind<ZombieThree>();
    resetKind<ZombieFour>();
    resetKind<ZombieFive>();
    WeaponKindFlags::select(std::nullopt);
    Gun::clearAimStatics();
    Pistel::isAimingInt = Pistel::scopeSensivityInt = 0;
    Shotgun::isAimingInt = Shotgun::scopeSensivityInt = 0;
    Rocket::isAimingInt = 0;
}

void resetStatics() {
    // The level part comes first; what follows outlives a level and so must stay out of
    // resetLevelStatics, which runs at every level load.
    resetLevelStatics();
    DataHandler::selectedGun = 0;
    DataHandler::scopeInt = 1;
    DataHandler::supressorInt = 0;
    DataHandler::levelNumber = 0;
    DataHandler::showOrNot = true;
    using S = SceneController;
    S::dustLevelToUnlock = S::jungleLevelToUnlock = S::cityLevelToUnlock = 0;
    // Zeroed here because awake() leaves these alone for a level outside the table, and skips a
    // row's dustAreaNumber of 0.
    S::zombie1number = S::zombie1time = S::zombie2number = S::zombie2time = 0;
    S::zombie3number = S::zombie3time = S::zombie4number = S::zombie4time = 0;
    S::zombie5number = S::zombie5time = S::dustAreaNumber = 0;
    // The qualifier is needed: a bare resetStatics() would call this function again.
    menus::resetStatics();
    online::resetStatics();
    PlayerManager::instance.reset();
    keys::forgetReportedValues();
}

}  // namespace horde::levels
