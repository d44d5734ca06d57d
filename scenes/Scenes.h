// The game's scenes by name: "MainMenu" (index 0), "Dust", "Jungle" and "City".
#pragma once

#include "platform/core/Scene.h"

namespace horde::scenes {

// Adds the four scenes to `registry` in this order, so that "MainMenu" has index 0.
void registerGameScenes(SceneRegistry& registry);

// Puts every piece of the game's process-wide state (the statics that live across scene loads)
// back to how a fresh process starts, by levels::resetStatics, which includes the level state
// reset that each level's set-up makes: tests and benchmarks that play several worlds in one
// process start each from it.
void resetGameStatics();

}  // namespace horde::scenes

namespace horde {
using scenes::registerGameScenes;
using scenes::resetGameStatics;
}  // namespace horde
