// Collider shapes on Bullet: each collider's Bullet shape, and the static triangles.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

namespace {

// Collects the world triangles of a mesh shape.
struct TriangleCollector : btTriangleCallback {
    std::vector<float>* v;
    std::vector<int>* idx;
    btTransform xf;
    // Bullet passes the corners in the mesh's own space, and xf takes them to world space. Each
    // triangle writes its own three vertices, so none is shared with a neighbour.
    void processTriangle(btVector3* t, int, int) override {
        for (int i = 0; i < 3; ++i) {
            btVector3 w = xf * t[i];
            // The index has to be read before the pushes below: with 9 floats already stored, this
            // corner becomes vertex 3.
            idx->push_back(static_cast<int>(v->size() / 3));
            v->push_back(w.x());
            v->push_back(w.y());
            v->push_back(w.z());
        }
    }
};

}  // namespace

// Makes r.shape from the collider's present fields. A mesh shape points into buffers kept in the
// same record, so those must stay unchanged and alive as long as the shape is in use.
void Physics::Impl::buildShape(ColliderRec& r) {
    Collider& c = *r.collider;
    switch (c.shape()) {
        case Collider::Shape::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            // Bullet wants half extents, and a negative size counts by its magnitude: size (2, -4,
            // 6) gives (1, 2, 3).
            Vec3 h = b.size * 0.5f;
            auto s = std::make_unique<btBoxShape>(
                btVector3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)));
            s->setMargin(0);  // exact edges for rays and contacts; box-box handles it
            r.shape = std::move(s);
            break;
        }
        case Collider::Shape::Sphere:
            r.shape =
                std::make_unique<btSphereShape>(std::fabs(static_cast<SphereCollider&>(c).radius));
            break;
        case Collider::Shape::Capsule: {
            float radius, height;
            int axis = 1;
            if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
                radius = cc->radius;
                height = cc->height;
                // The skin takes at most half the radius, so the inner capsule keeps some
                // thickness. Radius 0.5 with skinWidth 0.08 gives an inner radius of 0.42.
                float skin = std::clamp(cc->skinWidth, 1e-3f, std::fabs(radius) * 0.5f);
                float inner = std::max(1e-3f, std::fabs(radius) - skin);
                // The straight part is measured with the full radius, not the inner one, so both
                // capsules share a core segment and the gap between them is the skin on all sides.
                r.sweepShape = std::make_unique<btCapsuleShape>(
                    inner, std::max(0.0f, height - 2 * std::fabs(radius)));
            } else {
                // Any collider that reports Capsule and is not a CharacterController must be a
                // CapsuleCollider, as this cast is unchecked.
                auto& k = static_cast<CapsuleCollider&>(c);
                radius = k.radius;
                height = k.height;
                axis = static_cast<int>(k.axis);
            }
            radius = std::max(1e-3f, std::fabs(radius));
            // The collider's height includes the round ends, while Bullet's covers only the part
            // between them. Height 2 with radius 0.5 leaves 1; a height below the diameter leaves
            // 0, which is a sphere.
            float mid = std::max(0.0f, height - 2 * radius);
            if (axis == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(radius, mid);
            else if (axis == 2)
                r.shape = std::make_unique<btCapsuleShapeZ>(radius, mid);
            else
                r.shape = std::make_unique<btCapsuleShape>(radius, mid);
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            r.meshVertices.clear();
            r.meshIndices.clear();
            for (Vec3 v : m.vertices) r.meshVertices.insert(r.meshVertices.end(), {v.x, v.y, v.z});
            const int nv = static_cast<int>(m.vertices.size());
            // Leftover indices that do not make a full triangle are ignored: 7 indices give two
            // triangles.
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                int a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
                // One bad index discards the whole triangle, so Bullet is never sent outside the
                // vertex array.
                if (a < 0 || b < 0 || d < 0 || a >= nv || b >= nv || d >= nv) continue;
                r.meshIndices.insert(r.meshIndices.end(), {a, b, d});
            }
            if (r.meshIndices.empty()) {  // nothing to collide with: an empty placeholder
                r.shape = std::make_unique<btEmptyShape>();
                break;
            }
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(r.meshIndices.size() / 3);
            // Bullet keeps this pointer and copies nothing, so it is taken only after the last
            // insert; a later one could move the storage.
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.meshIndices.data());
            im.m_triangleIndexStride = 3 * sizeof(int);
            im.m_numVertices = nv;
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(r.meshVertices.data());
            im.m_vertexStride = 3 * sizeof(btScalar);
            r.meshData = std::make_unique<btTriangleIndexVertexArray>();
            r.meshData->addIndexedMesh(im, PHY_INTEGER);
            // The shape holds a plain pointer to meshData, which the record owns. The two flags
            // ask for compressed tree nodes and for the tree to be built right here, so the arrays
            // must be complete by now.
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true, true);
            break;
        }
    }
}

// Appends to v and idx without clearing them, and numbers new vertices from what v already holds.
// Triggers, movers, records without a Bullet object and layers outside the mask are left out.
void Physics::staticTriangles(std::vector<float>& v, std::vector<int>& idx, LayerMask mask) {
    impl_->sync();
    auto addTri = [&](const btTransform& t, btVector3 a, btVector3 b, btVector3 c) {
        for (const btVector3& p : {a, b, c}) {
            btVector3 w = t * p;
            idx.push_back(static_cast<int>(v.size() / 3));
            v.insert(v.end(), {w.x(), w.y(), w.z()});
        }
    };
    // A coarse latitude-longitude hull of a sphere or capsule: 8 around, 4 bands.
    auto addRound = [&](const btTransform& t, btScalar radius, btScalar half, int up) {
        constexpr int kAround = 8, kBands = 4;
        // Bands 0 to 4 stand for latitudes -90, -45, 0, 45 and 90 degrees. At both ends the ring
        // shrinks to a point, and k = 8 comes round to the same angle as k = 0.
        auto at = [&](int band, int k) {
            btScalar lat = SIMD_PI * (btScalar(band) / kBands - 0.5f);
            btScalar lon = 2 * SIMD_PI * btScalar(k) / kAround;
            btScalar ring = std::cos(lat) * radius,
                     y = std::sin(lat) * radius + (lat > 0 ? half : -half);
            btVector3 p(ring * std::cos(lon), y, ring * std::sin(lon));
            // The hull is made along Y, then its coordinates are shifted cyclically to put that
            // axis on X or Z. A cyclic shift is a rotation, so nothing is mirrored.
            if (up == 0) p = btVector3(p.y(), p.z(), p.x());
            if (up == 2) p = btVector3(p.z(), p.x(), p.y());
            return p;
        };
        for (int b = 0; b < kBands; ++b)
            for (int k = 0; k < kAround; ++k) {
                // Two triangles per patch make 64 in all. In the bands touching the poles, one of
                // each pair collapses to practically no area.
                addTri(t, at(b, k), at(b + 1, k), at(b + 1, k + 1));
                addTri(t, at(b, k), at(b + 1, k + 1), at(b, k + 1));
            }
    };
    for (auto& [id, r] : impl_->colliders) {
        if (!r->object3d || r->proxy.trigger || r->proxy.mover) continue;
        // Masking with 31 keeps the shift within the 32 bits; layer 3 tests mask bit 8.
        if (!(mask & (1u << (r->proxy.layer & 31)))) continue;
        const btTransform t = r->object3d->getWorldTransform();
        switch (r->collider->shape()) {
            case Collider::Shape::Box: {
                // buildShape set the box margin to 0, so these extents are the full half size.
                btVector3 h =
                    static_cast<btBoxShape*>(r->shape.get())->getHalfExtentsWithoutMargin();
                // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
                // is (+x, -y, +z).
                btVector3 p[8];
                for (int i = 0; i < 8; ++i)
                    p[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(),
                                     i & 4 ? h.z() : -h.z());
                // Each row walks around its face, so neighbours in a row share an edge and the
                // split from the first to the third corner gives two triangles that cover it.
                static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                                {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
                for (auto& f : faces) {
                    addTri(t, p[f[0]], p[f[1]], p[f[2]]);
                    addTri(t, p[f[0]], p[f[2]], p[f[3]]);
                }
                break;
            }
            case Collider::Shape::Sphere:
                addRound(t, static_cast<btSphereShape*>(r->shape.get())->getRadius(), 0, 1);
                break;
            case Collider::Shape::Capsule: {
                // The X and Z capsules derive from btCapsuleShape, so one cast serves all three,
                // and getUpAxis tells them apart.
                auto* cap = static_cast<btCapsuleShape*>(r->shape.get());
                addRound(t, cap->getRadius(), cap->getHalfHeight(), cap->getUpAxis());
                break;
            }
            case Collider::Shape::Mesh: {
                auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(r->shape.get());
                // A mesh without valid triangles has a btEmptyShape here, so the cast gives null
                // and it adds nothing.
                if (!mesh) break;
                TriangleCollector col;
                col.v = &v;
                col.idx = &idx;
                col.xf = t;
                // The query box is in the mesh's space and large enough to take in the whole mesh,
                // so every triangle reaches the collector.
                btVector3 big(1e30f, 1e30f, 1e30f);
                mesh->processAllTriangles(&col, -big, big);
                break;
            }
        }
    }
}

}  // namespace horde
