// Gun: set-up, the per-frame step, shots and the reload cycle of the rifle-class controller.
#include "weapons/Gun.h"

#include "base/DataHandler.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "weapons/WeaponParts.h"

namespace horde {

// Runs a rifle on top of WeaponController. start() turns the DataHandler choices into sight and
// suppressor flags, update() lets openFrame handle the magazine, statics and firing before it sets
// this frame's aim, and Shoot() spends a cartridge and resolves the hit. Since openFrame goes
// first, automatic shots use the isAiming left by the previous frame. The aim statics are shared
// by all rifles, so onDisable() clears them.
void Gun::onDisable() { clearAimStatics(); }

void Gun::clearAimStatics() {
    isAimingInt = 0;
    scopeSensivityInt = 0;
}

void Gun::start() {
    currentAmmo = maxAmmo;
    switch (DataHandler::scopeInt) {
        case 1:
            ironSight = true;
            ironSoghtOuter->setActive(true);
            break;
        case 2:
            redDot = true;
            redDotOuter->setActive(true);
            break;
        case 3:
            threeXScope = true;
            threeXScopeOuter->setActive(true);
            break;
        default:
            break;
    }
    if (DataHandler::supressorInt == 1) {
        Supresser = true;
        supresser->setActive(true);
    }
}

void Gun::update() {
    const weapons::FittedSights sights{ironSight, redDot, threeXScope};
    if (!openFrame(isAimingInt, &scopeSensivityInt, weapons::aimedScopeSensivity(sights))) return;

    applyAim(aimAxis && !isReloading);

    if (world().service<Input>().getButtonDown("G") && !isReloading)
        weapons::playClip(*mainAudioSource, aimInSound);
}

void Gun::applyAim(bool aimed) {
    using namespace weapons;
    const FittedSights sights{ironSight, redDot, threeXScope};
    // With no sight fitted, isAiming and the view stay as they are, whatever aimAxis says.
    if (!sights.any()) return;
    isAiming = aimed;
    applySights(sights, aimed, *anim, *fpsCam, *gunCam, crossHair, &redDotInner, &threeXScopeInner);
}

void Gun::Shoot() {
    currentAmmo -= 1;
    weapons::playFireState(*anim, isAiming, {ironSight, redDot, threeXScope});
    weapons::playClip(*mainAudioSource, Supresser ? supressedShootSound : shootSound);
    if (!Supresser) muzzleFlash->play();
    if (shellEject) shellEject->play();
    Vec3 eye;
    Quat view;
    fpsCam->gameObject().worldPose(eye, view);
    // The ray starts at the camera, not the muzzle, so the hit lies on the line of view.
    weapons::resolveShot(world(), Ray{eye, view * Vec3::forward()}, range, damage, impectForce,
                         impectEffect, bloodImpectEffect, impectLook, bloodImpectLook);
}

}  // namespace horde
