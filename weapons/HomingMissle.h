// HomingMissle: the launcher's missile: pushed forward every frame, explodes on its first
// collision (damage and push within 5 m), gone 4 s after launch if it hits nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleEffect.h"

namespace horde {

struct Collision;

// On the missile template's root with a RigidBody, a MeshRenderer and a BoxCollider.
// Every frame: forward x constantForceSpeed x the frame time as an impulse, a steady push of
// constantForceSpeed newtons, so the missile gathers the same speed at any frame rate (it does
// not steer). First collision, in this order: mesh
// off, body kinematic, box collider a trigger, flame and smoke stopped, then the blast: a copy
// of explosionEffect at the missile's pose; for every collider on any layer reaching into the
// `radius` sphere, an explosion force (force, radius, continuous) on a rigid body of the
// collider's own object and the full `damage` through Enemy::TakeDamage on an Enemy there;
// then the missile goes at the end of the frame. A second collision reported in the same frame
// (two bodies touched at once) does not explode it again. A missing part stops the collision
// step where it is needed: the missile then vanishes unexploded 4 s after launch.
class HomingMissle : public Component {
public:
    float constantForceSpeed = 0;  // N, the steady forward push
    Ref<ParticleEffect> flameParticles{"flameParticles"};
    Ref<ParticleEffect> smokeParticles{"smokeParticles"};
    float damage = 0;  // health taken from each zombie in the blast
    Template explosionEffect{"explosionEffect"};
    float force = 700;  // explosion push at the centre, N

    static constexpr float kRadius = 5;  // m
    static constexpr double kLifeSeconds = 4;

    bool exploded() const { return exploded_; }

protected:
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void Explode();
    Routine destroyHommingMissile();

    float radius = kRadius;
    bool exploded_ = false;  // the collision step reached the blast
};

}  // namespace horde
