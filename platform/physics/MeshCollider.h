// A static triangle-mesh collider for level geometry.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace horde {

// Triangles in the object's frame. Meant for scenery that never gets a rigid body (a body on
// the same object ignores it). Both faces of a triangle block. The mesh is copied into the
// physics world with a bounding-volume tree when the collider is enabled: about 10 ms per
// 20,000 triangles, so enable it once at scene load rather than toggling it.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}
    MeshCollider(std::vector<Vec3> vertices_, std::vector<int> indices_)
        : Collider(Shape::Mesh), vertices(std::move(vertices_)), indices(std::move(indices_)) {}
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

}  // namespace horde
