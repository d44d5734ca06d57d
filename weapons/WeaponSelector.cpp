// WeaponSelector: the gun number to weapon object table and the showing.
#include "weapons/WeaponSelector.h"

#include "base/DataHandler.h"

namespace horde {

// The cases must stay in step with kNames, which counts from 0: gun 8 is the shotgun here and
// kNames[7] there.
Ref<GameObject> WeaponSelector::weaponFor(int gunNumber) const {
    switch (gunNumber) {
        case 1:
            return pistel1;
        case 2:
            return pistel2;
        case 3:
            return agram;
        case 4:
            return uzi;
        case 5:
            return vector;
        case 6:
            return mp5;
        case 7:
            return p90;
        case 8:
            return shotgun;
        case 9:
            return scarl;
        case 10:
            return m416;
        case 11:
            return akm;
        case 12:
            return rocket;
        default:
            return {};
    }
}

void WeaponSelector::start() {
    int gun = DataHandler::selectedGun;
    // This has to come before the lookup, whose empty handle for numbers such as 0 or 13 would
    // otherwise be dereferenced.
    if (gun < 1 || gun > 12) return;
    // Activating the object also enables its weapon controller, whose onEnable raises the matching
    // kind flag.
    weaponFor(gun)->setActive(true);
}

}  // namespace horde
