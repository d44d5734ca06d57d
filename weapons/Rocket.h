// Rocket: the rocket launcher controller: a missile copy at the launch point per shot, the
// loaded rocket model hidden at a shot and shown when a reload starts, a fixed iron sight.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleEffect.h"

namespace horde {

// On the launcher object. Enabling it raises MobileInputs::rocketSelected. The rifle controller
// (Gun) with these differences: a shot casts no ray; it plays "Fire" (or "Aim Fire" while aimed
// with the iron sight), copies HomingMissile at the position and rotation of `transform`,
// switches off the MeshRenderer of `meshRenderer`, plays shootSound and the muzzle flash.
// Reload() plays "Reload" and switches that renderer back on. Only the iron-sight aim row,
// only when the object sets ironSight; no suppressor, no impact effects, no "G" sound. The
// missile carries its own damage and force: damage, range and impectForce are not read here.
class Rocket : public Component {
public:
    Ref<Animator> anim;
    float damage = 10;       // not read
    float range = 100;       // not read
    float fireRate = 15;
    float impectForce = 30;  // not read
    Template HomingMissile;        // the missile, copied at every shot
    Ref<GameObject> transform;     // the launch point
    Ref<GameObject> meshRenderer;  // the loaded rocket model, its MeshRenderer switched
    int maxAmmo = 0;
    Ref<GameObject> crossHair;
    Ref<ParticleEffect> muzzleFlash;
    Ref<Camera> gunCam;
    Ref<Camera> fpsCam;
    Ref<AudioSource> mainAudioSource;
    AudioClipRef shootSound;
    AudioClipRef reloadSoundOutOfAmmo;
    AudioClipRef aimInSound;  // declared; never played

    // The launcher's own aim static, apart from the rifle's; nothing else reads it.
    static inline int isAimingInt = 0;

    bool ironSight = false;
    Ref<GameObject> ironSoghtOuter;

    bool fireAxis = false;
    bool reloadAxis = false;
    bool spectateAxis = false;
    bool aimAxis = false;

    void Shoot();
    void Reload();
    void Spectate();
    void NotShooting();

    static constexpr double kEmptyWaitSeconds = 1;
    static constexpr double kReloadSeconds = 2.7;

    int ammo() const { return currentAmmo; }
    bool reloading() const { return isReloading; }
    bool aiming() const { return isAiming; }

protected:
    void onEnable() override;
    void start() override;
    void update() override;

private:
    Routine WaitingForReload();
    Routine ReloadingTime();
    void showRocket(bool on);

    int currentAmmo = 0;
    double nextTimeToFire = 0;
    bool isFiring = false;
    bool isAiming = false;
    [[maybe_unused]] bool isInspecting = false;  // declared; never read or written
    bool isReloading = false;
};

}  // namespace horde
