// The physics service's rays against Bullet's own ray test of the same world, through a crowd
// the navigation service moves on a map: the same first collider, at the same distance, for
// every layer mask and trigger choice, while the crowd walks, zombies come and go, hands turn
// on and off, a zombie changes layer, crates fall and a character walks among them.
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
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/internal/PhysicsImpl.h"
#include "platform/physics/internal/RayPrimitives.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

namespace horde {
namespace {

// How far Bullet's general convex cast may enter a primitive ahead of the exact entry, m.
constexpr float kBulletSlack = 0.3f;
constexpr int kZombieLayer = 8, kHandLayer = 9, kPropLayer = 10, kOtherZombieLayer = 11;

// Bullet's world ray test, filtered the way the service filters: by the object's layer, and
// triggers only when asked. Which collider it met: the object's own, or its body's part.
struct BulletRay : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    int child = -1;
    BulletRay(const btVector3& a, const btVector3& b, LayerMask m, bool t)
        : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = proxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return p && ((mask >> (p->layer & 31)) & 1u) && (triggers || !p->trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, world);
    }
    const Collider* collider() const {
        if (!hasHit()) return nullptr;
        const Proxy* p = proxyOf(m_collisionObject);
        if (p->collider) return p->collider->collider;
        return p->body->parts.at(static_cast<size_t>(std::max(child, 0)))->collider;
    }
};

// Where the segment meets one collider, exactly: the closed form for a primitive (as placed in
// Bullet's world), Bullet's triangle test for a mesh; nothing for a miss or a start inside.
std::optional<btScalar> exactly(const Collider* c, const btVector3& from, const btVector3& to) {
    const auto* r =
        static_cast<const ColliderRec*>(PhysicsAccess::handle(const_cast<Collider&>(*c)));
    const btCollisionObject* o = r->body ? r->body->body.get() : r->object3d.get();
    btTransform xf = o->getWorldTransform();
    if (r->body) {
        auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
        for (int k = 0; k < compound->getNumChildShapes(); ++k)
            if (compound->getChildShape(k) == r->shape.get())
                xf = xf * compound->getChildTransform(k);
    }
    btScalar t = 1;
    btVector3 n;
    switch (physics::rayPrimitive(r->shape.get(), xf, from, to, t, n)) {
        case physics::RayLocal::Hit:
            return t;
        case physics::RayLocal::Miss:
            return std::nullopt;
        case physics::RayLocal::Inside:
            break;
    }
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(o), r->shape.get(), xf, cb);
    if (!cb.hasHit()) return std::nullopt;
    return cb.m_closestHitFraction;
}

GameObject& zombie(World& w, Vec3 at, int i) {
    GameObject& z = w.createObject("zombie");
    z.layer = kZombieLayer;
    z.setPosition(at);
    auto& agent = z.addComponent<NavAgent>();
    agent.radius = 0.35f;
    agent.speed = 2.5f + 0.1f * static_cast<float>(i % 10);
    z.addComponent<RigidBody>().setMass(70);
    z.addComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
    if (i % 3 == 0) {  // a hand held out in front: a trigger, on for every other one
        GameObject& hand = w.createObject("hand", &z);
        hand.layer = kHandLayer;
        hand.setLocalPosition({0, 1.3f, 0.55f});
        auto& volume = hand.addComponent<SphereCollider>(0.3f);
        volume.setTrigger(true);
        volume.setEnabled(i % 2 == 0);
    }
    if (i % 5 == 1) {  // a solid helmet: a box on a child, moving with its zombie
        GameObject& head = w.createObject("helmet", &z);
        head.layer = kZombieLayer;
        head.setLocalPosition({0, 1.8f, 0.1f});
        head.setLocalRotation(Quat::euler(0, 30, 10));
        head.addComponent<BoxCollider>(Vec3{0.8f, 0.3f, 0.9f});
    }
    return z;
}

// A 60 m field with a rolling triangle ground over a flat floor, 24 turned props (boxes and
// spheres) and 700 zombies in a block; a character at the near end.
void field(World& w) {
    NavMeshSettings s;
    s.agentRadius = 0.35f;
    w.service<Navigation>().setSettings(s);
    GameObject& floor = w.createObject("floor");
    floor.setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>(Vec3{60, 1, 60});
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = 30;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({2.0f * x - 30, 0.05f + 0.1f * std::sin(x * 0.7f) * std::cos(z * 0.5f),
                         2.0f * z - 30});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    GameObject& ground = w.createObject("ground");
    ground.layer = kPropLayer;
    ground.addComponent<MeshCollider>(std::move(v), std::move(idx));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 24; ++i) {
        GameObject& o = w.createObject("prop");
        o.layer = i % 4 == 0 ? kIgnoreRaycastLayer : kPropLayer;
        o.setPosition({u(rng) * 26, 0.6f, u(rng) * 26});
        o.setRotation(Quat::euler(0, 90 * u(rng), 0));
        if (i % 2)
            o.addComponent<BoxCollider>(Vec3{2, 1.2f, 0.6f});
        else
            o.addComponent<SphereCollider>(0.7f);
    }
    for (int i = 0; i < 700; ++i)
        zombie(w, {-17.5f + 1.0f * (i % 35), 0.1f, -12 + 1.2f * (i / 35)}, i);
    GameObject& walker = w.createObject("walker");
    walker.setPosition({0, 0.2f, 20});
    walker.addComponent<CharacterController>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
}

TEST(RayIndex, EveryRayMeetsWhatBulletsOwnRayTestMeets) {
    SceneRegistry scenes;
    scenes.add("Field", field);
    std::unique_ptr<Store> store = Store::inMemory();
    World world(scenes, *store, test::strictWorld());
    ASSERT_TRUE(world.openScene("Field"));
    ASSERT_TRUE(world.service<Navigation>().hasMesh());
    Physics& physics = world.service<Physics>();
    btCollisionWorld& bullet = physics.impl().world;
    std::vector<GameObject*> horde;
    for (NavAgent* a : world.findObjectsOfType<NavAgent>()) horde.push_back(&a->gameObject());
    ASSERT_EQ(horde.size(), 700u);
    GameObject& walker = need(world.find("walker"));
    CharacterController& legs = need(walker.getComponent<CharacterController>());

    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-1, 1);
    const LayerMask masks[] = {kDefaultRaycastLayers, kAllLayers, 1u << kZombieLayer,
                               ~(1u << kZombieLayer) & kDefaultRaycastLayers,
                               (1u << kHandLayer) | (1u << kPropLayer)};
    const QueryTriggers trigs[] = {QueryTriggers::UseGlobal, QueryTriggers::Ignore,
                                   QueryTriggers::Collide};
    float worst = 0;
    int differ = 0;
    int rays = 0, hits = 0, zombieHits = 0, helmetHits = 0, handHits = 0, crateHits = 0,
        meshHits = 0, fromInside = 0;
    auto volley = [&](int count) {
        for (int r = 0; r < count; ++r, ++rays) {
            Vec3 eye{u(rng) * 28, 0.3f + 2.0f * std::abs(u(rng)), u(rng) * 28};
            Vec3 dir{u(rng), -0.25f * std::abs(u(rng)), u(rng)};
            if (r % 7 == 0) {  // from inside a zombie's body, as the shots of a shooter do
                GameObject& z = *horde[static_cast<size_t>(rng() % horde.size())];
                eye = z.position() + Vec3{0.1f * u(rng), 1.0f + 0.5f * u(rng), 0.1f * u(rng)};
                ++fromInside;
            }
            if (r % 11 == 0) dir = {0, -1, 0};  // straight down: one cell of the grid
            if (r % 13 == 0) dir = {1, 0, 0};   // along the grid's rows
            if (dir.sqrMagnitude() < 1e-4f) continue;
            dir = dir.normalized();
            const float len = r % 5 == 0 ? 8.0f : 60.0f;
            const LayerMask mask = masks[r % 5];
            const QueryTriggers q = trigs[(r / 5) % 3];
            const bool withTriggers = q == QueryTriggers::Collide ||
                                      (q == QueryTriggers::UseGlobal && physics.queriesHitTriggers);
            std::optional<RaycastHit> got = physics.raycast(eye, dir, len, mask, q);
            BulletRay want(bt(eye), bt(eye + dir * len), mask, withTriggers);
            bullet.rayTest(want.m_rayFromWorld, want.m_rayToWorld, want);
            const btVector3 from = want.m_rayFromWorld, to = want.m_rayToWorld;
            if (got.has_value() != want.hasHit()) {
                // Only where Bullet's cast takes a graze of a large box for a hit: the collider
                // it names is exactly missed. The service never hits what Bullet misses.
                ASSERT_FALSE(got.has_value()) << "ray " << rays;
                EXPECT_FALSE(exactly(want.collider(), from, to).has_value())
                    << "ray " << rays << ": Bullet " << want.collider()->gameObject().name << " at "
                    << want.m_closestHitFraction * len;
                ++differ;
                continue;
            }
            if (!got) continue;
            ++hits;
            const float wantDistance = want.m_closestHitFraction * len;
            // What the service reports is the exact entry into what it reports.
            const std::optional<btScalar> ours = exactly(got->collider, from, to);
            ASSERT_TRUE(ours.has_value()) << "ray " << rays;
            EXPECT_NEAR(got->distance, *ours * len, 1e-3f + 2e-5f * got->distance)
                << "ray " << rays;
            if (got->collider == want.collider()) {
                // Bullet's general convex cast enters early: a few millimetres mostly, up to
                // some decimetres on a grazing ray.
                worst = std::max(worst, std::abs(got->distance - wantDistance));
                EXPECT_NEAR(got->distance, wantDistance, kBulletSlack) << "ray " << rays;
            } else {
                // A grazing ray Bullet's cast takes for a hit, or met a hair early: the
                // collider it names is exactly met no nearer than the service's.
                ++differ;
                const std::optional<btScalar> theirs = exactly(want.collider(), from, to);
                EXPECT_TRUE(!theirs || *theirs * len >= got->distance - 1e-4f)
                    << "ray " << rays << ": " << got->collider->gameObject().name << " at "
                    << got->distance << ", Bullet " << want.collider()->gameObject().name << " at "
                    << wantDistance << " (exactly " << (theirs ? *theirs * len : -1) << ")";
            }
            EXPECT_TRUE((mask >> got->collider->gameObject().layer) & 1u);
            EXPECT_TRUE(withTriggers || !got->collider->isTrigger());
            const std::string& name = got->collider->gameObject().name;
            zombieHits += name == "zombie";
            helmetHits += name == "helmet";
            handHits += name == "hand";
            crateHits += name == "crate";
            meshHits += name == "ground";
        }
    };

    // The grid is not rebuilt for every frame: between builds the parts that came or moved out
    // of their cells are on the spill list, which stays short.
    const physics::RayIndex& index = physics.impl().rays;
    const uint64_t builtBefore = index.builds();
    size_t longestSpill = 0;
    int frames = 0;
    int spawned = 0;
    for (int round = 0; round < 16; ++round) {
        // The crowd chases a point that moves round the field; the walker walks.
        const float a = 0.7f * static_cast<float>(round);
        for (GameObject* z : horde)
            z->getComponent<NavAgent>()->setDestination({20 * std::sin(a), 0, 20 * std::cos(a)});
        for (int f = 0; f < 12; ++f, ++frames) {
            world.step();
            legs.move(Vec3{std::sin(a), -0.2f, std::cos(a)} * 0.05f);
        }
        volley(300);
        longestSpill = std::max(longestSpill, index.spilled.size());
        switch (round % 4) {
            case 0: {  // some leave, as killed zombies do, and others come
                for (int k = 0; k < 20; ++k) {
                    size_t i = rng() % horde.size();
                    world.destroy(*horde[i]);
                    horde[i] = &zombie(world, {u(rng) * 20, 0.1f, u(rng) * 20}, spawned++);
                }
                break;
            }
            case 1:  // hands swing on and off
                for (GameObject* z : horde)
                    for (SphereCollider* c : z->getComponentsInChildren<SphereCollider>(true))
                        c->setEnabled(rng() % 2 == 0);
                break;
            case 2: {  // a few change layer; crates fall from the sky
                for (int k = 0; k < 10; ++k) horde[rng() % horde.size()]->layer = kOtherZombieLayer;
                for (int k = 0; k < 6; ++k) {
                    GameObject& c = world.createObject("crate");
                    c.layer = kPropLayer;
                    c.setPosition({u(rng) * 20, 3 + 2 * std::abs(u(rng)), u(rng) * 20});
                    c.setRotation(Quat::euler(20 * u(rng), 90 * u(rng), 0));
                    c.addComponent<RigidBody>().setMass(5);
                    c.addComponent<BoxCollider>(Vec3{0.8f, 0.8f, 0.8f});
                }
                break;
            }
            default:  // moved by hand between frames: the rays see them where they are now
                for (size_t i = 0; i < horde.size(); i += 3)
                    horde[i]->setPositionAndRotation(horde[i]->position() + Vec3{0.3f, 0, -0.2f},
                                                     Quat::euler(0, 25.0f * (i % 7), 0));
                break;
        }
        volley(100);
        longestSpill = std::max(longestSpill, index.spilled.size());
    }
    EXPECT_LT(index.builds() - builtBefore, uint64_t(frames) / 2);
    EXPECT_GT(longestSpill, 0u);
    EXPECT_LE(longestSpill,
              size_t(physics::RayIndex::kRayLeeway) *
                  std::max<size_t>(physics::RayIndex::kSpillFloor,
                                   index.parts.size() / physics::RayIndex::kSpillShare));
    // Every kind of thing was met, often; Bullet's cast took a graze for a hit on few rays.
    EXPECT_GT(hits, rays / 2);
    EXPECT_LT(differ, rays / 40);
    EXPECT_GT(zombieHits, 1000);
    EXPECT_GT(helmetHits, 30);
    EXPECT_GT(handHits, 30);
    EXPECT_GT(crateHits, 8);
    EXPECT_GT(meshHits, 1500);
    EXPECT_GT(fromInside, 800);
}

}  // namespace
}  // namespace horde
