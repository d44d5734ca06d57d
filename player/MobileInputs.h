// MobileInputs: the on-screen controls of a level, forwarded to the player body and to the
// weapon in hand, and the process-wide weapon-kind flags that choose that weapon.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"

namespace horde {

class FixedTouchField;

// On the player rig, above the body and every weapon object. Every lookup (PlayerMovement,
// MouseLook, the four weapon classes) is the first component of that class on this object or
// an active descendant, searched afresh at each call, so a weapon lookup finds the weapon in
// hand; a failed lookup stops the operation there (a weapon not in hand is not reported as a
// missing reference: the weapons are put away after a win or a death).
//
// Every frame: PlayerMovement::MoveAxis <- the joystick's direction, then
// MouseLook::RotateAxis <- the look field's TouchDist. Button operations test the flags in the
// order assult, shotgun, handgun, rocket, each on its own (every raised flag gets the call):
//   FireDown / FireUp  fireAxis true / false on Gun, Shotgun, Rocket (never a pistol)
//   HandgunFire        Pistel::Shoot, unless it reloads or has `auto` set
//   Aim                inverts aimAxis on any of the four (even while it reloads)
//   Reload, Spectate   the controller's Reload / Spectate
//   Jump               PlayerMovement::Jump, whatever weapon is held
// Before its first frame the sensitivity slider takes the saved "SensitivityValue" (absent:
// 0, clamped into the slider's range) without calling its change handler, and 1 s later the
// look sensitivity takes the slider's value. SetSensitivity (the slider's change handler)
// sets the look sensitivity and saves the value.
class MobileInputs : public Component {
public:
    Ref<Joystick> moveJoystick{"moveJoystick"};
    Ref<FixedTouchField> touchField{"touchField"};
    Ref<Slider> slider{"slider"};

    // Raised by the weapon controllers when their object is enabled (each sets its own, clears
    // the others); all false at process start, kept across scene loads. Nothing here writes them.
    static inline bool assultSelected = false;   // a rifle-class gun (Gun)
    static inline bool shotgunSelected = false;  // the shotgun (Shotgun)
    static inline bool handgunSelected = false;  // a pistol (Pistel)
    static inline bool rocketSelected = false;   // the rocket launcher (Rocket)

    void FireDown();
    void FireUp();
    void HandgunFire();
    void Aim();
    void Reload();
    void Spectate();
    void Jump();
    void SetSensitivity();

    static constexpr double kSensitivityDelaySeconds = 1;

protected:
    void start() override;
    void update() override;

private:
    Routine SetMySensitivity();
    template <class T>
    T& inHand() const;
};

namespace player {
// Puts the player layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace player

}  // namespace horde
