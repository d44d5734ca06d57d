// Queries on Bullet: rays, sphere overlaps, and the character controller's sweeps and probes.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsImpl.h"
#include "platform/physics/internal/RayPrimitives.h"

namespace horde {

namespace {

// Rays without an end stop here, m.
constexpr float kFarRay = 1e4f;
// A ray that starts this far inside a box, sphere or capsule meets nothing of it, m.
constexpr btScalar kDeepInside = 1e-3f;

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereTriangleTest : btTriangleCallback {
    btVector3 centre;
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2)
            hit = true;
    }
};

bool wantsTriggers(const Physics& p, QueryTriggers q) {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && p.queriesHitTriggers);
}

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Filters on layer, triggers and one object to skip.
bool queryAccepts(const Proxy* p, LayerMask mask, bool triggers) {
    if (!p) return false;
    if (!(mask & (1u << (p->layer & 31)))) return false;
    return triggers || !p->trigger;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryAccepts(proxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                            triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        object = r.m_collisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

using physics::RayLocal;
using physics::rayPrimitive;

// A triangle mesh's hits on the ray cut short at `scale` of its length, handed on to the whole
// ray's result as fractions of the whole ray.
struct ShortenedRay : btCollisionWorld::RayResultCallback {
    RayCallback& whole;
    btScalar scale;
    ShortenedRay(RayCallback& w, btScalar s) : whole(w), scale(s) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }  // checked already
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btCollisionWorld::LocalRayResult onWhole = r;
        onWhole.m_hitFraction = r.m_hitFraction * scale;
        if (onWhole.m_hitFraction > whole.m_closestHitFraction) return m_closestHitFraction;
        whole.addSingleResult(onWhole, normalInWorld);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// What a ray does with one object its walk reaches: the closed forms above for primitives
// (also as children of a body's compound) and Bullet's own test for everything else. Keeps the
// nearest hit; triangle meshes (the ground, as large as the map) come last, on the ray cut at
// that hit.
struct PrimitiveRay {
    RayCallback& result;
    btVector3 from, to;
    btTransform fromXf, toXf;
    btVector3 segment;              // to - from
    btCollisionObject* meshes[32];  // more are tested at once, on the whole ray
    int nmeshes = 0;

    PrimitiveRay(RayCallback& r, const btVector3& f, const btVector3& t)
        : result(r),
          from(f),
          to(t),
          fromXf(btQuaternion::getIdentity(), f),
          toXf(btQuaternion::getIdentity(), t),
          segment(t - f) {}

    // After the walk: the triangle meshes it met, on the ray up to the nearest hit.
    void finish() {
        for (int i = 0; i < nmeshes; ++i) {
            btCollisionObject* o = meshes[i];
            const btScalar scale = result.m_closestHitFraction;
            if (scale <= 0) return;
            btTransform cut(btQuaternion::getIdentity(), from + segment * scale);
            ShortenedRay part(result, scale);
            btCollisionWorld::rayTestSingle(fromXf, cut, o, o->getCollisionShape(),
                                            o->getWorldTransform(), part);
        }
    }

    void process(btCollisionObject* o) {
        if (result.m_closestHitFraction == 0) return;
        if (!result.needsCollision(o->getBroadphaseHandle())) return;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            bool rest = false;  // a child that needs Bullet's test: the whole compound gets it
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                btTransform xf = o->getWorldTransform() * compound->getChildTransform(i);
                rest = !one(o, compound->getChildShape(i), xf, i) || rest;
            }
            if (rest) generic(o, shape, o->getWorldTransform());
            return;
        }
        if (!one(o, shape, o->getWorldTransform(), -1)) generic(o, shape, o->getWorldTransform());
    }

    // False when the shape is not a primitive or the ray starts inside it, close to its surface.
    // From deeper inside Bullet's answer is known: its subsimplex cast finds the start point in
    // the shape, never steps, and reports nothing (every support point w in the direction -v
    // has v.w <= 0 when the shape holds the start), so the cast is spared (a shot's ray starts
    // in the shooter's own body). Within a millimetre of the surface rounding may make it step.
    bool one(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf,
             int child) {
        btScalar t = 1;
        btVector3 n;
        RayLocal got = rayPrimitive(shape, xf, from, to, t, n);
        if (got == RayLocal::Inside) return physics::depthInside(shape, xf, from) > kDeepInside;
        if (got == RayLocal::Hit && t < result.m_closestHitFraction) {
            result.m_closestHitFraction = t;
            result.m_collisionObject = o;
            result.object = o;
            result.child = child;
            result.normal = n;
        }
        return true;
    }

    void generic(btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf) {
        if (shape->isConcave() && shape == o->getCollisionShape() && nmeshes < 32) {
            meshes[nmeshes++] = o;
            return;
        }
        btCollisionWorld::rayTestSingle(fromXf, toXf, o, shape, xf, result);
    }
};

// A ray's walk over the ray index: the parts on its spill list (those that came or moved out of
// their cells since the grid was built), the wide primitives (a floor, a long wall), then the
// grid's cells in the order the ray crosses them (on the ground plane), stopping at the first cell
// that starts beyond the nearest hit so far, so a shot into a dense horde tests the few parts in
// front, not all those behind; then the wide meshes and other shapes, on the ray cut at that hit
// (the ground's mesh is left out when the shot stays above it).
// Every part gets the same test, in the same arithmetic, as its object would in
// PrimitiveRay::process: a hit is the same hit wherever it is found.
struct IndexRay {
    PrimitiveRay& ray;
    physics::RayIndex& index;
    LayerMask mask;
    bool triggers;
    uint32_t stamp;
    btVector3 inverse;                  // 1 / segment per axis (0 where it is 0)
    const btCollisionObject* whole[8];  // compounds already given Bullet's test of the whole
    int nwhole = 0;

    IndexRay(PrimitiveRay& r, physics::RayIndex& i, LayerMask m, bool t)
        : ray(r), index(i), mask(m), triggers(t), stamp(i.nextStamp()) {
        for (int k = 0; k < 3; ++k) inverse[k] = r.segment[k] == 0 ? 0 : 1 / r.segment[k];
    }

    btScalar closest() const { return ray.result.m_closestHitFraction; }

    // Whether the ray meets the box before `limit` (a fraction of the segment).
    bool meets(const float lo[3], const float hi[3], btScalar limit) const {
        btScalar a0 = 0, a1 = limit;
        for (int k = 0; k < 3; ++k) {
            if (ray.segment[k] == 0) {
                if (ray.from[k] < lo[k] || ray.from[k] > hi[k]) return false;
                continue;
            }
            btScalar a = (lo[k] - ray.from[k]) * inverse[k];
            btScalar b = (hi[k] - ray.from[k]) * inverse[k];
            if (a > b) std::swap(a, b);
            a0 = std::max(a0, a);
            a1 = std::min(a1, b);
            if (a0 > a1) return false;
        }
        return true;
    }

    bool wanted(uint8_t layer, bool trigger) const {
        return ((mask >> layer) & 1u) && (triggers || !trigger);
    }

    void visit(int i) {
        physics::RayPart& p = index.parts[static_cast<size_t>(i)];
        if (p.stamp == stamp) return;
        p.stamp = stamp;
        if (!p.alive || !wanted(p.layer, p.trigger)) return;
        if (!meets(p.lo, p.hi, closest())) return;
        auto* o = const_cast<btCollisionObject*>(p.object);
        if (p.kind == physics::PrimitiveKind::None) {
            ray.process(o);
            return;
        }
        btScalar t = 1;
        btVector3 n;
        RayLocal got = physics::rayPrimitive(p.kind, p.size, p.up, p.xf, ray.from, ray.to, t, n);
        if (got == RayLocal::Hit) {
            if (t < closest()) {
                RayCallback& r = ray.result;
                r.m_closestHitFraction = t;
                r.m_collisionObject = o;
                r.object = o;
                r.child = p.child;
                r.normal = n;
            }
            return;
        }
        if (got == RayLocal::Miss) return;
        // Starting inside, close to the surface: Bullet's test, of the whole compound for a
        // child (once a ray).
        if (physics::depthInside(p.kind, p.size, p.up, p.xf, ray.from) > kDeepInside) return;
        if (p.child >= 0) {
            for (int k = 0; k < nwhole; ++k)
                if (whole[k] == o) return;
            if (nwhole < 8) whole[nwhole++] = o;
        }
        ray.generic(o, o->getCollisionShape(), o->getWorldTransform());
    }

    void walk() {
        for (const physics::CellItem& item : index.spilled)
            if (wanted(item.layer, item.trigger) && meets(item.lo, item.hi, closest()))
                visit(item.part);
        for (int i : index.widePrimitives) visit(i);
        cells();
        for (int i : index.wideOthers) {
            if (closest() == 0) return;
            visit(i);
        }
    }

    void cells() {
        if (index.nx == 0) return;
        // The segment's stretch over the grid's rectangle.
        const btScalar cell = index.cell;
        const btScalar x0 = index.originX, z0 = index.originZ;
        const btScalar x1 = x0 + index.nx * cell, z1 = z0 + index.nz * cell;
        btScalar t0 = 0, t1 = 1;
        const btScalar lo[2] = {x0, z0}, hi[2] = {x1, z1};
        const int axes[2] = {0, 2};
        for (int k = 0; k < 2; ++k) {
            const int a = axes[k];
            if (ray.segment[a] == 0) {
                if (ray.from[a] < lo[k] || ray.from[a] > hi[k]) return;
                continue;
            }
            btScalar ta = (lo[k] - ray.from[a]) * inverse[a];
            btScalar tb = (hi[k] - ray.from[a]) * inverse[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        // Cell by cell along the ground plane (Amanatides and Woo).
        const btVector3 start = ray.from + ray.segment * t0;
        auto at = [cell](btScalar v, btScalar origin, int n) {
            const btScalar c = std::floor((v - origin) / cell);
            return c >= 0 ? (c < static_cast<btScalar>(n) ? static_cast<int>(c) : n - 1) : 0;
        };
        int ix = at(start.x(), x0, index.nx);
        int iz = at(start.z(), z0, index.nz);
        const btScalar inf = std::numeric_limits<btScalar>::infinity();
        const int sx = ray.segment.x() > 0 ? 1 : (ray.segment.x() < 0 ? -1 : 0);
        const int sz = ray.segment.z() > 0 ? 1 : (ray.segment.z() < 0 ? -1 : 0);
        btScalar nextX = sx == 0 ? inf : (x0 + (ix + (sx > 0)) * cell - ray.from.x()) * inverse.x();
        btScalar nextZ = sz == 0 ? inf : (z0 + (iz + (sz > 0)) * cell - ray.from.z()) * inverse.z();
        const btScalar stepX = sx == 0 ? inf : cell * std::fabs(inverse.x());
        const btScalar stepZ = sz == 0 ? inf : cell * std::fabs(inverse.z());
        btScalar enter = t0;
        while (enter <= t1 && enter <= closest() && closest() > 0) {
            const size_t c = static_cast<size_t>(iz) * index.nx + ix;
            for (int k = index.cellStart[c], end = index.cellStart[c + 1]; k < end; ++k) {
                const physics::CellItem& item = index.cellItems[static_cast<size_t>(k)];
                if (wanted(item.layer, item.trigger) && meets(item.lo, item.hi, closest()))
                    visit(item.part);
            }
            if (nextX < nextZ) {
                ix += sx;
                enter = nextX;
                nextX += stepX;
                if (ix < 0 || ix >= index.nx) return;
            } else {
                iz += sz;
                enter = nextZ;
                nextZ += stepZ;
                if (sz == 0 || iz < 0 || iz >= index.nz) return;
            }
        }
    }
};

// Whether a solid object holds back the collider `self` in its sweeps and probes: not a trigger,
// not `self` itself nor a part of what moves with it, and on a layer that collides with its own.
bool blocksMover(const Physics& physics, const ColliderRec& self, const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Proxy* p = proxyOf(o);
    if (!p || p->trigger || o == self.object3d.get()) return false;
    if (p->moverKey != 0 && p->moverKey == self.proxy.moverKey) return false;
    return physics.layersCollide(p->layer, self.proxy.layer);
}

}  // namespace

btTransform Physics::Impl::shapeTransform(const ColliderRec& r) const {
    if (r.body) {
        int i = static_cast<int>(std::find(r.body->parts.begin(), r.body->parts.end(), &r) -
                                 r.body->parts.begin());
        return r.body->body->getWorldTransform() * r.body->compound->getChildTransform(i);
    }
    return r.object3d->getWorldTransform();
}

bool Physics::Impl::sphereTouches(const ColliderRec& r, const btVector3& centre,
                                  float radius) const {
    const btTransform t = shapeTransform(r);
    const btVector3 local = t.invXform(centre);
    switch (r.collider->shape()) {
        case Collider::Shape::Box: {
            btVector3 h =
                static_cast<const btBoxShape*>(r.shape.get())->getHalfExtentsWithoutMargin();
            btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                        std::clamp(local.z(), -h.z(), h.z()));
            return (q - local).length2() <= radius * radius;
        }
        case Collider::Shape::Sphere: {
            btScalar rr = static_cast<const btSphereShape*>(r.shape.get())->getRadius() + radius;
            return local.length2() <= rr * rr;
        }
        case Collider::Shape::Capsule: {
            auto* cap = static_cast<const btCapsuleShape*>(r.shape.get());
            int up = cap->getUpAxis();
            btScalar half = cap->getHalfHeight();
            btVector3 q(0, 0, 0);
            q[up] = std::clamp(local[up], -half, half);
            btScalar rr = cap->getRadius() + radius;
            return (local - q).length2() <= rr * rr;
        }
        case Collider::Shape::Mesh: {
            auto* mesh = dynamic_cast<const btBvhTriangleMeshShape*>(r.shape.get());
            if (!mesh) return false;
            SphereTriangleTest test;
            test.centre = local;
            test.radius2 = radius * radius;
            btVector3 e(radius, radius, radius);
            mesh->processAllTriangles(&test, local - e, local + e);
            return test.hit;
        }
    }
    return false;
}

SweepHit Physics::Impl::sweep(const btConvexShape& shape, Vec3 from, Vec3 to,
                              const ColliderRec& self) const {
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const Physics* physics;
        const ColliderRec* self;
        btVector3 dir;
        btVector3 normal;
        btVector3 point;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return blocksMover(*physics, *self, proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                 bool normalInWorld) override {
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
            // A surface the motion leaves (touching at the start, normal along the motion)
            // does not hold it back.
            if (n.dot(dir) >= 0) return m_closestHitFraction;
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
                point = r.m_hitPointLocal;  // world space for convex sweeps
            }
            return m_closestHitFraction;
        }
    } cb;
    cb.physics = &owner;
    cb.self = &self;
    cb.dir = bt(to - from);
    btTransform a(btQuaternion::getIdentity(), bt(from)), b(btQuaternion::getIdentity(), bt(to));
    world.convexSweepTest(&shape, a, b, cb, 0);
    SweepHit h;
    if (cb.m_closestHitFraction < 1) {
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.normal = hv(cb.normal.safeNormalize());
        h.point = hv(cb.point);
    }
    return h;
}

std::optional<Vec3> Physics::Impl::surfaceBelow(Vec3 from, float depth,
                                                const ColliderRec& self) const {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        const Physics* physics;
        const ColliderRec* self;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return blocksMover(*physics, *self, proxy);
        }
    };
    btVector3 a = bt(from), b = bt(from - Vec3::up() * depth);
    Callback cb(a, b);
    cb.physics = &owner;
    cb.self = &self;
    world.rayTest(a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    Vec3 n = hv(cb.m_hitNormalWorld).normalized();
    return n.y < 0 ? -n : n;
}

Vec3 Physics::Impl::penetration(const ColliderRec& self, const btConvexShape& shape, Vec3 at) {
    struct Callback : btCollisionWorld::ContactResultCallback {
        const Physics* physics;
        const ColliderRec* self;
        const btCollisionObject* probe;
        btVector3 push{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return blocksMover(*physics, *self, proxy);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            btScalar d = cp.getDistance();
            if (d >= 0) return 0;
            // The normal on B points from B towards A; flip it when the capsule is B.
            btVector3 n = cp.m_normalWorldOnB;
            if (w0->getCollisionObject() != probe) n = -n;
            btVector3 p = n * -d;
            for (int i = 0; i < 3; ++i)  // the largest push per axis, not the sum of overlaps
                if (std::fabs(p[i]) > std::fabs(push[i])) push[i] = p[i];
            return 0;
        }
    } cb;
    cb.physics = &owner;
    cb.self = &self;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    cb.probe = &probe;
    world.contactTest(&probe, cb);
    return hv(cb.push);
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    impl_->sync();
    impl_->rays.ready(physics::RayIndex::kRayLeeway);
    float len = std::min(maxDistance, kFarRay);
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = wantsTriggers(*this, triggers);
    btVector3 from = bt(origin), to = bt(origin + dir * len);
    PrimitiveRay walk(cb, from, to);
    IndexRay(walk, impl_->rays, mask, cb.triggers).walk();
    walk.finish();
    if (!cb.object) return std::nullopt;
    ColliderRec* r = impl_->resolve(cb.object, cb.child);
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    Vec3 n = hv(cb.normal).normalized();
    if (dot(n, dir) > 0) n = -n;
    hit.normal = n;
    hit.collider = r->collider;
    hit.rigidbody = r->attached;
    hit.gameObject = r->attached ? &r->attached->gameObject() : r->object;
    return hit;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
    return raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> Physics::raycast(const Camera& camera, Vec2 viewport, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
    return raycast(camera.viewportPointToRay(viewport), maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    impl_->sync();
    const bool trig = wantsTriggers(*this, triggers);
    AabbCollector cands;
    btVector3 c = bt(centre), e(radius, radius, radius);
    impl_->broadphase.aabbTest(c - e, c + e, cands);
    std::vector<ColliderRec*> found;
    for (const btCollisionObject* o : cands.found) {
        const Proxy* p = proxyOf(o);
        if (!queryAccepts(p, mask, trig)) continue;
        if (p->collider) {
            if (impl_->sphereTouches(*p->collider, c, radius)) found.push_back(p->collider);
        } else {
            for (ColliderRec* part : p->body->parts)
                if (impl_->sphereTouches(*part, c, radius)) found.push_back(part);
        }
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (ColliderRec* r : found) out.push_back(r->collider);
    return out;
}

bool Physics::checkSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) {
    return !overlapSphere(centre, radius, mask, triggers).empty();
}

}  // namespace horde
