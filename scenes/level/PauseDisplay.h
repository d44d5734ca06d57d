// The level's pause panel and its leave confirmation, on the level canvas.
#pragma once

#include "levels/SceneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "player/PauseMenu.h"
#include "scenes/level/LevelHud.h"
#include "scenes/rig/PlayerRig.h"

namespace horde::scenes {

// Object names are stable (listed in the README): "PauseMenu" carries PauseMenu; "PausePanel"
// (a dimming of the whole screen that takes every tap) with its "PauseBox" holding "PauseTitle",
// "ResumeButton", "RestartLevelButton", "QuitLevelButton", the look sensitivity
// ("SensitivityCaption", "SensitivitySlider"), "MusicVolumeCaption", "MusicVolumeSlider",
// "SoundVolumeCaption", "SoundVolumeSlider", and "DisplayOptions" (the place where the window lists
// its display options: the frontend draws and takes them there); "QuitConfirmPanel" (the same
// dimming) with its "QuitConfirmBox" holding "QuitConfirmText", "QuitConfirmNote",
// "QuitConfirmButton", "QuitCancelButton".
struct PauseDisplay {
    Ref<GameObject> panel;         // "PausePanel"
    Ref<GameObject> confirmPanel;  // "QuitConfirmPanel"
    Ref<PauseMenu> menu;
};

// Builds both panels hidden, binds the rig's pause button to them and hands the rig's controls
// the sensitivity slider.
PauseDisplay buildPauseDisplay(World& w, const LevelHud& hud, PlayerRig& rig,
                               SceneController& controller);

}  // namespace horde::scenes
