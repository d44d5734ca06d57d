// A rigid body: the object moves under gravity, forces and contacts, shaped by its own colliders.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde {

// How a force given to addForce acts.
enum class ForceMode {
    Force,           // N, spread over the next physics step (uses mass)
    Acceleration,    // m/s², over the next physics step (ignores mass)
    Impulse,         // N·s, at once at the next physics step (uses mass)
    VelocityChange,  // m/s, at once at the next physics step (ignores mass)
};

// The body takes the shape of the enabled solid colliders on its own object (a body without one
// still falls but touches nothing). Each physics step writes its position and rotation to the
// object; moving the object by hand teleports the body. A kinematic body is moved only by its
// object (game code, an animation, a navigation agent), ignores forces and gravity, and pushes
// dynamic bodies without being pushed. Removing the body (World::destroy) takes effect at the
// end of the frame, as for every component; its colliders then stand still as scenery.
class RigidBody : public Component {
public:
    RigidBody() = default;
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kg);  // > 0
    float drag() const { return drag_; }
    void setDrag(float perSecond);  // velocity loses drag * dt of itself per step
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);  // no turning from contacts or forces

    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);  // forces pending when it turns kinematic are dropped
    // While something else (a navigation agent) drives the object, the body behaves as a
    // kinematic one without changing isKinematic(). Counted: each driver sets and clears once.
    void setDriven(bool on);
    bool isDriven() const { return drivenBy_ > 0; }

    Vec3 velocity() const;  // m/s, as of the last step
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s
    void setAngularVelocity(Vec3 w);

    // Acts in the next physics step, then is used up. Ignored while kinematic or driven.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The push of an explosion at `centre`: along the line from the centre to the body's centre
    // of mass, `force` at the centre falling linearly to nothing at `radius` (nothing beyond;
    // radius 0 pushes at full strength whatever the distance). upwardsModifier lifts the
    // apparent centre by that many metres below the body, as usual.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

protected:
    void onEnable() override;
    void onDisable() override;
    void hashState(StateHasher& h) const override;

private:
    friend struct PhysicsAccess;
    void changed();  // pushes the settings to the physics world if in it

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    bool kinematic_ = false;
    int drivenBy_ = 0;
    Vec3 pendingForce_;    // N, for the next step
    Vec3 pendingImpulse_;  // N·s, for the next step
    Vec3 lastVelocity_;    // kept while out of the world
    void* handle_ = nullptr;
};

}  // namespace horde
