// The collider base: a solid or trigger volume of an object, seen by the physics world while
// enabled.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Surface.h"

namespace horde {

class RigidBody;
class Physics;

// A collider takes part in the physics world while it is enabled on an active object: it blocks
// rays, sweeps and bodies (unless it is a trigger), is found by overlap queries, and reports
// contacts. Disabling or removing it ends its contacts at once; re-enabling it lets them enter
// again. Its shape follows the object's position and rotation (objects have no scale); the
// shape values are read when the collider enters the physics world (enable, trigger switch), so
// set them before the object's creation calls.
// A collider on the same object as a RigidBody is part of that body; a collider below a body's
// object in the hierarchy moves with its object and reports as the body's, but adds nothing to
// the body's mass or shape.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;
    Shape shape() const { return shape_; }

    Vec3 center;  // offset of the shape's centre from the object, in the object's frame, m
    Surface surface = Surface::Default;  // what it is made of (the look of a hit on it)

    bool isTrigger() const { return trigger_; }
    // A trigger blocks nothing and reports onTriggerEnter instead of onCollisionEnter. Switching
    // ends the collider's current contacts.
    void setTrigger(bool on);

    // The body this collider belongs to (on its object or the nearest ancestor with one).
    RigidBody* attachedRigidbody() const;
    // Whether it is in the physics world now.
    bool inWorld() const { return handle_ != nullptr; }

protected:
    explicit Collider(Shape s) : shape_(s) {}
    void onEnable() override;
    void onDisable() override;
    // Re-enters the physics world with the current values (after a shape or trigger change).
    void refresh();

private:
    friend struct PhysicsAccess;
    Shape shape_;
    bool trigger_ = false;
    void* handle_ = nullptr;  // the physics world's record while in the world
};

}  // namespace horde
