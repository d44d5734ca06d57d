// MobileInputs: per-frame forwarding, the button dispatch by the weapon-kind flags and the
// sensitivity start-up.
#include "player/MobileInputs.h"

#include <type_traits>
#include <typeinfo>

#include "base/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/ControlSettings.h"
#include "player/AimAssist.h"
#include "player/FixedTouchField.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"
#include "weapons/WeaponController.h"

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
    autofire();
}

void MobileInputs::autofire() {
    const bool on = world().service<ControlSettings>().flag("controls.autofire") &&
                    world().service<Input>().lookSource() == LookSource::Touch;
    WeaponController* w = nullptr;
    if (on)
        for (WeaponController* c : gameObject().getComponentsInChildren<WeaponController>())
            if (weaponKindSelected(c->kind())) {
                w = c;
                break;
            }
    const Camera* cam = w ? w->fpsCam.get() : nullptr;
    const bool target = cam && aim::onZombie(world(), cam->gameObject().position(),
                                             cam->gameObject().forward(), w->range);
    // Let go of a weapon no longer aimed at a zombie (or no longer in hand).
    if (WeaponController* held = autoHeld_.get(); held && (!target || held != w)) {
        if (!fireHeld_ || held != w) held->fireAxis = false;
        autoHeld_ = nullptr;
    }
    if (!target) return;
    if (firesByTap(w->kind())) {
        const double clock = world().time().time();
        if (clock + 1e-9 >= nextAutoTap_) {
            w->FireTap();
            nextAutoTap_ = clock + 1 / kAutoTapsPerSecond;
        }
    } else {
        w->fireAxis = true;
        autoHeld_ = *w;
    }
}

WeaponController& MobileInputs::weaponInHand(WeaponKind kind) const {
    WeaponController* found = nullptr;
    for (WeaponController* w : gameObject().getComponentsInChildren<WeaponController>())
        if (w->kind() == kind) {
            found = w;
            break;
        }
    if (found) return *found;
    // Not reported, as in inHand: the weapons are put away after a win or a death while the
    // buttons stay on screen.
    throw MissingReference(MissingReference::Cause::NotFound, "", typeid(WeaponController), nullptr,
                           true);
}

template <class Reaches, class Op>
void MobileInputs::eachWeaponInHand(Reaches reaches, Op op) const {
    for (WeaponKind k : kWeaponKinds)
        if (weaponKindSelected(k) && reaches(k)) op(weaponInHand(k));
}

namespace {
bool holdsFire(WeaponKind k) { return !firesByTap(k); }
bool anyKind(WeaponKind) { return true; }
}  // namespace

void MobileInputs::FireDown() {
    fireHeld_ = true;
    eachWeaponInHand(holdsFire, [](WeaponController& w) { w.fireAxis = true; });
}

void MobileInputs::FireUp() {
    fireHeld_ = false;
    eachWeaponInHand(holdsFire, [](WeaponController& w) { w.fireAxis = false; });
}

void MobileInputs::HandgunFire() {
    eachWeaponInHand(firesByTap, [](WeaponController& w) { w.FireTap(); });
}

void MobileInputs::Aim() {
    eachWeaponInHand(anyKind, [](WeaponController& w) { w.aimAxis = !w.aimAxis; });
}

void MobileInputs::Reload() {
    eachWeaponInHand(anyKind, [](WeaponController& w) { w.Reload(); });
}

void MobileInputs::Spectate() {
    eachWeaponInHand(anyKind, [](WeaponController& w) { w.Spectate(); });
}

void MobileInputs::Jump() { inHand<PlayerMovement>().Jump(); }

void MobileInputs::SetSensitivity() {
    float v = slider->value();
    inHand<MouseLook>().myMouseSensivity = v;
    keys::write(world().store(), keys::SensitivityValue, v);
}

}  // namespace horde
