// The shared weapon pieces: aim rows, clips and the hit of one shot.
#include "weapons/WeaponParts.h"

#include "base/CombatFeed.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "zombies/Enemy.h"

namespace horde::weapons {

// The row supplies all the numbers, so the three sights differ only in their data. The overlay is
// a pointer to a handle: a null pointer means the row has none and skips that step, while a
// non-null pointer is followed without testing the handle behind it.
void applyAimRow(const AimRow& row, bool aimed, Animator& anim, Camera& fpsCam, Camera& gunCam,
                 const Ref<GameObject>& crossHair, const Ref<GameObject>* overlay) {
    anim.setBool(row.boolName, aimed);
    // Only the 3x row changes the world view, from 55 to 40 degrees; the other two rows hold 55
    // for both states and narrow just the weapon camera, from 40 to 23.
    fpsCam.fieldOfView = aimed ? row.viewAimed : row.viewNotAimed;
    gunCam.fieldOfView = aimed ? row.gunAimed : row.gunNotAimed;
    crossHair->setActive(!aimed);
    if (overlay) (*overlay)->setActive(aimed);
}

void applySights(const FittedSights& sights, bool aimed, Animator& anim, Camera& fpsCam,
                 Camera& gunCam, const Ref<GameObject>& crossHair,
                 const Ref<GameObject>* redDotInner, const Ref<GameObject>* threeXScopeInner) {
    // Separate tests, not an else chain, because several sights may be fitted. Each row sets its
    // own bool, but the cameras are shared, so the last row applied wins: iron sight and 3x scope
    // together, aimed, leave the views at 40 and 10 degrees, not 55 and 23.
    if (sights.ironSight)
        applyAimRow(kIronSightRow, aimed, anim, fpsCam, gunCam, crossHair, nullptr);
    if (sights.redDot) applyAimRow(kRedDotRow, aimed, anim, fpsCam, gunCam, crossHair, redDotInner);
    if (sights.threeXScope)
        applyAimRow(kThreeXScopeRow, aimed, anim, fpsCam, gunCam, crossHair, threeXScopeInner);
}

void playFireState(Animator& anim, bool aiming, const FittedSights& sights) {
    if (!aiming) {
        anim.play("Fire", 0, 0);
        return;
    }
    // When aimed with no sight fitted, none of these tests passes and the animator is left as it
    // was.
    if (sights.ironSight) anim.play("Aim Fire", 0, 0);
    if (sights.redDot) anim.play("Aim Fire Scope 2", 0, 0);
    if (sights.threeXScope) anim.play("Aim Fire Scope 1", 0, 0);
}

void playClip(AudioSource& source, const AudioClipRef& clip) {
    source.clip = clip;
    source.stop();
    source.play();
}

bool resolveShot(World& world, const Ray& ray, float range, float damage, float impectForce,
                 const Template& impectEffect, const Template& bloodImpectEffect,
                 const std::shared_ptr<const EffectLook>& impectLook,
                 const std::shared_ptr<const EffectLook>& bloodImpectLook) {
    auto hit = world.service<Physics>().raycast(ray, range);
    // A miss ends here, before any damage, force or effect.
    if (!hit) return false;
    // Read now: the collider may be gone once TakeDamage has run.
    const Surface surface = hit->collider ? hit->collider->surface : Surface::Default;
    // Handles, not the hit's raw pointers: TakeDamage runs game code.
    Ref<GameObject> target(hit->gameObject);
    Ref<RigidBody> body(hit->rigidbody);
    Ref<Enemy> enemy(target ? target->getComponent<Enemy>() : nullptr);
    // Noted before the damage, so the choice of blood below still holds if the enemy handle has
    // emptied by then.
    bool zombie = static_cast<bool>(enemy);
    if (enemy) {
        // Must be read before TakeDamage, which can set the dead flag. With 50 health and 10
        // damage, the fifth hit finds wasDead false and then dead() true, and is reported as a
        // kill; a sixth finds wasDead true and reports nothing.
        const bool wasDead = enemy->dead();
        enemy->TakeDamage(damage);
        // A body already falling (shots reach it until the frame ends) shows no hit or kill.
        if (!wasDead) world.service<CombatFeed>().zombieHit(enemy && enemy->dead());
    }
    // The normal points out of the surface, so the negative factor pushes the body inward: a
    // normal of (0, 0, -1) with 30 N gives (0, 0, 30).
    if (body) body->addForce(hit->normal * -impectForce, ForceMode::Force);
    const Quat facing = Quat::lookRotation(hit->normal);
    if (const auto& look = zombie ? bloodImpectLook : impectLook) {
        world.service<Particles>().playOnce(look, hit->point, facing, surface,
                                            kImpactEffectSeconds);
        return true;
    }
    GameObject& effect =
        world.instantiate(zombie ? bloodImpectEffect : impectEffect, hit->point, facing);
    // A template without a ParticleEffect on its object is still shown and removed; only the
    // surface goes untold.
    if (auto* fx = effect.getComponent<ParticleEffect>()) fx->surface = surface;
    world.destroy(effect, kImpactEffectSeconds);
    return true;
}

}  // namespace horde::weapons
