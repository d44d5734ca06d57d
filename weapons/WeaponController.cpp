// WeaponController: the kind flag, the reload cycle and the frame opening every weapon
// controller shares.
#include "weapons/WeaponController.h"

#include "platform/core/World.h"
#include "weapons/WeaponParts.h"

namespace horde {

void WeaponController::onEnable() { WeaponKindFlags::select(kind_); }

bool WeaponController::openFrame(int& isAimingInt, int* scopeSensivityInt, int aimedScope) {
    if (currentAmmo <= 0) {
        // A trigger held on, or pressed onto, an empty magazine: one dry pull per press.
        if (fireAxis && !isReloading && !dryHeld_) ++dryPulls_;
        dryHeld_ = fireAxis;
        waitForReload();
        return false;
    }
    dryHeld_ = false;
    if (scopeSensivityInt) *scopeSensivityInt = isAiming ? aimedScope : 0;
    isAimingInt = isAiming ? 1 : 0;
    fireWhenDue();
    return true;
}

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
    if (!fireAxis || isReloading) return;
    const Time& time = world().time();
    const double clock = time.time();
    const double interval = 1.0 / fireRate;
    if (!(interval > 0)) {
        // A fire rate below zero (or not a number) keeps no cadence: at most a shot a frame.
        if (weapons::shotDue(clock, nextTimeToFire)) {
            nextTimeToFire = clock + interval;
            Shoot();
        }
        return;
    }
    // While fire is held the due time always lies within the frame just run (the loop below
    // leaves it beyond the clock). One not after this frame's start means the fire had stopped
    // (released, reloading, empty, put away, or never fired): the cadence starts again now,
    // with no catching up.
    if (weapons::shotFromBeforeFrame(clock, time.deltaTime(), nextTimeToFire))
        nextTimeToFire = clock;
    // Every shot due by now fires in this frame and the next is due one interval after the one
    // before, so the remainder carries over and the rate holds at any frame rate.
    while (currentAmmo > 0 && weapons::shotDue(clock, nextTimeToFire)) {
        nextTimeToFire += interval;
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
