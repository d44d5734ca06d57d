// Shotgun: set-up, the per-frame step, the spread shot, the pump sound and the reload cycle.
#include "weapons/Shotgun.h"

#include "platform/core/World.h"
#include "weapons/WeaponParts.h"

namespace horde {

// Fires one ray per shot through a random point of the view, with sights taken from flags the
// object already carries. start() fills the magazine and shows the fitted sight parts, update()
// goes through openFrame before refreshing the aim, and Shoot() starts a routine for the later
// pump sound.
void Shotgun::start() {
    currentAmmo = maxAmmo;
    if (ironSight) ironSoghtOuter->setActive(true);
    if (redDot) redDotOuter->setActive(true);
    if (threeXScope) threeXScopeOuter->setActive(true);
}

void Shotgun::update() {
    using namespace weapons;
    const FittedSights sights{ironSight, redDot, threeXScope};
    if (!openFrame(isAimingInt, &scopeSensivityInt, aimedScopeSensivity(sights))) return;

    bool aimed = aimAxis && !isReloading;
    if (!sights.any()) return;
    isAiming = aimed;
    applySights(sights, aimed, *anim, *fpsCam, *gunCam, crossHair, &redDotInner, &threeXScopeInner);
}

void Shotgun::Shoot() {
    currentAmmo -= 1;
    weapons::playFireState(*anim, isAiming, {ironSight, redDot, threeXScope});
    weapons::playClip(*mainAudioSource, shootSound);
    startRoutine(shotgunfiredelaysound(), "shotgunfiredelaysound");
    muzzleFlash->play();
    if (shellEject) shellEject->play();
    // Both coordinates are drawn separately from the same range, so shots scatter over a square in
    // viewport coordinates, aimed or not.
    float x = world().random().range(kSpreadMin, kSpreadMax);
    float y = world().random().range(kSpreadMin, kSpreadMax);
    Ray ray = fpsCam->viewportPointToRay({x, y});
    weapons::resolveShot(world(), ray, range, damage, impectForce, impectEffect, bloodImpectEffect,
                         impectLook, bloodImpectLook);
}

Routine Shotgun::shotgunfiredelaysound() {
    // Waiting in a routine lets Shoot() finish at once while the sound follows later.
    co_await WaitSeconds{kPumpDelaySeconds};
    weapons::playClip(*mainAudioSource, shotgunfirereload);
}

}  // namespace horde
