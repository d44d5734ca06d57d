// The "MainMenu" scene: wallet, statistics, gun shop, attachments, maps and levels, settings,
// welcome and rating panels, links, the notification and the menu music.
#pragma once

#include "platform/core/World.h"

namespace horde::scenes {

// Builds the main menu in the current scene of `w`. Every control and label carries the stable
// name listed in the README; scripts and the autopilot find them by it. Laid out on a
// canvas with the reference resolution 1920 x 1080.
void buildMainMenu(World& w);

}  // namespace horde::scenes
