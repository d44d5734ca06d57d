// MobileInputs: the on-screen controls of a level, forwarded to the player body and to the
// weapon in hand, and the process-wide weapon-kind flags that choose that weapon.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "weapons/WeaponKind.h"

namespace horde {

class FixedTouchField;
class WeaponController;

// On the player rig, above the body and every weapon object. Every lookup is the first
// component of its class (PlayerMovement, MouseLook) or, for a weapon, the first
// WeaponController of the kind a flag names, on this object or an active descendant, searched
// afresh at each call, so a weapon lookup finds the weapon in hand; a failed lookup stops the
// operation there (a weapon not in hand is not reported as a missing
// reference: the weapons are put away after a win or a death).
//
// Every frame: PlayerMovement::MoveAxis <- the joystick's direction, then
// MouseLook::RotateAxis <- the look field's TouchDist. A button operation reaches the
// controller of each raised flag, in the order assult, shotgun, handgun, rocket, each on its
// own (every raised flag gets the call; selectWeaponKind leaves at most one raised):
//   FireDown / FireUp  fireAxis true / false on every kind but the pistol, which is not looked up
//   HandgunFire        the pistol's FireTap (Shoot, unless it reloads or has `auto` set); only
//                      the handgun flag is looked at
//   Aim                inverts aimAxis on any kind (even while it reloads)
//   Reload, Spectate   the controller's Reload / Spectate
//   Jump               PlayerMovement::Jump, whatever weapon is held
// Before its first frame the sensitivity slider takes the saved "SensitivityValue" (absent:
// 0, clamped into the slider's range) without calling its change handler, and 1 s later the
// look sensitivity takes the slider's value. SetSensitivity (the slider's change handler)
// sets the look sensitivity and saves the value.
//
// Autofire (the control setting controls.autofire, meant for touch: it works only while a
// finger looked last, Input::lookSource): every frame that the weapon in hand's shot would hit
// a living zombie (aim::onZombie along its fpsCam, within its range), a weapon that fires while
// held gets fireAxis, and a tapped one (the pistol) a FireTap at most kAutoTapsPerSecond times a
// second. Once the crosshair leaves the zombie, fireAxis is let go again unless the fire button
// is held.
class MobileInputs : public Component {
public:
    Ref<Joystick> moveJoystick{"moveJoystick"};
    Ref<FixedTouchField> touchField{"touchField"};
    Ref<Slider> slider{"slider"};

    // The weapon-kind flags. They live in WeaponKindFlags (weapons/WeaponKind.h), where the
    // weapon controllers raise them; these names are the same variables. The game writes them
    // only through selectWeaponKind: each weapon controller when its object is enabled, and the
    // level set-up, which lowers all four. All false at process start; kept across scene loads
    // until the next level's set-up.
    static inline bool& assultSelected = WeaponKindFlags::assultSelected;    // a rifle-class gun
    static inline bool& shotgunSelected = WeaponKindFlags::shotgunSelected;  // the shotgun
    static inline bool& handgunSelected = WeaponKindFlags::handgunSelected;  // a pistol
    static inline bool& rocketSelected = WeaponKindFlags::rocketSelected;    // the launcher

    // Raises the flag of `kind` and lowers the other three; no kind lowers all four.
    static void selectWeaponKind(std::optional<WeaponKind> kind) { WeaponKindFlags::select(kind); }
    // Whether the flag of `kind` is raised.
    static bool weaponKindSelected(WeaponKind kind) { return WeaponKindFlags::selected(kind); }

    void FireDown();
    void FireUp();
    void HandgunFire();
    void Aim();
    void Reload();
    void Spectate();
    void Jump();
    void SetSensitivity();

    static constexpr double kSensitivityDelaySeconds = 1;
    static constexpr double kAutoTapsPerSecond = 4;

protected:
    void start() override;
    void update() override;

private:
    Routine SetMySensitivity();
    template <class T>
    T& inHand() const;
    WeaponController& weaponInHand(WeaponKind kind) const;
    // `op` on the controller in hand of each raised flag whose kind `reaches`, in flag order.
    template <class Reaches, class Op>
    void eachWeaponInHand(Reaches reaches, Op op) const;
    void autofire();

    bool fireHeld_ = false;                        // the fire button is down (FireDown to FireUp)
    Ref<WeaponController> autoHeld_{"autoHeld_"};  // the weapon autofire holds fireAxis on
    double nextAutoTap_ = 0;                       // game clock
};

}  // namespace horde
