// Transforms, rotations and the seeded generator.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, DirectionsOfCommonRotations) {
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
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.05f);
    }
    Vec3 dir = Vec3{1, 1, 1}.normalized();
    expectNear(Quat::lookRotation(dir) * Vec3::forward(), dir);
    EXPECT_NEAR(dot(Quat::lookRotation(dir) * Vec3::right(), Vec3::up()), 0.0f, 1e-5f);

    Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(Quat::angle(Quat::slerp(a, b, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_EQ(Quat::slerp(a, b, 2.0f), Quat::slerp(a, b, 1.0f)) << "t is clamped";
}

TEST(Transform, ChildFollowsParentAndWorldSettersInvert) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store);
    auto& p = w.createObject("p");
    auto& c = w.createObject("c", &p);
    c.setLocalPosition({0, 0, 2});
    p.setPosition({1, 0, 0});
    p.rotate(Vec3::up(), 90);
    expectNear(c.position(), {3, 0, 0});
    expectNear(c.forward(), {1, 0, 0});

    c.setPosition({0, 5, 0});
    c.setRotation(Quat::identity());
    expectNear(c.position(), {0, 5, 0});
    expectNear(c.forward(), {0, 0, 1});

    c.setParent(nullptr);  // keeps the world pose
    expectNear(c.position(), {0, 5, 0});
    c.lookAt({0, 5, -10});
    expectNear(c.forward(), {0, 0, -1});
}

TEST(Random, RangeIncludesBothEndsAndSeedsRepeat) {
    EXPECT_EQ(Random::mapUnit(0, -2.5f, 7.0f), -2.5f);
    EXPECT_EQ(Random::mapUnit(Random::kUnitMax, -2.5f, 7.0f), 7.0f);
    EXPECT_EQ(Random::mapUnit(Random::kUnitMax, 0.1f, 0.3f), 0.3f);

    Random a(42), b(42);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float x = a.range(1.0f, 3.0f);
        ASSERT_EQ(x, b.range(1.0f, 3.0f));
        ASSERT_GE(x, 1.0f);
        ASSERT_LE(x, 3.0f);
        sum += x;
    }
    EXPECT_NEAR(sum / 20000, 2.0, 0.03);
    EXPECT_EQ(Random(5).range(4, 4), 4.0f);
}

}  // namespace
