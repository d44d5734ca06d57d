// A capsule collider: a cylinder with half-sphere ends along one of the object's axes.
#pragma once

#include "platform/physics/Collider.h"

namespace horde {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    CapsuleCollider(float radius_ = 0.5f, float height_ = 2.0f, Vec3 center_ = {},
                    Axis axis_ = Axis::Y)
        : Collider(Shape::Capsule), radius(radius_), height(height_), axis(axis_) {
        center = center_;
    }
    float radius;  // m
    float height;  // end to end, both caps included; at least 2 * radius, m
    Axis axis;
};

}  // namespace horde
