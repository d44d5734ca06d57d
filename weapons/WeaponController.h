// WeaponController: what the four weapon controllers (Gun, Pistel, Shotgun, Rocket) have in
// common: the scene references every weapon object carries, the touch axes, the kind flag it
// raises, the magazine and its reload cycle, and the opening of every frame.
#pragma once

#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/particles/ParticleEffect.h"
#include "weapons/WeaponKind.h"

namespace horde {

// The reload cycle: WaitingForReload waits the controller's empty wait, then calls Reload()
// and sets the counter to 1. Reload() (ignored while one runs) plays the controller's reload
// state on layer 0 from its start and reloadSoundOutOfAmmo, and starts ReloadingTime, which
// refills the magazine kReloadSeconds later. The scene references are not tested: a missing
// one stops the operation at the step that needs it.
//
// This is how the touch controls reach the weapon in hand, whatever its kind: enabling the
// object raises the weapon-kind flag of its kind (WeaponKindFlags::select, which lowers
// the other three), and the buttons act on these fields and operations.
class WeaponController : public Component {
public:
    Ref<Animator> anim{"anim"};
    float damage = 10;       // health per hit
    float range = 100;       // m
    float fireRate = 15;     // shots per second while fire is held
    float impectForce = 30;  // N into a hit body
    int maxAmmo = 0;         // magazine size, set per weapon
    Ref<GameObject> crossHair{"crossHair"};
    Ref<ParticleEffect> muzzleFlash{"muzzleFlash"};
    // The brass case a shot throws out (the firearms; none on the launcher); may stay empty.
    Ref<ParticleEffect> shellEject{"shellEject"};
    Ref<Camera> gunCam{"gunCam"};                         // draws the weapon model
    Ref<Camera> fpsCam{"fpsCam"};                         // draws the world; shots start here
    Ref<AudioSource> mainAudioSource{"mainAudioSource"};  // every sound replaces the one playing
    AudioClipRef shootSound;
    AudioClipRef reloadSoundOutOfAmmo;
    AudioClipRef aimInSound;

    bool ironSight = false;
    Ref<GameObject> ironSoghtOuter{"ironSoghtOuter"};

    bool fireAxis = false;      // fire button held (touch controls)
    bool reloadAxis = false;    // declared; never read (the reload button calls Reload)
    bool spectateAxis = false;  // declared; never read (the inspect button calls Spectate)
    bool aimAxis = false;       // aim wanted; the aim button toggles it

    // One shot; the per-frame step calls it only with cartridges left.
    virtual void Shoot() = 0;
    // One tap of the handgun fire button. Only the pistol fires by taps (Pistel); the other
    // kinds fire while fireAxis is held and ignore it.
    virtual void FireTap() {}
    // Starts a reload unless one runs.
    virtual void Reload();
    // The inspect animation; changes nothing else.
    void Spectate();
    void NotShooting();

    static constexpr double kReloadSeconds = 2.7;

    // What the HUD and tests read.
    int ammo() const { return currentAmmo; }
    bool reloading() const { return isReloading; }
    bool aiming() const { return isAiming; }
    WeaponKind kind() const { return kind_; }
    // Trigger pulls that met an empty magazine with no reload running (for the dry click):
    // fire held or pressed while it is empty counts once a press, a handgun tap once a tap.
    unsigned dryPulls() const { return dryPulls_; }

protected:
    WeaponController(WeaponKind kind, double emptyWaitSeconds, std::string_view reloadState)
        : kind_(kind), emptyWaitSeconds_(emptyWaitSeconds), reloadState_(reloadState) {}

    // Raises this kind's flag and lowers the other three, each time the object is enabled.
    void onEnable() override;

    // The opening of every controller's frame. With the magazine empty (currentAmmo <= 0): a
    // new WaitingForReload and false, and nothing else runs this frame, so the aim view stays
    // frozen. Otherwise the aim state of the previous frame goes into the class's own statics
    // (they lag the view by one frame): `isAimingInt` 1 while aimed, else 0; when given,
    // `scopeSensivityInt` `aimedScope` while aimed, else 0. Then every shot due is fired
    // (fireWhenDue) and it returns true.
    bool openFrame(int& isAimingInt, int* scopeSensivityInt = nullptr, int aimedScope = 0);

    int currentAmmo = 0;
    double nextTimeToFire = 0;  // game clock, s
    bool isFiring = false;
    bool isAiming = false;
    bool isReloading = false;
    unsigned dryPulls_ = 0;

private:
    // Starts a WaitingForReload (every frame the magazine is empty starts one more).
    void waitForReload();
    // With fireAxis held and no reload: every shot due by the game clock, each 1 / fireRate s
    // after the one before, so a frame longer than the interval fires several and the rate is
    // fireRate at any frame rate; never more than the magazine holds. Fire taken up again
    // after a pause starts at once and does not catch up the shots it missed.
    void fireWhenDue();
    Routine WaitingForReload();
    Routine ReloadingTime();

    WeaponKind kind_;
    bool dryHeld_ = false;  // fire was held on the empty magazine last frame
    double emptyWaitSeconds_;
    std::string_view reloadState_;
};

}  // namespace horde
