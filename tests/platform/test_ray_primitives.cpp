// The closed-form rays of the physics service on boxes, spheres and capsules along each axis,
// placed and turned, with rays from outside in every direction: the entry lies on the surface
// with the surface's normal, a miss never crosses the shape, and Bullet's own general ray test
// agrees on what is hit.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/internal/RayPrimitives.h"

namespace horde::physics {
namespace {

// Bullet's answer for one shape, from the world's ray test for a convex shape. Its
// subsimplex cast is approximate (entries seen here up to 0.9 m early on a box, normals near
// edges leaning), so only hit or miss is compared; the exact check is the distance field below.
struct Answer {
    bool hit = false;
    btScalar t = 1;
};

Answer bulletRay(btCollisionObject& o, const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(a, b, &o, o.getCollisionShape(), o.getWorldTransform(), cb);
    return cb.hasHit() ? Answer{true, cb.m_closestHitFraction} : Answer{};
}

// Signed distance from the surface of a primitive (negative inside), in its local frame.
btScalar distanceTo(const btCollisionShape* shape, const btVector3& p) {
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btVector3 q = p.absolute() - h;
            btVector3 out(std::max<btScalar>(q.x(), 0), std::max<btScalar>(q.y(), 0),
                          std::max<btScalar>(q.z(), 0));
            return out.length() + std::min<btScalar>(std::max({q.x(), q.y(), q.z()}), 0);
        }
        default: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis(0, 0, 0);
            axis[c->getUpAxis()] =
                std::clamp(p[c->getUpAxis()], -c->getHalfHeight(), c->getHalfHeight());
            return (p - axis).length() - c->getRadius();
        }
    }
}

TEST(RayPrimitives, EnterWhereTheSurfaceIsAndAgreeWithBulletOnWhatIsHit) {
    auto box = std::make_unique<btBoxShape>(btVector3(0.4f, 1.1f, 0.7f));
    box->setMargin(0);  // as the physics service builds boxes
    struct Shape {
        const char* name;
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<Shape> shapes;
    shapes.push_back({"box", std::move(box)});
    shapes.push_back({"sphere", std::make_unique<btSphereShape>(0.6f)});
    shapes.push_back({"capsule y", std::make_unique<btCapsuleShape>(0.35f, 1.1f)});
    shapes.push_back({"capsule x", std::make_unique<btCapsuleShapeX>(0.5f, 0.8f)});
    shapes.push_back({"capsule z", std::make_unique<btCapsuleShapeZ>(0.25f, 1.6f)});
    shapes.push_back({"capsule, no middle", std::make_unique<btCapsuleShape>(0.5f, 0.0f)});

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    auto unit = [&] {
        btVector3 v;
        do v = btVector3(u(rng), u(rng), u(rng));
        while (v.length2() < 1e-4f || v.length2() > 1);
        return v.normalized();
    };
    for (Shape& s : shapes) {
        int hits = 0, rays = 0, disagreements = 0;
        for (int placement = 0; placement < 8; ++placement) {
            btCollisionObject o;
            o.setCollisionShape(s.shape.get());
            btQuaternion q(unit(), u(rng) * 3.14159f);
            o.setWorldTransform(btTransform(q, btVector3(u(rng) * 5, u(rng) * 2, u(rng) * 5)));
            const btTransform& xf = o.getWorldTransform();
            btTransform inv = xf.inverse();
            auto field = [&](const btVector3& world) {
                return distanceTo(s.shape.get(), inv * world);
            };
            for (int ray = 0; ray < 300; ++ray, ++rays) {
                // From 3 to 6 m away, aimed near the shape; some rays stop short of it.
                btVector3 centre = xf.getOrigin();
                btVector3 from = centre + unit() * (3 + 3 * (u(rng) + 1) / 2);
                btVector3 aim = centre + unit() * 0.8f * std::abs(u(rng));
                btVector3 to = from + (aim - from).normalized() * (u(rng) > -0.8f ? 10.0f : 2.0f);
                btScalar t = 1;
                btVector3 n;
                RayLocal got = rayPrimitive(s.shape.get(), xf, from, to, t, n);
                std::string where = std::string(s.name) + " ray " + std::to_string(ray);
                ASSERT_NE(got, RayLocal::Inside) << where;
                if (got == RayLocal::Hit) {
                    ++hits;
                    btVector3 p = from + (to - from) * t;
                    EXPECT_NEAR(field(p), 0, 1e-4f) << where;
                    EXPECT_GT(field(from + (to - from) * (t * 0.999f)), 0) << where;
                    // The normal points straight off the surface: a step along it leaves the
                    // surface by the step's length (true on faces and at edges alike).
                    const btScalar e = 1e-3f;
                    EXPECT_NEAR(field(p + n.normalized() * e), e, e * 0.05f) << where;
                    EXPECT_LT(n.dot(to - from), 0) << where;
                } else {
                    // A miss never passes through the shape.
                    for (int k = 0; k <= 400; ++k) {
                        ASSERT_GT(field(from + (to - from) * (k / 400.0f)), -1e-3f) << where;
                    }
                }
                Answer want = bulletRay(o, from, to);
                if (want.hit != (got == RayLocal::Hit)) ++disagreements;
            }
        }
        EXPECT_GT(hits, rays / 5) << s.name << ": too few hits to mean anything";
        EXPECT_LE(disagreements, rays / 100) << s.name;  // grazing rays
    }
}

TEST(RayPrimitives, ARayStartingInsideIsLeftToBulletAndOnePointingAwayMisses) {
    btSphereShape sphere(1);
    btBoxShape box(btVector3(1, 1, 1));
    box.setMargin(0);
    btCapsuleShape capsule(0.5f, 1);
    btTransform at(btQuaternion::getIdentity(), btVector3(2, 0, 0));
    struct Case {
        const char* name;
        const btCollisionShape* shape;
        btVector3 from, to;
        RayLocal want;
    };
    const Case cases[] = {
        {"sphere inside", &sphere, {2.2f, 0, 0}, {9, 0, 0}, RayLocal::Inside},
        {"box inside", &box, {2.5f, 0.5f, 0}, {2.5f, 9, 0}, RayLocal::Inside},
        {"capsule inside a cap", &capsule, {2, 0.8f, 0}, {2, 9, 0}, RayLocal::Inside},
        {"sphere behind", &sphere, {0, 0, 0}, {-9, 0, 0}, RayLocal::Miss},
        {"box behind", &box, {0, 0, 0}, {-9, 0, 0}, RayLocal::Miss},
        {"capsule behind", &capsule, {0, 0, 0}, {-9, 0, 0}, RayLocal::Miss},
        {"sphere short of it", &sphere, {-3, 0, 0}, {0.5f, 0, 0}, RayLocal::Miss},
        {"box beside", &box, {0, 1.5f, 0}, {9, 1.5f, 0}, RayLocal::Miss},
        {"capsule over its top", &capsule, {0, 1.1f, 0}, {9, 1.1f, 0}, RayLocal::Miss},
        {"capsule top cap", &capsule, {2, 5, 0}, {2, -5, 0}, RayLocal::Hit},
        {"box face on", &box, {-5, 0, 0}, {5, 0, 0}, RayLocal::Hit},
    };
    for (const Case& c : cases) {
        btScalar t = 1;
        btVector3 n;
        EXPECT_EQ(rayPrimitive(c.shape, at, c.from, c.to, t, n), c.want) << c.name;
    }
    // The top cap of the capsule (half height 0.5, radius 0.5) is met 1 m above its centre,
    // facing up; the box's face at x = 1, facing the ray.
    btScalar t = 1;
    btVector3 n;
    rayPrimitive(&capsule, at, {2, 5, 0}, {2, -5, 0}, t, n);
    EXPECT_NEAR(t * 10, 4, 1e-5f);
    EXPECT_NEAR(n.y(), 1, 1e-5f);
    rayPrimitive(&box, at, {-5, 0, 0}, {5, 0, 0}, t, n);
    EXPECT_NEAR(t * 10, 6, 1e-5f);
    EXPECT_NEAR(n.x(), -1, 1e-5f);
}

}  // namespace
}  // namespace horde::physics
