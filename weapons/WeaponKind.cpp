// WeaponKind: the one place that writes the weapon-kind flags.
#include "weapons/WeaponKind.h"

namespace horde {

bool& WeaponKindFlags::flagOf(WeaponKind kind) {
    switch (kind) {
        case WeaponKind::Assult:
            return assultSelected;
        case WeaponKind::Shotgun:
            return shotgunSelected;
        case WeaponKind::Handgun:
            return handgunSelected;
        case WeaponKind::Rocket:
            return rocketSelected;
    }
    return rocketSelected;  // not reached: every kind is listed above
}

void WeaponKindFlags::select(std::optional<WeaponKind> kind) {
    for (WeaponKind k : kWeaponKinds) flagOf(k) = (k == kind);
}

bool WeaponKindFlags::selected(WeaponKind kind) { return flagOf(kind); }

}  // namespace horde
