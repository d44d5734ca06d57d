// The closed-form rays of the physics service on boxes, spheres and capsules along each axis,
// placed and turned, with rays from outside in every direction: the entry lies on the surface
// with the surface's normal, a miss never crosses the shape, and Bullet's own general ray test
// agrees on what is hit. And the service's ray walk over a crowd: the nearest of every shape
// in the world, where each stands now.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/internal/PhysicsImpl.h"
#include "platform/physics/internal/RayPrimitives.h"
#include "platform/store/Store.h"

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

// What lets the service spare Bullet's cast for a ray from deep inside a primitive (a shot from
// within the shooter's own body): Bullet reports nothing for it, whatever the direction and
// length, and depthInside() measures the depth.
TEST(RayPrimitives, FromDeepInsideAPrimitiveBulletMeetsNothing) {
    btBoxShape box(btVector3(0.4f, 1.1f, 0.7f));
    box.setMargin(0);
    btSphereShape sphere(0.6f);
    btCapsuleShape capsule(0.4f, 1.0f);
    btCapsuleShapeZ lying(0.3f, 1.4f);
    const btCollisionShape* shapes[] = {&box, &sphere, &capsule, &lying};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    int inside = 0;
    for (const btCollisionShape* shape : shapes)
        for (int i = 0; i < 2000; ++i) {
            btCollisionObject o;
            o.setCollisionShape(const_cast<btCollisionShape*>(shape));
            btVector3 axis(u(rng), u(rng), u(rng));
            if (axis.length2() < 1e-4f) continue;
            o.setWorldTransform(btTransform(btQuaternion(axis.normalized(), u(rng) * 3.14f),
                                            btVector3(u(rng) * 3, u(rng), u(rng) * 3)));
            btVector3 from = o.getWorldTransform() * btVector3(u(rng), u(rng) * 1.2f, u(rng));
            const btScalar depth = depthInside(shape, o.getWorldTransform(), from);
            btScalar t;
            btVector3 n;
            btVector3 to = from + btVector3(u(rng), u(rng), u(rng)) * 20;
            if (depth > 0) {
                EXPECT_EQ(rayPrimitive(shape, o.getWorldTransform(), from, to, t, n),
                          RayLocal::Inside);
            }
            if (depth <= 1e-3f) continue;
            ++inside;
            EXPECT_FALSE(bulletRay(o, from, to).hit)
                << "shape " << shape->getName() << " depth " << depth;
        }
    EXPECT_GT(inside, 800);
}

// The nearest hit of the segment over every object of the Bullet world one at a time, with
// nothing skipped and each shape placed where its game object stands now: the closed forms for
// primitives (and the parts of bodies), Bullet's own test for meshes and for rays starting
// inside a shape. What the service's walk must agree with.
struct Nearest {
    const btCollisionObject* object = nullptr;
    btScalar t = 1;
};
Nearest everyObject(btCollisionWorld& world, const btVector3& from, const btVector3& to) {
    Nearest best;
    const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    auto consider = [&](const btCollisionObject* o, const btCollisionShape* shape,
                        const btTransform& xf) {
        btScalar t = 1;
        btVector3 n;
        RayLocal got = rayPrimitive(shape, xf, from, to, t, n);
        if (got == RayLocal::Inside) {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), shape, xf, cb);
            if (!cb.hasHit()) return;
            t = cb.m_closestHitFraction;
        } else if (got == RayLocal::Miss) {
            return;
        }
        if (t < best.t) best = {o, t};
    };
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        const Proxy* p = proxyOf(o);
        const GameObject& owner = p->collider ? *p->collider->object : *p->body->object;
        const btTransform pose(bt(owner.rotation()), bt(owner.position()));
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* c = static_cast<const btCompoundShape*>(shape);
            for (int k = 0; k < c->getNumChildShapes(); ++k)
                consider(o, c->getChildShape(k), pose * c->getChildTransform(k));
        } else {
            consider(
                o, shape,
                pose * btTransform(btQuaternion::getIdentity(), bt(p->collider->collider->center)));
        }
    }
    return best;
}

// A 60 m rolling ground of triangles, 20 boxes and spheres, and a horde of 400 zombie-like
// kinematic bodies (a capsule each, a sphere on a child object for every fourth) packed 0.9 m
// apart. Rays from head height in every
// direction, as shots go, before and after half the horde is moved by hand (no step between):
// the service's ray meets what the object-by-object test meets, at the same distance.
TEST(RayWalk, MeetsTheNearestOfADenseCrowdWhereItStandsNow) {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world(scenes, *store);
    Physics& physics = world.service<Physics>();
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = 60;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x - 30.0f, 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f), z - 30.0f});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    world.createObject("ground").addComponent<MeshCollider>(std::move(v), std::move(idx));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 20; ++i) {
        GameObject& o = world.createObject("prop");
        o.setPosition({u(rng) * 25, 0.5f, u(rng) * 25});
        o.setRotation(Quat::euler(0, 90 * u(rng), 0));
        if (i % 2)
            o.addComponent<BoxCollider>(Vec3{2, 1, 0.5f});
        else
            o.addComponent<SphereCollider>(0.6f);
    }
    std::vector<GameObject*> horde;
    for (int i = 0; i < 400; ++i) {
        GameObject& z = world.createObject("zombie");
        z.setPosition({-9 + 0.9f * (i % 20), 0, -9 + 0.9f * (i / 20)});
        z.addComponent<RigidBody>().setKinematic(true);
        z.addComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        if (i % 4 == 0) {  // a hand held out in front, moving with its zombie
            GameObject& hand = world.createObject("hand", &z);
            hand.setLocalPosition({0, 1.2f, 0.6f});
            hand.addComponent<SphereCollider>(0.3f);
        }
        horde.push_back(&z);
    }
    world.step();

    btCollisionWorld& bullet = physics.impl().world;
    int hits = 0, horde_hits = 0, hand_hits = 0, rays = 0;
    auto shoot = [&](int count) {
        for (int r = 0; r < count; ++r, ++rays) {
            const Vec3 eye{u(rng) * 20, 1.6f, u(rng) * 20};
            Vec3 dir{u(rng), -0.3f * std::abs(u(rng)), u(rng)};
            if (dir.sqrMagnitude() < 1e-4f) continue;
            dir = dir.normalized();
            std::optional<RaycastHit> got = physics.raycast(eye, dir, 60, kAllLayers);
            const btVector3 from = bt(eye), to = bt(eye + dir * 60);
            const Nearest want = everyObject(bullet, from, to);
            ASSERT_EQ(got.has_value(), want.object != nullptr) << "ray " << rays;
            if (!got) continue;
            ++hits;
            const Proxy* p = proxyOf(want.object);
            ASSERT_NE(p, nullptr);
            const Collider* wanted =
                p->collider ? p->collider->collider : p->body->parts[0]->collider;
            EXPECT_EQ(got->collider, wanted) << "ray " << rays;
            EXPECT_NEAR(got->distance, want.t * 60, 1e-3f) << "ray " << rays;
            horde_hits += got->collider->gameObject().name == "zombie";
            hand_hits += got->collider->gameObject().name == "hand";
        }
    };
    shoot(400);
    // Half the horde steps aside and turns (their hands with them); the next rays see them
    // where they are now.
    for (size_t i = 0; i < horde.size(); i += 2)
        horde[i]->setPositionAndRotation(horde[i]->position() + Vec3{0.45f, 0, 0.3f},
                                         Quat::euler(0, 40, 0));
    shoot(400);
    EXPECT_GT(hits, 600);
    EXPECT_GT(horde_hits, 100);  // many rays meet the horde, the rest the ground and props
    EXPECT_GT(hand_hits, 3);
}

}  // namespace
}  // namespace horde::physics
