// The level scenes' own UI: labels, the wallet, the win and death displays, the notification.
#include "scenes/level/LevelHud.h"

#include "menus/MoneySystem.h"
#include "online/ClickerLink.h"
#include "online/OnlineNotifications.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "scenes/level/HudFeedback.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/level/LevelUi.h"

namespace horde::scenes {

using namespace level;

namespace {

using style::kDialog;
using style::kGo;

// A caption on the left and the figure's label on the right, one row of the win display.
Ref<Text> figureRow(World& w, GameObject& panelObj, const char* caption, const char* name,
                    float y) {
    label(w, std::string(name) + "Caption", panelObj, at({0.5f, 0.5f}, {-220, y}, {440, 70}),
          caption, style::kBody, TextAnchor::MiddleLeft);
    Text& figure = label(w, name, panelObj, at({0.5f, 0.5f}, {220, y}, {440, 70}), "0",
                         style::kHeading, TextAnchor::MiddleRight);
    figure.bold = true;
    return figure;
}

}  // namespace

LevelHud buildLevelHud(World& w, SceneController& sc) {
    LevelHud h;
    GameObject& cv = w.createObject("LevelCanvas");
    cv.addComponent<Canvas>().sortingOrder = kLevelCanvasOrder;
    h.canvas = cv;

    // Always on: the kill count against the level's target, the mission labels, each with a
    // caption saying what it counts, and the wallet. Top left holds the health bar (player
    // rig) with the mission timer below it; top centre the kills, the area countdown and the
    // messages; top right the coins.
    label(w, "KillsCaption", cv, at({0.5f, 1}, {-65, -50}, {120, 60}), "Kills", 40,
          TextAnchor::MiddleRight);
    h.killsText = label(w, "KillsText", cv, at({0.5f, 1}, {35, -50}, {80, 60}), "0", 48,
                        TextAnchor::MiddleRight);
    // The count grows and flashes for a moment at each new kill.
    cv.addComponent<KillCountPop>().killsText = h.killsText;
    h.killsTargetText = label(w, "KillsTargetText", cv, at({0.5f, 1}, {165, -50}, {150, 60}), "",
                              48, TextAnchor::MiddleLeft);
    h.timerCaption = label(w, "TimerCaption", cv, at({0.5f, 1}, {-135, -120}, {250, 60}),
                           kSurviveCaption, 36, TextAnchor::MiddleRight)
                         .gameObject();
    h.timerText = label(w, "TimerText", cv, at({0.5f, 1}, {80, -120}, {160, 60}), "", 48,
                        TextAnchor::MiddleLeft);
    h.informerText = label(w, "InformerText", cv, at({0.5f, 1}, {0, -190}, {800, 60}), "", 40);
    h.missionTimerCaption = label(w, "MissionTimerCaption", cv, at({0, 1}, {165, -120}, {250, 56}),
                                  "Mission timer", 36, TextAnchor::MiddleLeft)
                                .gameObject();
    h.missionTimerText = label(w, "MissionTimerText", cv, at({0, 1}, {360, -120}, {120, 56}), "",
                               44, TextAnchor::MiddleLeft);
    label(w, "WalletCaption", cv, at({1, 1}, {-345, -50}, {170, 60}), "Coins", 40,
          TextAnchor::MiddleRight);
    GameObject& walletObj = w.createObject("MoneySystem");
    auto& wallet = walletObj.addComponent<MoneySystem>();
    wallet.saveInterval = kLevelWalletSaveInterval;
    wallet.moneytext = label(w, "WalletText", cv, at({1, 1}, {-140, -50}, {220, 60}), "0", 44,
                             TextAnchor::MiddleLeft);
    auto& readout = cv.addComponent<LevelReadout>();
    readout.controller = sc;
    readout.killsTarget = h.killsTargetText;
    readout.timerText = h.timerText;
    readout.timerCaption = h.timerCaption;
    readout.missionTimerText = h.missionTimerText;
    readout.missionTimerCaption = h.missionTimerCaption;
    h.readout = readout;

    // Shown when the weapons are put away: a dimming over the world that lets pointers through.
    GameObject& cam = panel(w, "CameraUI", cv, RectTransform::stretch(), {0, 0, 0, 0.35f}, false);
    cam.setActive(false);
    h.cameraUI = cam;

    // The death display: centred, clear of the win display's buttons below it, with the
    // level's figures: the kills against the target and the time survived.
    GameObject& die = card(w, "DiePanel", cv, at({0.5f, 0.5f}, {0, 40}, {900, 560}), style::kDie);
    label(w, "DieTitle", die, at({0.5f, 1}, {0, -80}, {800, 100}), "You Died", style::kTitle);
    auto& deathFigures = cv.addComponent<DeathReadout>();
    deathFigures.controller = sc;
    deathFigures.diePanel = die;
    deathFigures.killsText =
        label(w, "DieKillsText", die, at({0.5f, 1}, {0, -190}, {800, 64}), "", style::kBody);
    deathFigures.timeText =
        label(w, "DieTimeText", die, at({0.5f, 1}, {0, -264}, {800, 64}), "", style::kBody);
    h.homeLoseButton =
        button(w, "HomeLoseButton", die, at({0.5f, 0}, {-200, 110}, {320, 120}), "Home");
    h.restartButton =
        button(w, "RestartButton", die, at({0.5f, 0}, {200, 110}, {320, 120}), "Restart", kGo);
    die.setActive(false);
    h.diePanel = die;

    // The win display: the figures, then (3 s later) the buttons in a strip below.
    GameObject& win = card(w, "WinPanel", cv, at({0.5f, 0.5f}, {0, 110}, {1100, 640}), style::kWin);
    label(w, "WinTitle", win, at({0.5f, 1}, {0, -70}, {1000, 100}), "Level Complete",
          style::kTitle);
    Ref<Text> kills = figureRow(w, win, "Zombies killed", "EnemyKilledText", 90);
    Ref<Text> damage = figureRow(w, win, "Damage", "TotalDamageText", 0);
    Ref<Text> score = figureRow(w, win, "Score", "ScoreText", -90);
    Ref<Text> reward = figureRow(w, win, "Coins", "RewardText", -180);
    win.setActive(false);
    h.winPanel = win;
    GameObject& winButtons =
        card(w, "WinPanelPanel", cv, at({0.5f, 0}, {0, 120}, {1100, 180}), kDialog);
    h.homeButton =
        button(w, "HomeButton", winButtons, at({0.5f, 0.5f}, {-260, 0}, {420, 130}), "Home");
    h.nextLevelButton = button(w, "NextLevelButton", winButtons,
                               at({0.5f, 0.5f}, {260, 0}, {420, 130}), "Next Level", kGo);
    winButtons.setActive(false);
    h.winPanelPanel = winButtons;

    // The notification panel, on top: the feed's title and picture, a tap on the picture follows
    // its link, the close button performs the remembered end-of-level action.
    GameObject& note = panel(w, "NotificationPanel", cv, RectTransform::stretch(), style::kScreen);
    Ref<Text> noteTitle = label(w, "NotificationTitle", note, at({0.5f, 1}, {0, -220}, {1400, 100}),
                                "", style::kHeading);
    GameObject& pic = widget(w, "NotificationImage", note, at({0.5f, 0.5f}, {0, -80}, {1100, 560}));
    auto& raw = pic.addComponent<RawImage>();
    auto& link = pic.addComponent<ClickerLink>();
    pic.addComponent<Button>().onClick.add(link, &ClickerLink::ClickButton);
    h.closeNotificationButton = button(w, "CloseNotificationButton", note,
                                       at({1, 1}, {-110, -90}, {140, 140}), "X", style::kBack);
    note.setActive(false);
    h.notificationPanel = note;
    GameObject& feed = w.createObject("NotificationFeed");
    auto& on = feed.addComponent<OnlineNotifications>();
    on.uiNameText = noteTitle;
    on.uiRawImage = raw;

    // The controller's displays and labels.
    sc.diePanel = h.diePanel;
    sc.winPanel = h.winPanel;
    sc.winPanelPanel = h.winPanelPanel;
    sc.cameraUI = h.cameraUI;
    sc.killsText = h.killsText;
    sc.scoreText = score;
    sc.enemyKilledText = kills;
    sc.rewardText = reward;
    sc.totalDamageText = damage;
    sc.NotificationPanel = h.notificationPanel;

    // Leaving a won level banks it first: the payout runs before home or next level acts (or
    // before the notification panel takes over the action).
    h.homeButton->onClick.add(sc, &SceneController::ApplyStatistics);
    h.homeButton->onClick.add(sc, &SceneController::HomeFakeButtonHere);
    h.nextLevelButton->onClick.add(sc, &SceneController::ApplyStatistics);
    h.nextLevelButton->onClick.add(sc, &SceneController::NextlevelFakeButtonHere);
    h.homeLoseButton->onClick.add(sc, &SceneController::HomeLoseFakeButtonHere);
    h.restartButton->onClick.add(sc, &SceneController::RestartFakeButton);
    h.closeNotificationButton->onClick.add(sc, &SceneController::CancelNotificationButton);
    return h;
}

}  // namespace horde::scenes
