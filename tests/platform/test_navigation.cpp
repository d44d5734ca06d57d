// Navigation on small fixture scenes: the mesh from static colliders, agents walking, stopping,
// crowds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

GameObject& box(World& w, const char* name, Vec3 at, Vec3 size) {
    GameObject& o = w.createObject(name);
    o.setPosition(at);
    o.addComponent<BoxCollider>(size);
    return o;
}

// A 30 m square yard with a 16 m wall across its middle (z = 0, x from -8 to 8).
void yard(World& w) {
    box(w, "ground", {0, -0.5f, 0}, {30, 1, 30});
    box(w, "wall", {0, 1, 0}, {16, 2, 0.5f});
}

GameObject& walker(World& w, const char* name, Vec3 at, float stopping = 0) {
    GameObject& o = w.createObject(name);
    o.setPosition(at);
    auto& a = o.addComponent<NavAgent>();
    a.stoppingDistance = stopping;
    a.speed = 4;
    return o;
}

struct NavigationTest : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void open(const std::function<void(World&)>& build) {
        scenes.add("Yard", [build](World& w) {
            NavMeshSettings s;
            s.agentRadius = 0.4f;
            w.service<Navigation>().setSettings(s);
            build(w);
        });
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Yard"));
        ASSERT_TRUE(world->service<Navigation>().hasMesh());
    }
};

TEST_F(NavigationTest, AgentWalksAroundAWallAndStopsWithinItsStoppingDistance) {
    open([](World& w) {
        yard(w);
        walker(w, "zombie", {1, 0, -5}, 1.0f);
    });
    Navigation& nav = world->service<Navigation>();
    const Vec3 goal{0, 0, 5};
    auto around = nav.pathLength({1, 0, -5}, goal);
    ASSERT_TRUE(around);
    EXPECT_GT(*around, 17.0f);  // round an end of the wall, not through it

    GameObject& z = *world->find("zombie");
    auto& agent = *z.getComponent<NavAgent>();
    EXPECT_TRUE(agent.setDestination(goal));
    bool crossedWall = false;
    for (int f = 0; f < 60 * 12; ++f) {
        world->step();
        Vec3 p = z.position();
        if (std::fabs(p.x) < 8 && std::fabs(p.z) < 0.25f + 0.3f) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    Vec3 end = z.position();
    EXPECT_LE(distance(Vec3{end.x, 0, end.z}, goal), 1.0f + 0.05f);
    EXPECT_GT(distance(Vec3{end.x, 0, end.z}, goal), 0.5f);  // it did not walk on to the point
    EXPECT_NEAR(end.y, 0, 0.25f);
    EXPECT_EQ(agent.remainingDistance(), 0);
    EXPECT_FALSE(agent.hasPath());
    world->runFor(1);
    EXPECT_LT(distance(z.position(), end), 0.05f);
    // It faces the way it walked: north-east-ish into the goal's side of the yard.
    EXPECT_GT(z.forward().z, -0.5f);
}

TEST_F(NavigationTest, StoppedAgentNeverMovesAgain) {
    open([](World& w) {
        yard(w);
        walker(w, "stopped", {0, 0, -5});
        walker(w, "pusher", {0, 0, -10});
    });
    GameObject& s = *world->find("stopped");
    GameObject& p = *world->find("pusher");
    auto& sa = *s.getComponent<NavAgent>();
    sa.setDestination({12, 0, -5});
    world->runFor(0.5);
    EXPECT_GT(sa.remainingDistance(), 5.0f);
    sa.stop();
    const Vec3 at = s.position();
    // Another agent walks through its spot, and it is given new destinations.
    p.getComponent<NavAgent>()->setDestination(at + Vec3{0, 0, 6});
    for (int f = 0; f < 300; ++f) {
        if (f % 30 == 0) sa.setDestination({-12, 0, -12});
        world->step();
        ASSERT_EQ(s.position(), at) << "frame " << f;
    }
    EXPECT_EQ(sa.velocity(), Vec3{});
    EXPECT_GT(p.position().z, at.z + 3);  // the pusher went round it
    // Resumed, it walks to the last destination it was given.
    sa.resume();
    world->runFor(8);
    EXPECT_LT(distance(s.position(), Vec3{-12, 0, -12}), 0.3f);
}

TEST_F(NavigationTest, BodiesFollowTheirAgentsAsKinematicBodies) {
    open([](World& w) {
        yard(w);
        GameObject& z = walker(w, "zombie", {-5, 0, -5});
        z.addComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        z.addComponent<RigidBody>();
    });
    GameObject& z = *world->find("zombie");
    auto& body = *z.getComponent<RigidBody>();
    z.getComponent<NavAgent>()->setDestination({5, 0, -5});
    world->runFor(6);
    EXPECT_TRUE(body.isDriven());
    EXPECT_NEAR(z.position().x, 5, 0.3f);
    EXPECT_NEAR(z.position().y, 0, 0.25f);  // it did not fall or get pushed off by physics
    Physics& physics = world->service<Physics>();
    auto hit = physics.raycast(Vec3{z.position().x, 1, -10}, Vec3::forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &z);
    // Without the agent the body is a body again: it falls when the ground goes.
    world->destroy(*z.getComponent<NavAgent>());
    world->destroy(*world->find("ground"));
    world->runFor(1);
    EXPECT_FALSE(body.isDriven());
    EXPECT_LT(z.position().y, -2);
}

// Two ranks of ten, 2 m apart, cross the yard through each other to the far side, mirrored.
std::vector<Vec3> crowdRun(SceneRegistry& scenes, Store& store) {
    scenes.add("Crowd", [](World& w) {
        box(w, "ground", {0, -0.5f, 0}, {30, 1, 30});
        for (int i = 0; i < 20; ++i) {
            float side = i < 10 ? -1.0f : 1.0f;
            std::string n = "z" + std::to_string(i);
            walker(w, n.c_str(), {side * 10, 0, -9.0f + 2.0f * (i % 10)});
        }
    });
    World w(scenes, store, test::strictWorld());
    w.openScene("Crowd");
    for (int i = 0; i < 20; ++i) {
        float side = i < 10 ? -1.0f : 1.0f;
        w.find("z" + std::to_string(i))
            ->getComponent<NavAgent>()
            ->setDestination({-side * 10, 0, 9.0f - 2.0f * (i % 10)});
    }
    w.runFor(10);
    std::vector<Vec3> out;
    for (int i = 0; i < 20; ++i) out.push_back(w.find("z" + std::to_string(i))->position());
    return out;
}

TEST(NavigationCrowd, CrowdsPassEachOtherAndTwoRunsAgreeBitForBit) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    std::vector<Vec3> a = crowdRun(scenes, *store), b = crowdRun(scenes, *store);
    EXPECT_EQ(a, b);
    int arrived = 0;
    float closest = 1e9f;
    for (int i = 0; i < 20; ++i) {
        float side = i < 10 ? -1.0f : 1.0f;
        if (distance(a[i], Vec3{-side * 10, 0, 9.0f - 2.0f * (i % 10)}) < 1.0f) ++arrived;
        for (int j = i + 1; j < 20; ++j) closest = std::min(closest, distance(a[i], a[j]));
    }
    EXPECT_GE(arrived, 18);    // arrived agents still make room for late ones
    EXPECT_GT(closest, 0.6f);  // radius 0.5 each: they keep apart
}

}  // namespace

// The crowd's places grow as agents come (from 128): the agents walking when it grows go on at
// their pace from where they were, with their destinations, and the newcomers join them.
TEST(NavigationCrowd, PlacesGrowAsAgentsComeWithoutStoppingThoseWalking) {
    constexpr int kFirst = 120, kMore = 40;
    SceneRegistry scenes;
    scenes.add("Field", [](World& w) {
        box(w, "ground", {0, -0.5f, 0}, {80, 1, 80});
        for (int i = 0; i < kFirst; ++i) {
            std::string n = "z" + std::to_string(i);
            walker(w, n.c_str(),
                   {-36.0f + 1.2f * static_cast<float>(i % 60), 0,
                    -36.0f + 2.0f * static_cast<float>(i / 60)});
        }
    });
    auto store = Store::inMemory();
    World w(scenes, *store);
    ASSERT_TRUE(w.openScene("Field"));
    Navigation& nav = w.service<Navigation>();
    std::vector<NavAgent*> first;
    for (int i = 0; i < kFirst; ++i) {
        first.push_back(w.find("z" + std::to_string(i))->getComponent<NavAgent>());
        first.back()->setDestination(first.back()->gameObject().position() + Vec3{0, 0, 60});
    }
    w.runFor(1);
    std::vector<Vec3> before;
    for (NavAgent* a : first) {
        EXPECT_GT(a->velocity().magnitude(), 3.5f);
        before.push_back(a->gameObject().position());
    }
    for (int i = 0; i < kMore; ++i) {
        std::string n = "late" + std::to_string(i);
        walker(w, n.c_str(), {-36.0f + 1.8f * static_cast<float>(i), 0, -20})
            .getComponent<NavAgent>()
            ->setDestination({0, 0, 30});
    }
    w.step();
    EXPECT_EQ(nav.crowdSize(), kFirst + kMore);
    for (int i = 0; i < kFirst; ++i) {
        EXPECT_GT(first[i]->velocity().magnitude(), 3.5f) << i;
        EXPECT_LT(distance(first[i]->gameObject().position(), before[i]), 0.2f) << i;
    }
    // They keep their destinations: on to them, 60 m from where they set out.
    w.runFor(15);
    for (int i = 0; i < kFirst; ++i)
        EXPECT_LT(distance(first[i]->gameObject().position(), first[i]->destination()), 5.0f) << i;
    EXPECT_LT(distance(w.find("late0")->position(), Vec3{0, 0, 30}), 6.0f);
}

// A full crowd: 2,048 agents walk; the three that come after them are refused with one message
// and stand still, off the mesh; as places free, the waiting ones join in creation order and
// walk like the others.
TEST(NavigationCrowd, HoldsTwoThousandAgentsAndRefusesTheRestUntilPlacesFree) {
    constexpr int kFull = Navigation::kMaxAgents, kExtra = 3, kSide = 46;
    static_assert(kFull >= 2048 && kSide * kSide >= kFull + kExtra);
    SceneRegistry scenes;
    scenes.add("Field", [](World& w) {
        box(w, "ground", {0, -0.5f, 0}, {80, 1, 80});
        for (int i = 0; i < kFull + kExtra; ++i) {
            std::string n = "z" + std::to_string(i);
            walker(w, n.c_str(), {-33.75f + 1.5f * (i % kSide), 0, -33.75f + 1.5f * (i / kSide)});
        }
    });
    auto store = Store::inMemory();
    World w(scenes, *store);
    auto agent = [&](int i) { return w.find("z" + std::to_string(i))->getComponent<NavAgent>(); };
    Navigation& nav = w.service<Navigation>();

    testing::internal::CaptureStderr();
    ASSERT_TRUE(w.openScene("Field"));
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_EQ(nav.crowdSize(), kFull);
    EXPECT_EQ(nav.refusedAgents(), kExtra);
    EXPECT_TRUE(agent(0)->isOnNavMesh());
    EXPECT_TRUE(agent(kFull - 1)->isOnNavMesh());
    for (int i = kFull; i < kFull + kExtra; ++i) EXPECT_FALSE(agent(i)->isOnNavMesh()) << i;

    // A refused agent given somewhere to go stays put; so does a new one spawned meanwhile.
    const Vec3 waitingAt = agent(kFull)->gameObject().position();
    agent(kFull)->setDestination({0, 0, 36});
    GameObject& late = walker(w, "late", {36, 0, 36});
    w.run(3);
    EXPECT_EQ(agent(kFull)->gameObject().position(), waitingAt);
    EXPECT_FALSE(late.getComponent<NavAgent>()->isOnNavMesh());
    EXPECT_EQ(nav.refusedAgents(), kExtra + 1);

    // Two leave: the first two waiting agents take their places, by creation order.
    w.destroy(*w.find("z0"));
    w.destroy(agent(1)->gameObject());
    w.run(2);
    EXPECT_EQ(nav.crowdSize(), kFull);
    EXPECT_TRUE(agent(kFull)->isOnNavMesh());
    EXPECT_TRUE(agent(kFull + 1)->isOnNavMesh());
    EXPECT_FALSE(agent(kFull + 2)->isOnNavMesh());
    EXPECT_FALSE(late.getComponent<NavAgent>()->isOnNavMesh());
    EXPECT_EQ(nav.refusedAgents(), 2);
    // The one that joined walks to the destination it was given while it waited.
    w.runFor(1.5);
    EXPECT_GT(distance(agent(kFull)->gameObject().position(), waitingAt), 2.0f);

    const std::string err = testing::internal::GetCapturedStderr();
    const std::string said = "the crowd is full (" + std::to_string(kFull) + " agents)";
    size_t times = 0;
    for (size_t at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) ++times;
    EXPECT_EQ(times, 1u) << err;
}
