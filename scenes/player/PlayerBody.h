// The player's body recipe: capsule, feet point, first-person camera, health bar and blood panel.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"

namespace horde::scenes {

// What a level scene wires further (the touch controls find PlayerMovement and MouseLook
// below their rig by class; the weapons hang below `camera`).
struct PlayerBody {
    Ref<GameObject> body;          // "Player": CharacterController, PlayerMovement, PlayerManager
    Ref<GameObject> groundCheck;   // "GroundCheck", at the feet
    Ref<GameObject> cameraHolder;  // "CameraHolder", turned -90 degrees about x
    Ref<GameObject> camera;        // "PlayerCamera": Camera, MouseLook
    Ref<GameObject> healthBar;     // "HealthBar": Slider 0..100 with its "HealthFill" image
    Ref<GameObject> bloodPanel;    // "BloodPanel": hidden, BloodPanelDamageIndicator
    Ref<PlayerMovement> movement;
    Ref<MouseLook> look;
};

// Builds the body under `parent` (the player rig, or none) at `position`, facing `yawDegrees`
// about up, with its health bar and blood panel under `hud` (a canvas). The camera holder is
// turned so that MouseLook's pitch of 90 looks level: 0 straight up, 180 straight down.
PlayerBody buildPlayerBody(World& w, GameObject* parent, GameObject& hud,
                           const Ref<SceneController>& sceneController, Vec3 position,
                           float yawDegrees);

}  // namespace horde::scenes
