// The autopilot's way to a level through the main menu, and the locks that bar it.
#include "app/MenuWalk.h"

#include <ostream>

#include "app/Sim.h"
#include "menus/MoneySystem.h"
#include "platform/store/Store.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::app {

// Plays the main menu by the names of its controls: toLevel taps its way to the level's button,
// asks shown which panel has opened, and stops with 2 at the first tap that fails. tap runs the
// world on after the press, so the next question sees the menu's answer to it. lockReason works
// without the menu and judges a level from the store, with progressKey picking the map's key.
int MenuWalk::toLevel(const SimOptions& o, int level) {
    if (shown("WelcomePanel") && !tap("WelcomeContinueButton")) return 2;
    if (!tap("PlayButton")) return 2;
    const std::string slot = "GunSlot" + std::to_string(o.gun);
    if (!tap(slot)) return 2;
    if (shown("BuyPanel")) {
        if (!tap("BuyButton")) return 2;
        if (shown("NotEnoughMoneyPanel")) {
            const tuning::GunTuning& g = *tuning::gunTuning(o.gun);
            err_ << "horde sim: gun " << o.gun << " (" << g.name << ") is not owned and costs "
                 << g.price << " coins; the wallet holds " << MoneySystem::GetMoney(w_) << "\n";
            return 2;
        }
        // The first tap on the slot brought up the buy panel instead of choosing the gun, so the
        // slot is tapped again after the purchase.
        if (!tap("CloseCongratulationButton") || !tap(slot)) return 2;
    }
    if (shown("AttachmentPanel")) {
        static constexpr const char* kSights[] = {"IronSightButton", "RedDotButton",
                                                  "ThreeXButton"};
        // scope counts from 1 and must be 1 to 3: 2 picks RedDotButton.
        if (!tap(kSights[o.scope - 1])) return 2;
        // One button serves both directions, so it is tapped only when the present state differs
        // from the wanted one.
        if (shown("SuppressorSelected") != o.suppressor && !tap("SuppressorButton")) return 2;
        if (!tap("AttachmentNextButton")) return 2;
    }
    const MapLevels& map = *mapLevelsOf(level);
    if (!tap(std::string(map.scene) + "Button")) return 2;
    if (!tap(map.scene + std::string("Level") + std::to_string(levelOnMap(level, map.map))))
        return 2;
    return 0;
}

bool MenuWalk::shown(const char* name) const { return w_.find(name) != nullptr; }

bool MenuWalk::tap(const std::string& name) {
    if (!fingers_.reachable(name)) {
        err_ << "horde sim: the main menu's control '" << name << "' is not on screen\n";
        return false;
    }
    fingers_.tap(name);
    w_.run(2);
    return true;
}

const keys::IntKey& progressKey(GameMap map) {
    switch (map) {
        case GameMap::Dust:
            return keys::levelReachedDust;
        case GameMap::Jungle:
            return keys::levelReachedJungle;
        case GameMap::City:
            break;
    }
    return keys::levelReachedCity;
}

std::optional<std::string> lockReason(const Store& store, int level) {
    const MapLevels& map = *mapLevelsOf(level);
    // Every map after the first opens with Dust level 10.
    if (map.map != GameMap::Dust && keys::read(store, keys::unlockleveltenindust) != 1)
        return std::string(map.scene) + " is closed until Dust level 10 has been played";
    int progress = keys::read(store, progressKey(map.map));
    // Progress is compared with the position on the map, not the overall level number: with
    // progress 4, positions 1 to 4 are open and 5 is locked.
    int pos = levelOnMap(level, map.map);
    if (pos > progress)
        return std::string(map.scene) + " level " + std::to_string(pos) + " is locked (progress " +
               std::to_string(progress) + ")";
    return std::nullopt;
}

}  // namespace horde::app
