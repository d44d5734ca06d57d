// Pieces the four weapon controllers share: the aim table, playing a clip, and one shot's hit.
#pragma once

#include <memory>
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace horde {

class World;
struct EffectLook;

namespace weapons {

// One row of the aim table: the bool of the weapon's state machine and the two cameras'
// vertical fields of view (degrees) aimed and not aimed.
struct AimRow {
    std::string_view boolName;
    float viewAimed, viewNotAimed;
    float gunAimed, gunNotAimed;
};
inline constexpr AimRow kIronSightRow{"Aim", 55, 55, 23, 40};
inline constexpr AimRow kRedDotRow{"Aim Scope 2", 55, 55, 23, 40};
inline constexpr AimRow kThreeXScopeRow{"Aim Scope 1", 40, 55, 10, 40};

// Applies one row in the table's order: the bool, the view camera, the weapon camera, the
// crosshair (hidden while aimed) and, when the row has one, its overlay (shown while aimed).
// A missing reference stops it at the step that needs it.
void applyAimRow(const AimRow& row, bool aimed, Animator& anim, Camera& fpsCam, Camera& gunCam,
                 const Ref<GameObject>& crossHair, const Ref<GameObject>* overlay);

// The sights a weapon has fitted. Several at once is possible (the object decides): each fitted
// sight's row and fire state then plays, in the table's order.
struct FittedSights {
    bool ironSight = false, redDot = false, threeXScope = false;
    bool any() const { return ironSight || redDot || threeXScope; }
};

// The scope number Gun and Shotgun publish in scopeSensivityInt while aimed: 1 for the iron
// sight or red dot, else 2 for the 3x scope, else 0.
inline int aimedScopeSensivity(const FittedSights& s) {
    return s.ironSight || s.redDot ? 1 : s.threeXScope ? 2 : 0;
}

// Applies the row of every fitted sight: the iron sight's, the red dot's with its reticle, the
// 3x scope's with its overlay. The caller sets its aiming flag first, when any is fitted.
void applySights(const FittedSights& sights, bool aimed, Animator& anim, Camera& fpsCam,
                 Camera& gunCam, const Ref<GameObject>& crossHair,
                 const Ref<GameObject>* redDotInner, const Ref<GameObject>* threeXScopeInner);

// A shot's state from the start: "Fire" from the hip; aimed, each fitted sight's own
// ("Aim Fire", "Aim Fire Scope 2", "Aim Fire Scope 1").
void playFireState(Animator& anim, bool aiming, const FittedSights& sights);

// The weapon's single source plays `clip` from its start, cutting off whatever it played.
void playClip(AudioSource& source, const AudioClipRef& clip);

// What one instant-hit shot does with the first collider on `ray` within `range` metres
// (default ray-cast layers): TakeDamage(damage) on the hit object's Enemy, a force of
// -normal x impectForce on the hit body (acting in the next physics step), and the blood effect
// (zombie) or the plain effect (anything else) at the hit point facing along the normal, shown
// for the Surface of the collider hit and gone 0.3 s of game time later. Where that effect's
// look is given it is played once by the Particles service (no object is made); else a copy
// of its template is made there (its ParticleEffect told the surface) and removed then.
// A hit on a living zombie is told to the world's
// CombatFeed (with whether it killed). Returns whether anything was hit.
bool resolveShot(World& world, const Ray& ray, float range, float damage, float impectForce,
                 const Template& impectEffect, const Template& bloodImpectEffect,
                 const std::shared_ptr<const EffectLook>& impectLook,
                 const std::shared_ptr<const EffectLook>& bloodImpectLook);

inline constexpr float kImpactEffectSeconds = 0.3f;

// Whether the game clock has reached a shot time written as clock + 1 / fireRate. The clock
// is a sum of frame times, so a shot due exactly four frames later may read a hair early; a
// microsecond of slack keeps the cadence exact without ever firing a frame early.
inline bool shotDue(double clock, double nextTimeToFire) { return clock + 1e-6 >= nextTimeToFire; }

// Whether a shot time lies at or before the start of the frame that ends at `clock` and lasted
// `frameSeconds`: held fire always leaves it beyond the clock (by more than shotDue's slack), so
// such a time means the fire had stopped. The frame time is a float rounding of the clock's
// step (off by some 1e-9 s), hence the tenth of a microsecond.
inline bool shotFromBeforeFrame(double clock, float frameSeconds, double nextTimeToFire) {
    return nextTimeToFire <= clock - frameSeconds + 1e-7;
}

}  // namespace weapons
}  // namespace horde
