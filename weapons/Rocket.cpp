// Rocket: set-up, the per-frame step, launches and the reload cycle of the launcher.
#include "weapons/Rocket.h"

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/WeaponParts.h"

namespace horde {

// Drives the launcher: a shot puts a missile copy at the launch point and hides the loaded rocket
// model, and the next reload shows it again. update() sets isAiming after openFrame, and Shoot()
// uses that flag to pick its animation.
void Rocket::start() {
    currentAmmo = maxAmmo;
    if (ironSight) ironSoghtOuter->setActive(true);
}

void Rocket::update() {
    if (!openFrame(isAimingInt)) return;

    if (ironSight) {
        bool aimed = aimAxis && !isReloading;
        isAiming = aimed;
        weapons::applyAimRow(weapons::kIronSightRow, aimed, *anim, *fpsCam, *gunCam, crossHair,
                             nullptr);
    }
}

void Rocket::showRocket(bool on) {
    need(meshRenderer->getComponent<MeshRenderer>()).setEnabled(on);
}

void Rocket::Shoot() {
    currentAmmo -= 1;
    if (!isAiming) anim->play("Fire", 0, 0);
    if (isAiming && ironSight) anim->play("Aim Fire", 0, 0);
    world().instantiate(HomingMissile, transform->position(), transform->rotation());
    showRocket(false);
    weapons::playClip(*mainAudioSource, shootSound);
    muzzleFlash->play();
}

void Rocket::Reload() {
    // Leaves before showRocket(true), so a call during a running reload doesn't touch the model.
    if (isReloading) return;
    WeaponController::Reload();
    showRocket(true);
}

}  // namespace horde
