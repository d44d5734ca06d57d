// Process-start values of the levels layer's statics.
#include "levels/Statics.h"

#include "levels/DataHandler.h"
#include "levels/SavedKeys.h"
#include "levels/SceneController.h"

namespace horde::levels {

void resetStatics() {
    DataHandler::selectedGun = 0;
    DataHandler::scopeInt = 1;
    DataHandler::supressorInt = 0;
    DataHandler::levelNumber = 0;
    DataHandler::showOrNot = true;
    using S = SceneController;
    S::temporaryKills = S::score = S::reward = S::totalDamage = 0;
    S::dustLevelToUnlock = S::jungleLevelToUnlock = S::cityLevelToUnlock = 0;
    S::zombie1number = S::zombie1time = S::zombie2number = S::zombie2time = 0;
    S::zombie3number = S::zombie3time = S::zombie4number = S::zombie4time = 0;
    S::zombie5number = S::zombie5time = S::dustAreaNumber = 0;
    keys::forgetReportedValues();
}

}  // namespace horde::levels
