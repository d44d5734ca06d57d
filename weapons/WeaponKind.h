// WeaponKind: the four kinds of weapon controller and the weapon-kind flags that name the kind in
// the hand.
#pragma once

#include <array>
#include <optional>

namespace horde {

// One kind per controller class: Gun (the rifle class), Shotgun, Pistel, Rocket. Listed in the
// order in which the touch controls test the flags.
enum class WeaponKind { Assult, Shotgun, Handgun, Rocket };

inline constexpr std::array<WeaponKind, 4> kWeaponKinds = {WeaponKind::Assult, WeaponKind::Shotgun,
                                                           WeaponKind::Handgun, WeaponKind::Rocket};

// The pistol fires once per tap of its own button; every other kind fires while the fire
// button is held.
constexpr bool firesByTap(WeaponKind k) { return k == WeaponKind::Handgun; }

// Where the weapon-kind flags live. The touch controls read and name them as their own
// (MobileInputs::assultSelected ... are these variables); they live here, below the controls,
// because each weapon controller raises its kind's flag when its object is enabled. The game
// writes them only through select: each weapon controller when its object is enabled, and the
// level set-up, which lowers all four. All false at process start; kept across scene loads
// until the next level's set-up.
struct WeaponKindFlags {
    static inline bool assultSelected = false;   // a rifle-class gun (Gun)
    static inline bool shotgunSelected = false;  // the shotgun (Shotgun)
    static inline bool handgunSelected = false;  // a pistol (Pistel)
    static inline bool rocketSelected = false;   // the rocket launcher (Rocket)

    // Raises the flag of `kind` and lowers the other three; no kind lowers all four.
    static void select(std::optional<WeaponKind> kind);
    // Whether the flag of `kind` is raised.
    static bool selected(WeaponKind kind);

private:
    static bool& flagOf(WeaponKind kind);
};

}  // namespace horde
