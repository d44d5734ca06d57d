// The blast the missile and the grenade share: effect copy, pushes, optional zombie damage.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace horde::weapons {

// At `source`'s position and rotation: a copy of `effect` (an empty template stops the blast
// here, with no push and no damage); then, for every enabled collider on any layer reaching
// into the `radius` sphere, in the physics engine's order: an explosion force (`force` at the
// centre falling to nothing at `radius`, continuous mode, no lift) on a rigid body of the
// collider's own object, and, with `hurtZombies`, Enemy::TakeDamage(damage) on an Enemy of
// that object (once per such collider); finally `source` is removed at the end of the frame.
// The blast and each living zombie it hurts (with whether it killed) are told to the world's
// CombatFeed.
void blast(GameObject& source, const Template& effect, float force, float radius, float damage,
           bool hurtZombies);

}  // namespace horde::weapons
