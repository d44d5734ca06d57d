// The autopilot: plays a level through the rig's on-screen controls with a fixed strategy.
#pragma once

#include <string>

#include "levels/SceneController.h"
#include "platform/core/Ref.h"
#include "scenes/weapons/GunTuning.h"

namespace horde {
class World;
}

namespace horde::app {

// How a level played by the autopilot ended.
struct LevelPlay {
    bool won = false, died = false;
    std::string rewardShown;  // the win display's reward text
};

// Plays the level `world` has loaded (`level` its controller) with `gun` in hand, a frame at a
// time, until the win display shows (then taps its home button), the player dies (the lose
// display's home button) or `maxSeconds` of game time pass (back to the main menu). The tap and
// the load it asks for happen in the steps that follow.
LevelPlay playLevel(World& world, const Ref<SceneController>& level, const tuning::GunTuning& gun,
                    double maxSeconds);

}  // namespace horde::app
