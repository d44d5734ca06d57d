// The level controller: level set-up from the table, kill check, win and death, payout, and the
// end-of-level navigation.
#pragma once

#include "base/LevelState.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace horde {

// One per level scene. The scene sets every Ref below; none is tested: a missing one ends the
// operation at the step that reaches it (a missing `killsText` or `winPanel` ends the kill
// check for good).
//
// Won and lost are not states: the kill check declares the win at every check once the target
// is reached, Die() may come every frame, and both displays can be up together.
class SceneController : public Component {
public:
    Ref<GameObject> diePanel{"diePanel"};  // the death display, shown by Die
    Ref<GameObject> winPanel{"winPanel"};  // the win display, shown by Win
    // Second part of the win display, shown 3 s after a win
    Ref<GameObject> winPanelPanel{"winPanelPanel"};
    // The player's weapons, hidden after a win or a death
    Ref<GameObject> weapons{"weapons"};
    Ref<GameObject> cameraUI{"cameraUI"};  // shown when the weapons are hidden

    // The statics below live in LevelState (base/LevelState.h says what each holds), where the
    // zombies and the main menu reach them; these names are the same variables.

    // Level figures of the level being played: zeroed when each level is set up (with the rest
    // of the level state, levels::resetLevelStatics), kept after the scene is left. Zombie
    // deaths add to temporaryKills and totalDamage.
    static inline float& temporaryKills = LevelState::temporaryKills;
    Ref<Text> killsText{"killsText"};  // the running kill count, refreshed once a second

    Ref<Text> scoreText{"scoreText"};              // win display: the level's score
    Ref<Text> enemyKilledText{"enemyKilledText"};  // win display: the level's kills
    Ref<Text> rewardText{"rewardText"};  // win display: the coins the level pays (myReward)
    Ref<Text> totalDamageText{"totalDamageText"};  // win display: the damage total

    static inline float& score = LevelState::score;    // damage + 20 per kill
    static inline float& reward = LevelState::reward;  // score / 15 - 0.4, unrounded
    // The sum of the damage shares of the zombies killed.
    static inline float& totalDamage = LevelState::totalDamage;

    int myReward = 0;  // coins to pay: the reward with its fraction dropped, set by Win
    // End action remembered while the notification panel is up: 0 home after a win, 1 next
    // level, 2 restart, 3 home after a loss.
    int changer = 0;
    Ref<GameObject> NotificationPanel{"NotificationPanel"};

    // The level reached, handed to the main menu by HomeButton and NextLevel: the level number
    // itself, and its position on the Jungle (- 30) and City (- 50) maps.
    static inline int& dustLevelToUnlock = LevelState::dustLevelToUnlock;
    static inline int& jungleLevelToUnlock = LevelState::jungleLevelToUnlock;
    static inline int& cityLevelToUnlock = LevelState::cityLevelToUnlock;

    // Level configuration, written from the level table by the creation step and read by the
    // spawners and the Dust area chooser in their set-up. Kept across loads until a row
    // overwrites it; a level outside the table leaves it as it was.
    static inline int& zombie1number = LevelState::zombie1number;
    static inline int& zombie1time = LevelState::zombie1time;
    static inline int& zombie2number = LevelState::zombie2number;
    static inline int& zombie2time = LevelState::zombie2time;
    static inline int& zombie3number = LevelState::zombie3number;
    static inline int& zombie3time = LevelState::zombie3time;
    static inline int& zombie4number = LevelState::zombie4number;
    static inline int& zombie4time = LevelState::zombie4time;
    static inline int& zombie5number = LevelState::zombie5number;
    static inline int& zombie5time = LevelState::zombie5time;
    static inline int& dustAreaNumber = LevelState::dustAreaNumber;

    // The death display now, the weapons hidden 1.2 s later. Safe to call every frame.
    void Die();
    // The win display now, the figures filled in, the coins to pay set, and the map progress
    // saved as the main menu would raise it from the level reached (a level outside the table
    // saves none); 3 s later the weapons are hidden and the second part of the win display
    // shown.
    void Win();
    // Score and reward from the level figures, into the four win-display labels; the coin row
    // shows the coins paid (the reward with its fraction dropped).
    void SetStatistics();
    // Banks the level: adds the figures to the career totals, pays myReward into the wallet and
    // saves the totals. Pays once per level set-up: later calls in the same level do nothing.
    // Before the first payout of a run it loads the career totals from the saved keys, unless
    // the statistics panel already has.
    void ApplyStatistics();

    // Level number + 1, hands the level reached to the main menu, loads "MainMenu".
    void HomeButton();
    // Level number + 1, loads that level's map scene at the end of the frame (after level 30
    // or 50 the next map's), hands the level reached on. After level 70 there is no next
    // level: it goes home as HomeButton does.
    void NextLevel();

    // The end-of-level buttons. While OnlineNotifications::ready is set each one remembers its
    // action in `changer` and shows NotificationPanel instead; CancelNotificationButton (the
    // panel's close button) then performs it.
    void HomeFakeButtonHere();       // win display: home
    void NextlevelFakeButtonHere();  // win display: next level
    void RestartFakeButton();        // restart the level (level number unchanged)
    void HomeLoseFakeButtonHere();   // death display: home (level number unchanged)
    void CancelNotificationButton();

    // The level's kill target as the creation step set it (0 for a level outside the table).
    float killTarget() const { return targetKills; }

protected:
    // Creation step: the level state reset (levels::resetLevelStatics: the figures, the kind
    // spawners' counts, the weapon-kind flags, the aim statics), then the level configuration of
    // DataHandler::levelNumber.
    void awake() override;
    // Set-up: starts the kill check.
    void start() override;
    // The level figures, the coins to pay and the remembered end action.
    void hashState(StateHasher& h) const override;

private:
    Routine SlowUpdate();      // the kill check, once a second of game time, for good
    Routine HideWeapons();     // after a death
    Routine HideWeaponsWin();  // after a win

    float targetKills = 0;
    bool paid_ = false;  // ApplyStatistics has paid since the last set-up
};

}  // namespace horde
