// The game's scenes by name.
#include "scenes/Scenes.h"

#include "levels/Statics.h"
#include "menus/MoneySystem.h"
#include "online/OnlineNotifications.h"
#include "player/MobileInputs.h"
#include "scenes/maps/MapScene.h"
#include "scenes/menu/MainMenu.h"
#include "weapons/Gun.h"
#include "zombies/Statics.h"

namespace horde::scenes {

void registerGameScenes(SceneRegistry& r) {
    r.add("MainMenu", buildMainMenu);
    r.add("Dust", buildDustScene);
    r.add("Jungle", buildJungleScene);
    r.add("City", buildCityScene);
}

void resetGameStatics() {
    levels::resetStatics();
    menus::resetStatics();
    player::resetStatics();
    weapons::resetStatics();
    online::resetStatics();
    zombies::resetStatics();
}

}  // namespace horde::scenes
