// Gun: set-up, the per-frame step, shots and the reload cycle of the rifle-class controller.
#include "weapons/Gun.h"

#include "levels/DataHandler.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "player/MobileInputs.h"
#include "weapons/WeaponParts.h"

namespace horde {

void Gun::onEnable() {
    MobileInputs::assultSelected = true;
    MobileInputs::shotgunSelected = false;
    MobileInputs::handgunSelected = false;
    MobileInputs::rocketSelected = false;
}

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
    if (currentAmmo <= 0) {
        waitForReload();
        return;
    }

    if (!isAiming) scopeSensivityInt = 0;
    else if (ironSight || redDot) scopeSensivityInt = 1;
    else if (threeXScope) scopeSensivityInt = 2;
    else scopeSensivityInt = 0;
    isAimingInt = isAiming ? 1 : 0;

    fireWhenDue();

    applyAim(aimAxis && !isReloading);

    if (world().service<Input>().getButtonDown("G") && !isReloading)
        weapons::playClip(*mainAudioSource, aimInSound);
}

void Gun::applyAim(bool aimed) {
    using namespace weapons;
    const FittedSights sights{ironSight, redDot, threeXScope};
    if (!sights.any()) return;
    isAiming = aimed;
    applySights(sights, aimed, *anim, *fpsCam, *gunCam, crossHair, &redDotInner, &threeXScopeInner);
}

void Gun::Shoot() {
    currentAmmo -= 1;
    weapons::playFireState(*anim, isAiming, {ironSight, redDot, threeXScope});
    weapons::playClip(*mainAudioSource, Supresser ? supressedShootSound : shootSound);
    if (!Supresser) muzzleFlash->play();
    GameObject& cam = fpsCam->gameObject();
    weapons::resolveShot(world(), Ray{cam.position(), cam.forward()}, range, damage, impectForce,
                         impectEffect, bloodImpectEffect);
}

}  // namespace horde
