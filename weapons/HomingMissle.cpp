// HomingMissle: flight, the collision step, the blast and the 4 s lifetime.
#include "weapons/HomingMissle.h"

#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/Explosions.h"

namespace horde {

void HomingMissle::start() { startRoutine(destroyHommingMissile(), "destroyHommingMissile"); }

void HomingMissle::update() {
    need(getComponent<RigidBody>()).addForce(gameObject().forward() * constantForceSpeed,
                                             ForceMode::Force);
}

void HomingMissle::onCollisionEnter(const Collision&) {
    if (exploded_) return;
    need(getComponent<MeshRenderer>()).setEnabled(false);
    need(getComponent<RigidBody>()).setKinematic(true);
    need(getComponent<BoxCollider>()).setTrigger(true);
    flameParticles->stop();
    smokeParticles->stop();
    exploded_ = true;
    Explode();
}

void HomingMissle::Explode() {
    weapons::blast(gameObject(), explosionEffect, force, radius, damage, true);
}

Routine HomingMissle::destroyHommingMissile() {
    co_await WaitSeconds{kLifeSeconds};
    world().destroy(gameObject());
}

}  // namespace horde
