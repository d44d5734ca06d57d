// MobileInputs: per-frame forwarding, the button dispatch and the sensitivity start-up.
#include "player/MobileInputs.h"

#include <type_traits>
#include <typeinfo>

#include "levels/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "player/FixedTouchField.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"
#include "weapons/Gun.h"
#include "weapons/Pistel.h"
#include "weapons/Rocket.h"
#include "weapons/Shotgun.h"

namespace horde {

template <class T>
T& MobileInputs::inHand() const {
    if (T* p = gameObject().getComponentInChildren<T>()) return *p;
    // The weapons are put away after a win or a death while the buttons stay on screen, and a
    // kind flag can be left over from another level: a weapon not in hand is no fault of the
    // scene, so that miss is not reported. A missing body or look is.
    throw MissingReference(MissingReference::Cause::NotFound, "", typeid(T), nullptr,
                           std::is_base_of_v<WeaponController, T>);
}

void MobileInputs::start() {
    slider->setValueWithoutNotify(keys::read(world().store(), keys::SensitivityValue));
    startRoutine(SetMySensitivity(), "SetMySensitivity");
}

Routine MobileInputs::SetMySensitivity() {
    co_await WaitSeconds{kSensitivityDelaySeconds};
    inHand<MouseLook>().myMouseSensivity = slider->value();
}

void MobileInputs::update() {
    inHand<PlayerMovement>().MoveAxis = moveJoystick->direction();
    inHand<MouseLook>().RotateAxis = touchField->TouchDist;
}

void MobileInputs::FireDown() {
    if (assultSelected) inHand<Gun>().fireAxis = true;
    if (shotgunSelected) inHand<Shotgun>().fireAxis = true;
    if (rocketSelected) inHand<Rocket>().fireAxis = true;
}

void MobileInputs::FireUp() {
    if (assultSelected) inHand<Gun>().fireAxis = false;
    if (shotgunSelected) inHand<Shotgun>().fireAxis = false;
    if (rocketSelected) inHand<Rocket>().fireAxis = false;
}

void MobileInputs::HandgunFire() {
    if (!handgunSelected) return;
    Pistel& p = inHand<Pistel>();
    if (!p.isReloading && !p.auto_) p.Shoot();
}

void MobileInputs::Aim() {
    if (assultSelected) {
        Gun& g = inHand<Gun>();
        g.aimAxis = !g.aimAxis;
    }
    if (shotgunSelected) {
        Shotgun& g = inHand<Shotgun>();
        g.aimAxis = !g.aimAxis;
    }
    if (handgunSelected) {
        Pistel& g = inHand<Pistel>();
        g.aimAxis = !g.aimAxis;
    }
    if (rocketSelected) {
        Rocket& g = inHand<Rocket>();
        g.aimAxis = !g.aimAxis;
    }
}

void MobileInputs::Reload() {
    if (assultSelected) inHand<Gun>().Reload();
    if (shotgunSelected) inHand<Shotgun>().Reload();
    if (handgunSelected) inHand<Pistel>().Reload();
    if (rocketSelected) inHand<Rocket>().Reload();
}

void MobileInputs::Spectate() {
    if (assultSelected) inHand<Gun>().Spectate();
    if (shotgunSelected) inHand<Shotgun>().Spectate();
    if (handgunSelected) inHand<Pistel>().Spectate();
    if (rocketSelected) inHand<Rocket>().Spectate();
}

void MobileInputs::Jump() { inHand<PlayerMovement>().Jump(); }

void MobileInputs::SetSensitivity() {
    float v = slider->value();
    inHand<MouseLook>().myMouseSensivity = v;
    keys::write(world().store(), keys::SensitivityValue, v);
}

}  // namespace horde
