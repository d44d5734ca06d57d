// A sphere collider of `radius` metres around its centre.
#pragma once

#include "platform/physics/Collider.h"

namespace horde {

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius_ = 0.5f, Vec3 center_ = {})
        : Collider(Shape::Sphere), radius(radius_) {
        center = center_;
    }
    float radius;  // m
};

}  // namespace horde
