// The weapons' object templates (missile, explosion, impact effects) and the twelve weapon
// objects of the player rig with their controllers, sights, overlays and the selector.
#pragma once

#include <array>
#include <memory>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "weapons/WeaponSelector.h"

namespace horde::scenes {

// "Missile": RigidBody (1 kg, no gravity), BoxCollider, MeshRenderer, "Flame" and "Smoke"
// effects, HomingMissle with the blast damage of the launcher's tuning row and the explosion
// below; on the missile layer, which does not meet the player's.
Template missileTemplate();
// "Explosion": a burst effect carrying DestroyExplosionParticle (gone 2 s after it appears).
Template explosionEffectTemplate();
// "BulletImpact" and "BloodImpact": the effects a shot leaves, as objects (the templates) or as
// the looks the controllers are given, which a shot plays once in the Particles service with
// no object (gone after 0.3 s either way). Each template makes an effect of its look.
Template impactEffectTemplate();
Template bloodEffectTemplate();
const std::shared_ptr<const EffectLook>& impactEffectLook();
const std::shared_ptr<const EffectLook>& bloodEffectLook();

// The HUD pieces the weapons show and hide.
struct WeaponHud {
    Ref<GameObject> crossHair;      // "CrossHair", shown while not aiming
    Ref<GameObject> redDotReticle;  // "RedDotReticle", hidden: the red dot's inner overlay
    Ref<GameObject> scopeOverlay;   // "ScopeOverlay", hidden: the 3x scope's view
};

struct Weapons {
    Ref<GameObject> holder;     // "Weapons": parent of the twelve, hidden by the level controller
    Ref<GameObject> gunCamera;  // "GunCamera": the weapon camera (child of the view camera)
    std::array<Ref<GameObject>, 12> guns;  // by gun number - 1, named as WeaponSelector::kNames
    Ref<WeaponSelector> selector;
};

// Builds the weapon camera under `viewCamera`, then "Weapons" under it with the twelve weapon
// objects (all hidden; each with an Animator, an AudioSource, a muzzle flash, sight and
// suppressor models and its controller tuned from the gun table) and the WeaponSelector.
Weapons buildWeapons(World& w, Camera& viewCamera, const WeaponHud& hud);

}  // namespace horde::scenes
