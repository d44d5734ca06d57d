// The weapons' animation state machines: fire, aim, reload and inspect states with the
// parameters the controllers set, and the pistols' locked-slide layer.
#pragma once

#include "platform/animation/AnimatorController.h"

namespace horde::scenes {

// Layer 0 of each: "Idle" and the aimed idles "Aim", "Aim Scope 1", "Aim Scope 2" (entered
// and left by the bools of the same names), the fire states "Fire", "Aim Fire",
// "Aim Fire Scope 1", "Aim Fire Scope 2" (played by the controller, back to the idle when
// done), the reload state and "Inspect" (from any state on the trigger "Inspect").
AnimatorControllerRef rifleAnimator();    // reload "Reload Out Of Ammo"
AnimatorControllerRef pistolAnimator();   // "Reload Out Of Ammo"; layer 1 "Out Of Ammo Slider"
AnimatorControllerRef shotgunAnimator();  // reload "Reload Open"
AnimatorControllerRef rocketAnimator();   // reload "Reload"; iron sight only

}  // namespace horde::scenes
