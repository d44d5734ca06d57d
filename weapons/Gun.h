// Gun: the rifle-class weapon controller (magazine, instant-hit fire, three sights, reloads)
// and its process-wide aim statics, read by the player body.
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

// On each of the eight rifle-class weapon objects. Enabling it raises
// MobileInputs::assultSelected (and clears the other three kind flags). Set-up fills the
// magazine and fits the sight of DataHandler::scopeInt (1 iron, 2 red dot, 3 3x scope) and the
// suppressor of DataHandler::supressorInt; a flag the scene already set stays set.
//
// Every frame, in this order:
//  1. empty magazine (currentAmmo <= 0): a new WaitingForReload (1 s, then Reload() and the
//     counter set to 1) and nothing else this frame, so the aim view is frozen;
//  2. the statics below from the aim state of the previous frame (they lag the view by one
//     frame and keep their value when another weapon is in hand);
//  3. with fireAxis held, no reload and the clock at nextTimeToFire: one shot, the next one
//     1 / fireRate s later (at most one a frame);
//  4. the aim table per fitted sight (iron, red dot, 3x), aimed when aimAxis is set and no
//     reload runs; re-applied every frame;
//  5. the "G" button going down plays aimInSound unless a reload runs.
// Reload() (ignored while one runs) plays "Reload Out Of Ammo" and refills 2.7 s later, so a
// magazine fired dry refills 3.7 s after the frame it ran out. The scene references are not
// tested: a missing one stops the operation at the step that needs it.
class Gun : public Component {
public:
    Ref<Animator> anim;
    float damage = 10;       // health per hit
    float range = 100;       // m
    float fireRate = 15;     // shots per second while fire is held
    float impectForce = 30;  // N into a hit body
    int maxAmmo = 0;         // magazine size, set per weapon
    Ref<GameObject> crossHair;
    Template impectEffect;       // left on scenery
    Template bloodImpectEffect;  // left on a zombie
    Ref<ParticleEffect> muzzleFlash;
    Ref<Camera> gunCam;  // draws the weapon model
    Ref<Camera> fpsCam;  // draws the world; shots start here
    Ref<AudioSource> mainAudioSource;  // every sound replaces the one playing
    AudioClipRef shootSound;
    AudioClipRef supressedShootSound;
    AudioClipRef reloadSoundOutOfAmmo;
    AudioClipRef aimInSound;

    static inline int isAimingInt = 0;        // 1 while the rifle aims, else 0 (walking speed)
    static inline int scopeSensivityInt = 0;  // 0 not aiming, 1 iron sight or red dot, 2 3x scope

    bool ironSight = false;
    Ref<GameObject> ironSoghtOuter;
    bool redDot = false;
    Ref<GameObject> redDotOuter;
    Ref<GameObject> redDotInner;  // reticle, shown only while aimed
    bool threeXScope = false;
    Ref<GameObject> threeXScopeOuter;
    Ref<GameObject> threeXScopeInner;  // scope overlay, shown only while aimed
    bool Supresser = false;
    Ref<GameObject> supresser;

    bool fireAxis = false;     // fire button held (touch controls)
    bool reloadAxis = false;   // declared; never read (the reload button calls Reload)
    bool spectateAxis = false; // declared; never read (the inspect button calls Spectate)
    bool aimAxis = false;      // aim wanted; the aim button toggles it

    // One shot; the per-frame step calls it only with cartridges left.
    void Shoot();
    // Starts a reload unless one runs.
    void Reload();
    // The inspect animation; changes nothing else.
    void Spectate();
    void NotShooting();

    static constexpr double kEmptyWaitSeconds = 1;
    static constexpr double kReloadSeconds = 2.7;

    // What the HUD and tests read.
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
    void applyAim(bool aimed);

    int currentAmmo = 0;
    double nextTimeToFire = 0;  // game clock, s
    bool isFiring = false;
    bool isAiming = false;
    bool isReloading = false;
};

namespace weapons {
// Puts the weapons layer's statics back to their process-start values (for tests).
void resetStatics();
}  // namespace weapons

}  // namespace horde
