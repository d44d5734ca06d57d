// A box collider: `size` is the full edge lengths along the object's x, y and z axes.
#pragma once

#include "platform/physics/Collider.h"

namespace horde {

class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vec3 size_ = Vec3::one(), Vec3 center_ = {})
        : Collider(Shape::Box), size(size_) {
        center = center_;
    }
    Vec3 size;  // m
};

}  // namespace horde
