// WeaponController: the reload cycle and the fire step every weapon controller shares.
#include "weapons/WeaponController.h"

#include "platform/core/World.h"
#include "weapons/WeaponParts.h"

namespace horde {

void WeaponController::Reload() {
    if (isReloading) return;
    anim->play(reloadState_, 0, 0);
    weapons::playClip(*mainAudioSource, reloadSoundOutOfAmmo);
    isReloading = true;
    startRoutine(ReloadingTime(), "ReloadingTime");
}

void WeaponController::Spectate() { anim->setTrigger("Inspect"); }

void WeaponController::NotShooting() {
    if (isFiring) isFiring = false;
}

void WeaponController::waitForReload() { startRoutine(WaitingForReload(), "WaitingForReload"); }

void WeaponController::fireWhenDue() {
    double clock = world().time().time();
    if (fireAxis && weapons::shotDue(clock, nextTimeToFire) && !isReloading) {
        nextTimeToFire = clock + 1.0 / fireRate;
        Shoot();
    }
}

Routine WeaponController::WaitingForReload() {
    co_await WaitSeconds{emptyWaitSeconds_};
    Reload();
    currentAmmo = 1;
}

Routine WeaponController::ReloadingTime() {
    co_await WaitSeconds{kReloadSeconds};
    if (isReloading) {
        isReloading = false;
        currentAmmo = maxAmmo;
    }
}

}  // namespace horde
