// The level scenes' own UI: kill count, mission labels, wallet, win and death displays and the
// notification panel, wired to the level controller.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/level/HudReadouts.h"

namespace horde::scenes {

// Seconds of game time between two periodic saves of the level's wallet (every payment is
// saved at once besides).
inline constexpr float kLevelWalletSaveInterval = 5;
// The level canvas draws above the player rig's HUD, so that the end-of-level displays cover
// the touch controls.
inline constexpr int kLevelCanvasOrder = 10;

// Object names are stable: scripts and the autopilot find them (listed in the README).
struct LevelHud {
    Ref<GameObject> canvas;               // "LevelCanvas"
    Ref<Text> killsText;                  // "KillsText", the running kill count
    Ref<Text> killsTargetText;            // "KillsTargetText", "/ 10": the level's kill target
    Ref<GameObject> timerCaption;         // "TimerCaption", what "TimerText" counts
    Ref<GameObject> missionTimerCaption;  // "MissionTimerCaption", "Mission timer"
    Ref<Text> timerText;                  // "TimerText", mission countdowns (Dust)
    Ref<Text> informerText;               // "InformerText", mission messages (Dust)
    Ref<Text> missionTimerText;         // "MissionTimerText", the Dust mission's looping countdown
    Ref<GameObject> cameraUI;           // "CameraUI", shown once the weapons are put away
    Ref<GameObject> winPanel;           // "WinPanel": figures of the won level
    Ref<GameObject> winPanelPanel;      // "WinPanelPanel": home and next level, 3 s after the win
    Ref<GameObject> diePanel;           // "DiePanel": home and restart
    Ref<GameObject> notificationPanel;  // "NotificationPanel"
    Ref<Button> homeButton, nextLevelButton;    // "HomeButton", "NextLevelButton"
    Ref<Button> homeLoseButton, restartButton;  // "HomeLoseButton", "RestartButton"
    Ref<Button> closeNotificationButton;        // "CloseNotificationButton"
    Ref<LevelReadout> readout;                  // on "LevelCanvas"
};

// Builds the level canvas with its labels and displays (displays hidden), a wallet
// ("MoneySystem") with its label, and the notification feed; sets every display and label
// reference of `controller` except `weapons`, and binds the buttons: home and next level run
// ApplyStatistics first (it pays once per level), then the controller's end-of-level action.
LevelHud buildLevelHud(World& w, SceneController& controller);

}  // namespace horde::scenes
