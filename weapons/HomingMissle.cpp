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
    // This frame's share of a steady push: constantForceSpeed newtons for the frame's time, as
    // an impulse. A force added once a frame would act for one physics step whatever the frame
    // lasted, and so push twice as hard at 60 frames a second as at 30.
    const float dt = world().time().deltaTime();
    need(getComponent<RigidBody>())
        .addForce(gameObject().forward() * (constantForceSpeed * dt), ForceMode::Impulse);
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
