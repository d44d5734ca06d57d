// The game's scenes by name.
#include "scenes/Scenes.h"

#include "scenes/maps/MapScene.h"
#include "scenes/menu/MainMenu.h"

namespace horde::scenes {

void registerGameScenes(SceneRegistry& r) {
    r.add("MainMenu", buildMainMenu);
    r.add("Dust", buildDustScene);
    r.add("Jungle", buildJungleScene);
    r.add("City", buildCityScene);
}

}  // namespace horde::scenes
