// WeaponKind: the four kinds of weapon controller, named by the touch controls' weapon-kind flags.
#pragma once

#include <array>

namespace horde {

// One kind per controller class: Gun (the rifle class), Shotgun, Pistel, Rocket. Listed in the
// order in which the touch controls test the flags.
enum class WeaponKind { Assult, Shotgun, Handgun, Rocket };

inline constexpr std::array<WeaponKind, 4> kWeaponKinds = {WeaponKind::Assult, WeaponKind::Shotgun,
                                                           WeaponKind::Handgun, WeaponKind::Rocket};

// The pistol fires once per tap of its own button; every other kind fires while the fire
// button is held.
constexpr bool firesByTap(WeaponKind k) { return k == WeaponKind::Handgun; }

}  // namespace horde
