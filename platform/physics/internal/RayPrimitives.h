// Closed-form rays against Bullet's primitive shapes (box, sphere, capsule), for the physics
// service's ray queries. Internal to platform/: it speaks Bullet's types.
#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace horde::physics {

// Bullet casts rays at convex shapes with its general subsimplex cast, an iterative GJK that
// costs about as much as the rest of a shot. Boxes, spheres and capsules (every zombie, every
// prop) have closed forms; these give the entry point of a ray that starts outside the shape.
// A ray starting inside (or on the surface of) a primitive is left to Bullet, so that case
// keeps Bullet's answer exactly. Everything is in the shape's local frame; t is the fraction
// of the segment from a to b.

enum class RayLocal { Miss, Hit, Inside };

inline RayLocal raySphere(const btVector3& a, const btVector3& d, btScalar r, btScalar& t,
                          btVector3& n) {
    btScalar c = a.length2() - r * r;
    if (c <= 0) return RayLocal::Inside;
    btScalar dd = d.length2();
    btScalar b = a.dot(d);
    if (b >= 0 || dd == 0) return RayLocal::Miss;
    btScalar disc = b * b - dd * c;
    if (disc < 0) return RayLocal::Miss;
    btScalar tt = (-b - std::sqrt(disc)) / dd;
    if (tt < 0 || tt > 1) return RayLocal::Miss;
    t = tt;
    n = (a + d * tt) / r;
    return RayLocal::Hit;
}

inline RayLocal rayBox(const btVector3& a, const btVector3& d, const btVector3& h, btScalar& t,
                       btVector3& n) {
    if (std::fabs(a.x()) <= h.x() && std::fabs(a.y()) <= h.y() && std::fabs(a.z()) <= h.z())
        return RayLocal::Inside;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::fabs(a[i]) > h[i]) return RayLocal::Miss;
            continue;
        }
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        btScalar s = -1;  // the face entered: -h when moving up the axis
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = i, sign = s;
        leave = std::min(leave, t1);
        if (enter > leave) return RayLocal::Miss;
    }
    if (axis < 0) return RayLocal::Miss;  // outside yet entering at 0: only on a face plane
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = sign;
    return RayLocal::Hit;
}

inline RayLocal rayCapsule(const btVector3& a, const btVector3& d, int up, btScalar r,
                           btScalar half, btScalar& t, btVector3& n) {
    // Inside: the distance to the axis segment is at most r.
    btVector3 onAxis(0, 0, 0);
    onAxis[up] = std::clamp(a[up], -half, half);
    if ((a - onAxis).length2() <= r * r) return RayLocal::Inside;
    // The side: the infinite cylinder, kept where the hit lies between the caps' planes.
    int i = (up + 1) % 3, k = (up + 2) % 3;
    btScalar qa = d[i] * d[i] + d[k] * d[k];
    btScalar best = 2;
    if (qa > 0) {
        btScalar qb = a[i] * d[i] + a[k] * d[k];
        btScalar qc = a[i] * a[i] + a[k] * a[k] - r * r;
        btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
            btScalar tt = (-qb - std::sqrt(disc)) / qa;
            btScalar y = a[up] + d[up] * tt;
            if (tt >= 0 && tt <= 1 && y >= -half && y <= half) {
                best = tt;
                n = a + d * tt;
                n[up] = 0;
                n /= r;
            }
        }
    }
    // The two caps: spheres at the ends of the axis.
    for (btScalar end : {-half, half}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        btScalar tt;
        btVector3 nn;
        if (raySphere(a - c, d, r, tt, nn) == RayLocal::Hit && tt < best) best = tt, n = nn;
    }
    if (best > 1) return RayLocal::Miss;
    t = best;
    return RayLocal::Hit;
}

// How deep the world point `p` lies inside a primitive placed at `xf`, m (0 or less outside,
// and for any other shape).
inline btScalar depthInside(const btCollisionShape* shape, const btTransform& xf,
                            const btVector3& p) {
    const btVector3 a = xf.invXform(p);
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return static_cast<const btSphereShape*>(shape)->getRadius() - a.length();
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return std::min(
                {h.x() - std::fabs(a.x()), h.y() - std::fabs(a.y()), h.z() - std::fabs(a.z())});
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            const int up = c->getUpAxis();
            btVector3 onAxis(0, 0, 0);
            onAxis[up] = std::clamp(a[up], -c->getHalfHeight(), c->getHalfHeight());
            return c->getRadius() - (a - onAxis).length();
        }
        default:
            return 0;
    }
}

// The closed-form primitives, by kind, with their sizes: a sphere's radius in size[0]; a
// capsule's radius and half height in size[0] and size[1], along axis `up`; a box's half
// extents (margin included). What the ray index keeps inline for every moving part.
enum class PrimitiveKind : uint8_t { None, Sphere, Box, Capsule };

// The kind and sizes of a Bullet shape; None for anything that is not a primitive.
inline PrimitiveKind primitiveOf(const btCollisionShape* shape, btVector3& size, int& up) {
    up = 1;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            size = btVector3(static_cast<const btSphereShape*>(shape)->getRadius(), 0, 0);
            return PrimitiveKind::Sphere;
        case BOX_SHAPE_PROXYTYPE:
            size = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return PrimitiveKind::Box;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            size = btVector3(c->getRadius(), c->getHalfHeight(), 0);
            up = c->getUpAxis();
            return PrimitiveKind::Capsule;
        }
        default:
            return PrimitiveKind::None;
    }
}

// A primitive of `kind` and `size` placed at `xf`, against the world segment from `from` to
// `to`.
inline RayLocal rayPrimitive(PrimitiveKind kind, const btVector3& size, int up,
                             const btTransform& xf, const btVector3& from, const btVector3& to,
                             btScalar& t, btVector3& worldNormal) {
    btTransform inv = xf.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btVector3 n;
    RayLocal got;
    switch (kind) {
        case PrimitiveKind::Sphere:
            got = raySphere(a, d, size[0], t, n);
            break;
        case PrimitiveKind::Box:
            got = rayBox(a, d, size, t, n);
            break;
        case PrimitiveKind::Capsule:
            got = rayCapsule(a, d, up, size[0], size[1], t, n);
            break;
        default:
            return RayLocal::Inside;  // not a primitive: Bullet's general test
    }
    if (got == RayLocal::Hit) worldNormal = xf.getBasis() * n;
    return got;
}

// How deep the world point `p` lies inside a primitive of `kind` placed at `xf`, m (0 or less
// outside).
inline btScalar depthInside(PrimitiveKind kind, const btVector3& size, int up,
                            const btTransform& xf, const btVector3& p) {
    const btVector3 a = xf.invXform(p);
    switch (kind) {
        case PrimitiveKind::Sphere:
            return size[0] - a.length();
        case PrimitiveKind::Box:
            return std::min({size.x() - std::fabs(a.x()), size.y() - std::fabs(a.y()),
                             size.z() - std::fabs(a.z())});
        case PrimitiveKind::Capsule: {
            btVector3 onAxis(0, 0, 0);
            onAxis[up] = std::clamp(a[up], -size[1], size[1]);
            return size[0] - (a - onAxis).length();
        }
        default:
            return 0;
    }
}

// One primitive shape placed at `xf`, against the world segment from `from` to `to`.
inline RayLocal rayPrimitive(const btCollisionShape* shape, const btTransform& xf,
                             const btVector3& from, const btVector3& to, btScalar& t,
                             btVector3& worldNormal) {
    btVector3 size;
    int up;
    const PrimitiveKind kind = primitiveOf(shape, size, up);
    if (kind == PrimitiveKind::None) return RayLocal::Inside;
    return rayPrimitive(kind, size, up, xf, from, to, t, worldNormal);
}

}  // namespace horde::physics
