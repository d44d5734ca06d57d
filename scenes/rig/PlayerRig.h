// The player rig of a level: the body, the twelve weapons, the HUD canvas with the touch
// controls, crosshair, overlays and read-outs, and MobileInputs over all of them.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "player/MobileInputs.h"
#include "scenes/level/HudFeedback.h"
#include "scenes/level/HudReadouts.h"
#include "scenes/player/PlayerBody.h"
#include "scenes/rig/TouchLayout.h"
#include "scenes/weapons/WeaponTemplates.h"

namespace horde::scenes {

// Stable names (scripts and the autopilot find the controls by them): "PlayerRig", "HUD",
// "MoveJoystick", "TouchField", "FireButton" (press: FireDown, release: FireUp),
// "HandgunFireButton" (press: HandgunFire; in the fire button's place, shown instead of it while
// a pistol is in hand), "AimButton", "ReloadButton", "InspectButton", "JumpButton",
// "PauseButton" (each control's icon is its child "<name>Icon"),
// "CrossHair", "RedDotReticle", "ScopeOverlay" (its children "ScopeLens", "ScopeBarLeft",
// "ScopeBarRight", "ScopeBarTop", "ScopeBarBottom"), the read-outs "AmmoText", "AmmoPromptText",
// "ReloadRing", "HealthText", the feedback "LowHealthVignette", "DamageIndicator", "HitMarker",
// "KillMarker", "FeedbackCues", and the body's and the weapons' names ("Player", "PlayerCamera",
// "GunCamera", "Weapons", "pistel1" ... "rocket").
struct PlayerRig {
    Ref<GameObject> root;
    Ref<GameObject> hud;
    PlayerBody body;
    Weapons weapons;
    Ref<MobileInputs> controls;
    Ref<RigReadout> readout;    // on "HUD"
    Ref<HudFeedback> feedback;  // on "HUD"
    Ref<Button> pauseButton;    // "PauseButton"
    Ref<TouchLayout> layout;    // on "HUD"
};

// Builds the rig at `position` facing `yawDegrees`. The level controller's `weapons` should be
// set to the returned weapons.holder.
PlayerRig buildPlayerRig(World& w, const Ref<SceneController>& sceneController, Vec3 position,
                         float yawDegrees);

}  // namespace horde::scenes
