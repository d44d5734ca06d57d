// The frontend's demo room: a scene that exercises every shape, figure pose, camera and widget.
#pragma once

#include "platform/core/Scene.h"

namespace horde::frontend {

// Registers "FrontendDemo". Stable names: "Player" (the view camera, moved by "MoveJoystick"
// and turned by the "TouchField" drag), "WeaponCamera", "Gun", "Target" (a red box 8 m ahead of
// the player's start), "Walker0".."Walker5" (figures: 0 and 1 run, 2 attacks, 3 falls back,
// 4 and 5 idle), "ZoomButton" (toggles the view between 60 and 20 degrees), "LockedButton" (not
// interactable), "SpeedSlider" (the runners' speed, 0..3 m/s), "Title" and "Status" labels.
void addDemoScene(SceneRegistry& scenes);

inline constexpr const char* kDemoSceneName = "FrontendDemo";

}  // namespace horde::frontend
