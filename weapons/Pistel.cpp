// Pistel: set-up, the per-frame step, taps, the locked slide and the reload cycle.
#include "weapons/Pistel.h"

#include "platform/core/World.h"
#include "weapons/WeaponParts.h"

namespace horde {

void Pistel::start() {
    currentAmmo = maxAmmo;
    if (ironSight) ironSoghtOuter->setActive(true);
    if (redDot) redDotOuter->setActive(true);
    if (Supresser) supresser->setActive(true);
}

void Pistel::update() {
    // Aimed, the pistol publishes 1 for its iron sight or red dot, else 2.
    if (!openFrame(isAimingInt, &scopeSensivityInt, ironSight || redDot ? 1 : 2)) {
        anim->setBool("Out Of Ammo Slider", true);
        anim->setLayerWeight(kSlideLayer, 1);
        startRoutine(SlideBack(), "SlideBack");
        return;
    }

    bool aimed = aimAxis && !isReloading;
    using namespace weapons;
    const FittedSights sights{ironSight, redDot, false};
    if (!sights.any()) return;
    isAiming = aimed;
    applySights(sights, aimed, *anim, *fpsCam, *gunCam, crossHair, &redDotInner, nullptr);
}

void Pistel::FireTap() {
    if (!isReloading && !auto_) Shoot();
}

void Pistel::Shoot() {
    // Taps in the moment between the last cartridge and the reload's start find it empty.
    if (currentAmmo <= 0) {
        ++dryPulls_;
        return;
    }
    currentAmmo -= 1;
    weapons::playFireState(*anim, isAiming, {ironSight, redDot, false});
    weapons::playClip(*mainAudioSource, Supresser ? supressedShootSound : shootSound);
    if (!Supresser) muzzleFlash->play();
    if (shellEject) shellEject->play();
    Vec3 eye;
    Quat view;
    fpsCam->gameObject().worldPose(eye, view);
    weapons::resolveShot(world(), Ray{eye, view * Vec3::forward()}, range, damage, impectForce,
                         impectEffect, bloodImpectEffect, impectLook, bloodImpectLook);
}

Routine Pistel::SlideBack() {
    co_await WaitSeconds{kSlideBackSeconds};
    anim->setBool("Out Of Ammo Slider", false);
    anim->setLayerWeight(kSlideLayer, 0);
}

}  // namespace horde
