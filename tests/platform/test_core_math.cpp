// Transforms, rotations and the seeded generator.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

// Checks the maths under scene objects in three ways: rotations against known axis directions,
// object poses in a World against hand-composed ones, and Random against fixed values and
// statistics. Approximate geometry goes through expectNear, which compares each component within
// eps, while replay-critical results are compared exactly. The Transform tests build registry,
// store and World in that order, since World is constructed from the first two and must be
// destroyed before them.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, DirectionsOfCommonRotations) {
    // Each row gives a rotation and where it sends the three axes. Forward alone would leave roll
    // about it unchecked.
    struct Case {
        Quat q;
        Vec3 forward, right, up;
    } cases[] = {
        {Quat::identity(), {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {Quat::euler(0, 90, 0), {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right
        {Quat::euler(90, 0, 0), {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitch +90 looks down
        {Quat::euler(-90, 0, 0), {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  // pitch -90 looks up
        {Quat::angleAxis(180, {0, 1, 0}), {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (auto& c : cases) {
        expectNear(c.q * Vec3::forward(), c.forward);
        expectNear(c.q * Vec3::right(), c.right);
        expectNear(c.q * Vec3::up(), c.up);
    }
}

TEST(Rotation, EulerAnglesRoundTripAndLookRotationAndSlerp) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{80, 200, 0}, Vec3{300, 45, 350}}) {
        Vec3 back = Quat::euler(e).eulerAngles();
        // Compares rotations, not angles, because different triples can mean the same turn: 300
        // and -60 degrees, for instance.
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f);
    }
    Vec3 dir = Vec3{1, 1, 1}.normalized();
    expectNear(Quat::lookRotation(dir) * Vec3::forward(), dir);
    // Matching forward leaves roll free; a right vector perpendicular to world up shows there is
    // none.
    EXPECT_NEAR(dot(Quat::lookRotation(dir) * Vec3::right(), Vec3::up()), 0.0f, 1e-5f);

    Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(Quat::angle(Quat::slerp(a, b, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_EQ(Quat::slerp(a, b, 2.0f), Quat::slerp(a, b, 1.0f)) << "t is clamped";
}

TEST(Transform, ChildFollowsParentAndWorldSettersInvert) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store, test::strictWorld());
    auto& p = w.createObject("p");
    auto& c = w.createObject("c", &p);
    c.setLocalPosition({0, 0, 2});
    p.setPosition({1, 0, 0});
    p.rotate(Vec3::up(), 90);
    // The parent's 90 degree yaw turns the local offset (0,0,2) into (2,0,0), and adding its
    // position (1,0,0) gives (3,0,0).
    expectNear(c.position(), {3, 0, 0});
    expectNear(c.forward(), {1, 0, 0});

    // The parent is still moved and turned, so the world setters have to undo its pose to find the
    // local values.
    c.setPosition({0, 5, 0});
    c.setRotation(Quat::identity());
    expectNear(c.position(), {0, 5, 0});
    expectNear(c.forward(), {0, 0, 1});

    c.setParent(nullptr);  // keeps the world pose
    expectNear(c.position(), {0, 5, 0});
    c.lookAt({0, 5, -10});
    expectNear(c.forward(), {0, 0, -1});
}

// World poses along chains of every depth (the player's camera sits several levels down) must
// be the very bits of composing each level on its parent, root first: replays and the state hash
// depend on them.
TEST(Transform, DeepChainsGiveTheBitsOfComposingLevelByLevel) {
    for (int depth : {1, 2, 5, 31, 32, 33, 70}) {
        SCOPED_TRACE(depth);
        SceneRegistry scenes;
        auto store = Store::inMemory();
        World w(scenes, *store, test::strictWorld());
        // Seeding with the depth gives each chain the same poses on every run, so a failure can be
        // repeated.
        Random r{static_cast<uint64_t>(depth)};
        // Non-owning pointers: the test relies on objects keeping their address while more are
        // created.
        std::vector<GameObject*> chain;
        for (int i = 0; i < depth; ++i) {
            auto& o = w.createObject("o", chain.empty() ? nullptr : chain.back());
            o.setLocalPosition({r.range(-2.f, 2.f), r.range(-2.f, 2.f), r.range(-2.f, 2.f)});
            o.setLocalRotation(Quat::euler(
                {r.range(-180.f, 180.f), r.range(-180.f, 180.f), r.range(-180.f, 180.f)}));
            chain.push_back(&o);
        }
        Vec3 p = chain[0]->localPosition();
        Quat q = chain[0]->localRotation();
        for (int i = 0; i < depth; ++i) {
            if (i > 0) {
                // Position comes first because it needs the parent's q; updating q earlier would
                // turn the offset by the child's own rotation.
                p = p + q * chain[i]->localPosition();
                // Normalizing at each level is part of the expected result, as doing it once at
                // the end would round differently.
                q = (q * chain[i]->localRotation()).normalized();
            }
            const Vec3 got = chain[i]->position();
            ASSERT_TRUE(got.x == p.x && got.y == p.y && got.z == p.z) << "level " << i;
            ASSERT_EQ(chain[i]->rotation(), q) << "level " << i;
            const Vec3 local{0.5f, -1, 2};
            const Vec3 out = chain[i]->transformPoint(local), want = p + q * local;
            ASSERT_TRUE(out.x == want.x && out.y == want.y && out.z == want.z) << "level " << i;
            // Compared with the formula rather than with local, since rounding keeps the round
            // trip from being exact.
            const Vec3 back = chain[i]->inverseTransformPoint(want),
                       wantBack = q.inverse() * (want - p);
            ASSERT_TRUE(back.x == wantBack.x && back.y == wantBack.y && back.z == wantBack.z);
        }
        chain.back()->setPosition({1, 2, 3});
        // The tolerance is looser because rounding builds up over as many as 69 ancestors.
        expectNear(chain.back()->position(), {1, 2, 3}, 1e-2f);
    }
}

TEST(Random, RangeIncludesBothEndsAndSeedsRepeat) {
    EXPECT_EQ(Random::mapUnit(0, -2.5f, 7.0f), -2.5f);
    EXPECT_EQ(Random::mapUnit(Random::kUnitMax, -2.5f, 7.0f), 7.0f);
    // In floats, low + (high - low) can miss high, so the top end needs an exact check.
    EXPECT_EQ(Random::mapUnit(Random::kUnitMax, 0.1f, 0.3f), 0.3f);

    Random a(42), b(42);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float x = a.range(1.0f, 3.0f);
        // Both generators must draw once per pass to stay in step.
        ASSERT_EQ(x, b.range(1.0f, 3.0f));
        ASSERT_GE(x, 1.0f);
        ASSERT_LE(x, 3.0f);
        sum += x;
    }
    // The mean's standard error is about 0.577 / sqrt(20000) = 0.004, so 0.03 leaves a wide
    // margin.
    EXPECT_NEAR(sum / 20000, 2.0, 0.03);
    EXPECT_EQ(Random(5).range(4, 4), 4.0f);
}

// The ints of a seed are part of the determinism contract: these values must come out with
// every compiler and standard library.
TEST(Random, RangeIntGivesTheSameIntsEverywhereAndStaysInRange) {
    Random r(42);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.rangeInt(0, 10));
    for (int i = 0; i < 4; ++i) got.push_back(r.rangeInt(-1000, 1000));
    // This span is 4294967295, which overflows int if subtracted as int.
    for (int i = 0; i < 3; ++i) got.push_back(r.rangeInt(INT_MIN, INT_MAX));
    // Values depend on all earlier draws, so adding or reordering calls above changes what
    // follows.
    EXPECT_EQ(got, (std::vector<int>{3, 7, 9, 1, 7, 7, 197, 193, -688, -109, -1477492271,
                                     -1718094635, -1898016439}));

    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) {
        int v = r.rangeInt(-1, 2);
        // The upper bound is exclusive, leaving -1, 0 and 1; the asserts also keep the index v + 1
        // within counts.
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        ++counts[v + 1];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
    EXPECT_EQ(r.rangeInt(7, 7), 7);
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(r.rangeInt(7, 3), 7);
}

}  // namespace
