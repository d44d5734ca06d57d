// The game's scenes by name.
#include "scenes/Scenes.h"

#include "levels/Statics.h"
#include "scenes/maps/MapScene.h"
#include "scenes/menu/MainMenu.h"

namespace horde::scenes {

// Binds each scene name to the function that builds it and hands the reset of process-wide state
// on to the levels layer.
void registerGameScenes(SceneRegistry& r) {
    r.add("MainMenu", buildMainMenu);
    r.add("Dust", buildDustScene);
    r.add("Jungle", buildJungleScene);
    r.add("City", buildCityScene);
}

void resetGameStatics() { levels::resetStatics(); }

}  // namespace horde::scenes
