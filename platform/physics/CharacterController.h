// The character controller: an upright capsule that game code moves with collisions.
#pragma once

#include <cstdint>

#include "platform/physics/Collider.h"

namespace horde {

// move() sweeps the capsule through the world against solid colliders on layers that collide
// with the object's layer: it slides along walls, climbs steps up to stepOffset, walks up slopes
// up to slopeLimit and slides down steeper ones. It never passes through a solid. It is a
// collider like any other: rays and overlaps find it, triggers see it enter, bodies bump into it
// (it is not pushed back). It has no gravity of its own: the caller adds a fall to the motion.
// Cost: a few convex sweeps per move(), about 10 µs against a level mesh.
class CharacterController : public Collider {
public:
    enum Flags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    CharacterController(float radius_ = 0.5f, float height_ = 2.0f, Vec3 center_ = {0, 1, 0})
        : Collider(Shape::Capsule), radius(radius_), height(height_) {
        center = center_;
    }
    float radius;              // m
    float height;              // end to end, m
    float stepOffset = 0.3f;   // highest step climbed without jumping, m
    float slopeLimit = 45.0f;  // steepest walkable ground, degrees
    float skinWidth = 0.02f;   // how deep the capsule may rest in what it touches, m

    // Moves the object by `motion` (world space, metres) as far as the world lets it. Returns
    // where it touched something during this move (Flags bits).
    uint32_t move(Vec3 motion);
    // Ground under the capsule after the last move.
    bool isGrounded() const { return (flags_ & Below) != 0; }
    uint32_t collisionFlags() const { return flags_; }
    // Displacement of the last move() divided by the frame time, m/s.
    Vec3 velocity() const { return velocity_; }

private:
    uint32_t flags_ = None;
    Vec3 velocity_;
};

}  // namespace horde
