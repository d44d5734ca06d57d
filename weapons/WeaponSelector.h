// WeaponSelector: shows, in a level, the one weapon object of the gun chosen in the menu.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace horde {

// The twelve weapon objects start hidden. Before its first frame it shows the object whose gun
// number (1 pistel1 ... 12 rocket) equals DataHandler::selectedGun; any other number shows
// nothing. It never hides anything.
class WeaponSelector : public Component {
public:
    Ref<GameObject> pistel1{"pistel1"}, pistel2{"pistel2"}, agram{"agram"}, uzi{"uzi"},
        vector{"vector"}, mp5{"mp5"}, p90{"p90"}, shotgun{"shotgun"}, scarl{"scarl"}, m416{"m416"},
        akm{"akm"}, rocket{"rocket"};

    // The weapon object of gun number 1 to 12 (an empty handle for any other number).
    Ref<GameObject> weaponFor(int gunNumber) const;

    // The weapon objects' names by gun number (index 0 is gun 1).
    static constexpr std::array<std::string_view, 12> kNames = {
        "pistel1", "pistel2", "agram", "uzi",  "vector", "mp5",
        "p90",     "shotgun", "scarl", "m416", "akm",    "rocket"};

protected:
    void start() override;
};

}  // namespace horde
