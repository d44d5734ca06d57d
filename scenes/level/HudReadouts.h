// The HUD's read-outs: what the level, the weapon in hand and the player's health show beside
// the labels the game logic writes (kill target, timer captions, magazine, reload ring, health).
#pragma once

#include <array>
#include <vector>

#include "levels/SceneController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "weapons/WeaponController.h"
#include "zombies/SurvivalCountdown.h"

namespace horde::scenes {

// Captions of the area countdown ("TimerText"): its lead-in counts down to the zombies'
// arrival, its survival part the time left to hold out.
inline constexpr const char* kLeadInCaption = "Zombies in";
inline constexpr const char* kSurviveCaption = "Survive";

// The level canvas's read-outs, refreshed every frame. `killsTarget` shows "/ N" after the
// kill count for the level's kill target N (hidden for a level without one). Each timer
// caption is shown only while its timer label has a text, so an idle timer leaves no stray
// word; the area caption names the part of the first running countdown of `countdowns`
// (lead-in or survival) and keeps its last words once none runs. It writes none of the labels
// the game logic writes.
class LevelReadout : public Component {
public:
    Ref<SceneController> controller;
    Ref<Text> killsTarget;
    Ref<Text> timerText, missionTimerText;  // read only
    Ref<GameObject> timerCaption, missionTimerCaption;
    std::vector<Ref<SurvivalCountdown>> countdowns;  // the ones writing timerText

protected:
    void start() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();
};

// The player rig's read-outs, refreshed every frame.
//  - the magazine of the weapon in hand (the first of `guns` active in the scene with a weapon
//    controller) as "12 / 12" in `ammoText`; both hidden while no such weapon is in hand;
//  - `ammoPrompt`: "EMPTY - RELOAD" while the magazine is empty and no reload runs,
//    "RELOADING" while one runs, hidden otherwise;
//  - `reloadRing`, a radial fill shown while a reload runs: the share of the reload time gone
//    since this read-out first saw it running (a reload already running when a weapon is taken
//    starts the ring at that frame);
//  - `healthFill` filled to the health bar's share and `healthText` its value rounded to a
//    whole number (never below 0).
class RigReadout : public Component {
public:
    std::array<Ref<GameObject>, 12> guns;
    Ref<Text> ammoText, ammoPrompt;
    Ref<Image> reloadRing;
    Ref<Slider> healthBar;
    Ref<Image> healthFill;
    Ref<Text> healthText;

    static constexpr const char* kEmptyPrompt = "EMPTY - RELOAD";
    static constexpr const char* kReloadingPrompt = "RELOADING";

protected:
    void start() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();
    WeaponController* inHand() const;

    Ref<WeaponController> seen_;  // the weapon in hand at the last refresh
    bool wasReloading_ = false;
    double reloadStart_ = 0;  // game clock, s
};

// The death display's figures, written once when it first shows: the kills against the level's
// target ("Kills 3 / 10"; "Kills 3" for a level without one) and the game time survived since
// the level's set-up ("Survived 1:05"). Sits on an object that is active from the level's
// start, so that it knows when the level began.
class DeathReadout : public Component {
public:
    Ref<SceneController> controller;
    Ref<GameObject> diePanel;
    Ref<Text> killsText, timeText;

    // "m:ss" of whole seconds (negative and non-finite read as 0).
    static std::string clockText(double seconds);

protected:
    void start() override;
    void update() override;

private:
    double startedAt_ = 0;  // game clock, s
    bool written_ = false;
};

// A white ring with a soft edge, for the reload ring (made once per process).
PictureRef reloadRingPicture();

}  // namespace horde::scenes
