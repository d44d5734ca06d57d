// Rigid body settings, forces and the explosion push, kept in step with its Bullet body.
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/StateHasher.h"
#include "platform/core/World.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

RigidBody::~RigidBody() = default;

void RigidBody::onEnable() { world().service<Physics>().impl().addBody(*this); }

// Looks the service up with findService and skips the removal when there is none, whereas
// onEnable() takes it for granted.
void RigidBody::onDisable() {
    if (Physics* p = world().findService<Physics>()) p->impl().removeBody(*this);
}

// Without a handle there is no physics record to update, so a setter called then just leaves its
// new value in the field.
void RigidBody::changed() {
    if (handle_) world().service<Physics>().impl().bodyChanged(*this);
}

void RigidBody::setMass(float kg) {
    // Written as !(kg > 0) so that NaN is refused along with zero and negative masses.
    if (!(kg > 0) || kg == mass_) return;
    mass_ = kg;
    changed();
}

void RigidBody::setDrag(float d) { drag_ = std::max(0.0f, d); }
void RigidBody::setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }

void RigidBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    changed();
}

void RigidBody::setFreezeRotation(bool on) {
    if (on == freezeRotation_) return;
    freezeRotation_ = on;
    changed();
}

void RigidBody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    // Otherwise a push gathered before the switch would still be waiting when the body turns
    // dynamic again.
    if (on) pendingForce_ = pendingImpulse_ = {};
    changed();
}

void RigidBody::setDriven(bool on) {
    bool was = isDriven();
    // With two drivers, on, on, off leaves the count at 1 and the body still driven; a surplus off
    // stops at 0 rather than cancelling a later driver's on.
    drivenBy_ = std::max(0, drivenBy_ + (on ? 1 : -1));
    if (was != isDriven()) {
        if (isDriven()) pendingForce_ = pendingImpulse_ = {};
        changed();
    }
}

Vec3 RigidBody::velocity() const {
    if (!handle_) return lastVelocity_;
    return hv(static_cast<BodyRec*>(handle_)->body->getLinearVelocity());
}

void RigidBody::setVelocity(Vec3 v) {
    // Kept even when the body ignores it, since velocity() answers from this field while there is
    // no handle.
    lastVelocity_ = v;
    if (handle_ && !kinematic_ && !isDriven())
        static_cast<BodyRec*>(handle_)->body->setLinearVelocity(bt(v));
}

Vec3 RigidBody::angularVelocity() const {
    if (!handle_) return {};
    return hv(static_cast<BodyRec*>(handle_)->body->getAngularVelocity());
}

void RigidBody::setAngularVelocity(Vec3 w) {
    // Unlike setVelocity(), nothing is stored, so a call without a handle is lost.
    if (handle_ && !kinematic_ && !isDriven())
        static_cast<BodyRec*>(handle_)->body->setAngularVelocity(bt(w));
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (kinematic_ || isDriven()) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += f;
            break;
        case ForceMode::Acceleration:
            // Turned into newtons with the mass at the time of the call: 2 m/s² on 80 kg adds 160
            // N, and a later setMass() does not rescale it.
            pendingForce_ += f * mass_;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += f;
            break;
        case ForceMode::VelocityChange:
            pendingImpulse_ += f * mass_;
            break;
    }
}

void RigidBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (kinematic_ || isDriven()) return;
    // Centre of mass: the mean of the body's solid shapes, else its object's origin.
    Vec3 com = gameObject().position();
    if (handle_) {
        auto* b = static_cast<BodyRec*>(handle_);
        if (!b->parts.empty()) {
            Vec3 sum;
            for (ColliderRec* p : b->parts) sum += gameObject().transformPoint(p->collider->center);
            com = sum / static_cast<float>(b->parts.size());
        }
    }
    Vec3 from = centre;
    from.y -= upwardsModifier;
    Vec3 d = com - from;
    // Falloff uses the true centre, direction the lowered one. With force 100, radius 6,
    // upwardsModifier 4 and a body 3 m away along x, d is (3, 4, 0), scale 0.5 and the push (30,
    // 40, 0).
    float dist = distance(com, centre);
    float scale = 1;
    if (radius > 0) {
        // Past the radius the scale would go negative and pull the body inwards.
        if (dist >= radius) return;
        scale = 1 - dist / radius;
    }
    // A body right at the lowered centre has no direction to normalize, so it is pushed straight
    // up.
    Vec3 dir = d.sqrMagnitude() > 1e-12f ? d.normalized() : Vec3::up();
    addForce(dir * (force * scale), mode);
}

void RigidBody::hashState(StateHasher& h) const {
    Vec3 v = velocity();
    h.add(v);
    h.add(kinematic_);
}

}  // namespace horde
