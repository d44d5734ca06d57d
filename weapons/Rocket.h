// Rocket: the rocket launcher controller: a missile copy at the launch point per shot, the
// loaded rocket model hidden at a shot and shown when a reload starts, a fixed iron sight.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "weapons/WeaponController.h"

namespace horde {

// On the launcher object. Enabling it raises MobileInputs::rocketSelected. The rifle controller
// (Gun) with these differences: a shot casts no ray; it plays "Fire" (or "Aim Fire" while aimed
// with the iron sight), copies HomingMissile at the position and rotation of `transform`,
// switches off the MeshRenderer of `meshRenderer`, plays shootSound and the muzzle flash.
// Reload() plays "Reload" and switches that renderer back on. Only the iron-sight aim row,
// only when the object sets ironSight; no suppressor, no impact effects, no "G" sound. The
// missile carries its own damage and force: damage, range and impectForce are not read here.
class Rocket : public WeaponController {
public:
    Rocket() : WeaponController(WeaponKind::Rocket, kEmptyWaitSeconds, "Reload") {}

    // damage, range and impectForce: not read (the missile carries its own)
    Template HomingMissile{"HomingMissile"};  // the missile, copied at every shot
    Ref<GameObject> transform{"transform"};   // the launch point
    // The loaded rocket model, its MeshRenderer switched
    Ref<GameObject> meshRenderer{"meshRenderer"};
    // aimInSound: declared; never played

    // The launcher's own aim static, apart from the rifle's; nothing else reads it.
    static inline int isAimingInt = 0;

    void Shoot() override;
    void Reload() override;

    static constexpr double kEmptyWaitSeconds = 1;

protected:
    void start() override;
    void update() override;

private:
    void showRocket(bool on);

    [[maybe_unused]] bool isInspecting = false;  // declared; never read or written
};

}  // namespace horde
