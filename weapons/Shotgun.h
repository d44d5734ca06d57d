// Shotgun: the shotgun controller: fixed sights, one ray through a random point near the middle
// of the view per shot, the pump sound 0.3 s after each shot, and its own reload state.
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

// On the shotgun object. Enabling it raises MobileInputs::shotgunSelected. The rifle
// controller (Gun) with these differences: the sight flags come from the object (the menu's
// sight and suppressor are not read), no suppressor, the muzzle flash plays on every shot, the
// shot ray leaves the view camera's near plane through viewport (x, y) with x and y drawn
// uniformly from [0.4, 0.6] by the world's generator, 0.3 s after each shot the pump sound
// replaces whatever the weapon's source plays (a reload sound included), the reload plays
// "Reload Open", and the "G" button does nothing.
class Shotgun : public Component {
public:
    Ref<Animator> anim;
    float damage = 10;
    float range = 100;
    float fireRate = 15;
    float impectForce = 30;
    int maxAmmo = 0;
    Ref<GameObject> crossHair;
    Template impectEffect;
    Template bloodImpectEffect;
    Ref<ParticleEffect> muzzleFlash;
    Ref<Camera> gunCam;
    Ref<Camera> fpsCam;
    Ref<AudioSource> mainAudioSource;
    AudioClipRef shootSound;
    AudioClipRef shotgunfirereload;  // the pump, 0.3 s after each shot
    AudioClipRef reloadSoundOutOfAmmo;
    AudioClipRef aimInSound;  // declared; never played

    // The shotgun's own aim statics, apart from the rifle's; nothing else reads them.
    static inline int isAimingInt = 0;
    static inline int scopeSensivityInt = 0;

    bool ironSight = false;
    Ref<GameObject> ironSoghtOuter;
    bool redDot = false;
    Ref<GameObject> redDotOuter;
    Ref<GameObject> redDotInner;
    bool threeXScope = false;
    Ref<GameObject> threeXScopeOuter;
    Ref<GameObject> threeXScopeInner;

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
    static constexpr double kPumpDelaySeconds = 0.3;
    static constexpr float kSpreadMin = 0.4f;  // viewport, both axes
    static constexpr float kSpreadMax = 0.6f;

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
    Routine shotgunfiredelaysound();

    int currentAmmo = 0;
    double nextTimeToFire = 0;
    bool isFiring = false;
    bool isAiming = false;
    [[maybe_unused]] bool isInspecting = false;  // declared; never read or written
    bool isReloading = false;
};

}  // namespace horde
