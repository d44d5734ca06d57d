// The level controller.
#include "levels/SceneController.h"

#include <limits>
#include <string>

#include "base/DataHandler.h"
#include "base/LevelTable.h"
#include "base/SavedKeys.h"
#include "levels/Statics.h"
#include "menus/MoneySystem.h"
#include "menus/Statistics.h"
#include "online/OnlineNotifications.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"

namespace horde {

namespace {

constexpr double kCheckSeconds = 1.0;    // kill check period, game time
constexpr double kHideAfterWin = 3.0;    // win display to weapons hidden
constexpr double kHideAfterDeath = 1.2;  // death display to weapons hidden
constexpr const char* kMainMenu = "MainMenu";

// The fraction dropped towards zero. A float beyond the int range would make the plain cast
// undefined, so such a reward is held at the range's end (NaN pays nothing).
int dropFraction(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void handOnLevelReached() {
    const int level = DataHandler::levelNumber;
    SceneController::dustLevelToUnlock = levelOnMap(level, GameMap::Dust);
    SceneController::jungleLevelToUnlock = levelOnMap(level, GameMap::Jungle);
    SceneController::cityLevelToUnlock = levelOnMap(level, GameMap::City);
}

// The saved progress the main menu would raise from the level reached after `won`, written
// now: a player who quits before the menu loads again (during the next level, say) finds the
// next level open at the next start. The same three raises as the menu's, so that going home
// afterwards changes nothing more.
void saveLevelReached(Store& store, int won) {
    const int reached = won + 1;
    keys::raiseProgress(store, keys::levelReachedDust, levelOnMap(reached, GameMap::Dust));
    keys::raiseProgress(store, keys::levelReachedJungle, levelOnMap(reached, GameMap::Jungle));
    keys::raiseProgress(store, keys::levelReachedCity, levelOnMap(reached, GameMap::City));
}

}  // namespace

void SceneController::awake() {
    // Before anything of this level is set up: a level left while a rifle aimed, with figures
    // or another kind in hand, must not carry that into this one.
    levels::resetLevelStatics();
    const int level = DataHandler::levelNumber;
    const LevelRow* row = findLevelRow(level);
    if (!row) return;  // outside the table: the configuration stays as the last level left it
    zombie1number = row->kinds[0].number;
    zombie1time = row->kinds[0].time;
    zombie2number = row->kinds[1].number;
    zombie2time = row->kinds[1].time;
    zombie3number = row->kinds[2].number;
    zombie3time = row->kinds[2].time;
    zombie4number = row->kinds[3].number;
    zombie4time = row->kinds[3].time;
    zombie5number = row->kinds[4].number;
    zombie5time = row->kinds[4].time;
    if (row->dustAreaNumber != 0) dustAreaNumber = row->dustAreaNumber;
    targetKills = static_cast<float>(row->targetKills);
    // Level 10 opens the Jungle and City maps as soon as it loads, won or not.
    if (level == 10) keys::write(world().store(), keys::unlockleveltenindust, 1);
}

void SceneController::start() {
    paid_ = false;
    startRoutine(SlowUpdate(), "SlowUpdate");
}

void SceneController::hashState(StateHasher& h) const {
    h.add(temporaryKills);
    h.add(totalDamage);
    h.add(score);
    h.add(targetKills);
    h.add(myReward);
    h.add(changer);
    h.add(paid_);
}

Routine SceneController::SlowUpdate() {
    for (;;) {
        co_await WaitSeconds{kCheckSeconds};
        killsText->text = floatText(temporaryKills);
        if (temporaryKills >= targetKills) Win();
    }
}

void SceneController::Win() {
    winPanel->setActive(true);
    startRoutine(HideWeaponsWin(), "HideWeaponsWin");
    SetStatistics();
    myReward = dropFraction(reward);
    // A level outside the table (no target) opens nothing. The raise writes only the first
    // time: the progress never goes down.
    if (findLevelRow(DataHandler::levelNumber))
        saveLevelReached(world().store(), DataHandler::levelNumber);
}

Routine SceneController::HideWeaponsWin() {
    co_await WaitSeconds{kHideAfterWin};
    weapons->setActive(false);
    cameraUI->setActive(true);
    winPanelPanel->setActive(true);
}

void SceneController::Die() {
    diePanel->setActive(true);
    startRoutine(HideWeapons(), "HideWeapons");
}

Routine SceneController::HideWeapons() {
    co_await WaitSeconds{kHideAfterDeath};
    weapons->setActive(false);
    cameraUI->setActive(true);
}

void SceneController::SetStatistics() {
    enemyKilledText->text = floatText(temporaryKills);
    totalDamageText->text = floatText(totalDamage);
    score = totalDamage + temporaryKills * 20.0f;
    scoreText->text = floatText(score);
    reward = score / 15.0f - 0.4f;
    // The coins that reach the wallet (the fraction dropped, as Win pays), not the rounded
    // reward, which showed one coin more than was paid whenever the fraction was .5 or more.
    rewardText->text = std::to_string(dropFraction(reward));
}

void SceneController::ApplyStatistics() {
    if (paid_) return;  // a second tap on the win display must not pay the level again
    paid_ = true;
    Store& store = world().store();
    // The totals in memory are only right once loaded; adding to unloaded zeros and saving
    // would wipe the career.
    if (!Statistics::totalsLoaded) Statistics::LoadTotals(store);
    Statistics::totalScore += score;
    Statistics::totalDamage += totalDamage;
    Statistics::totalKills += temporaryKills;
    MoneySystem::AddMoney(world(), myReward);
    keys::write(store, keys::score, Statistics::totalScore);
    keys::write(store, keys::damage, Statistics::totalDamage);
    keys::write(store, keys::kills, Statistics::totalKills);
}

void SceneController::HomeButton() {
    DataHandler::levelNumber += 1;
    handOnLevelReached();
    world().loadScene(kMainMenu);
}

void SceneController::NextLevel() {
    const char* next = mapSceneOf(DataHandler::levelNumber + 1);
    // After the last level there is no next one to play: home, as the home button goes.
    if (!next) return HomeButton();
    DataHandler::levelNumber += 1;
    // The level's own map scene: after a map's last level (30, 50) that is the next map.
    world().loadScene(next);
    handOnLevelReached();
}

void SceneController::HomeFakeButtonHere() {
    if (!OnlineNotifications::ready) return HomeButton();
    changer = 0;
    NotificationPanel->setActive(true);
}

void SceneController::NextlevelFakeButtonHere() {
    if (!OnlineNotifications::ready) return NextLevel();
    changer = 1;
    NotificationPanel->setActive(true);
}

void SceneController::RestartFakeButton() {
    if (!OnlineNotifications::ready) return world().reloadScene();
    changer = 2;
    NotificationPanel->setActive(true);
}

void SceneController::HomeLoseFakeButtonHere() {
    if (!OnlineNotifications::ready) return world().loadScene(kMainMenu);
    changer = 3;
    NotificationPanel->setActive(true);
}

void SceneController::CancelNotificationButton() {
    switch (changer) {
        case 0:
            HomeButton();
            break;
        case 1:
            NextLevel();
            break;
        case 2:
            world().reloadScene();
            break;
        case 3:
            world().loadScene(kMainMenu);
            break;
        default:
            break;
    }
}

}  // namespace horde
