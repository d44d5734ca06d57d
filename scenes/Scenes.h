// The game's scenes by name: "MainMenu" (index 0), "Dust", "Jungle" and "City".
#pragma once

#include "platform/core/Scene.h"

namespace horde::scenes {

// Adds the four scenes to `registry` in this order, so that "MainMenu" has index 0.
void registerGameScenes(SceneRegistry& registry);

}  // namespace horde::scenes

namespace horde {
using scenes::registerGameScenes;
}  // namespace horde
