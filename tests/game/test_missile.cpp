// The missile, the grenade and the explosion effect on real physics: flight and lifetime, the
// blast's damage, kills and pushes, the grenade's fuse, and the effect's removal.
#include <gtest/gtest.h>

#include "test_weapon_rig.h"
#include "weapons/Grenade.h"
#include "weapons/HomingMissle.h"

using namespace horde;

namespace {

class MissileTest : public horde::test::WeaponWorld {};

TEST_F(MissileTest, AMissileThatTouchesNothingVanishesAfterFourSecondsWithoutABlast) {
    Enemy& z = zombie("Zombie", {0, 40, 3});  // 37 m above the launch, out of the blast
    // A half turn about the y axis makes the missile fly towards negative z, which is why its z
    // must fall below -5.
    GameObject& m = world->instantiate(horde::test::missileTemplate(50, 100), {0, 1, 0},
                                       Quat::euler(0, 180, 0));
    Ref<GameObject> missile(m);
    world->runFor(1);
    EXPECT_LT(missile->position().z, -5);  // flies along its launch direction
    // Brings the flight to 3.9 s, just short of the limit; the next 0.15 s takes it to 4.05 s,
    // just past it.
    world->runFor(2.9);
    EXPECT_TRUE(missile);
    world->runFor(0.15);
    EXPECT_FALSE(missile);
    EXPECT_EQ(count("Explosion"), 0);
    EXPECT_FLOAT_EQ(z.health, 50);
}

TEST_F(MissileTest, ABlastDamagesEveryZombieWithinFiveMetresCountsKillsAndPushesWithFalloff) {
    wall("Wall", {0, 1, 7}, {20, 20, 2});  // front face at z = 6
    // The impact is near (0, 1, 5.7), so this zombie is about 3 m away. The next two are also
    // within 5 m, with C above the flight path.
    Enemy& a = zombie("ZombieA", {3, 1, 5.5f});
    Enemy& b = zombie("ZombieB", {-3, 1, 4.5f});
    Enemy& c = zombie("ZombieC", {0, 3.5f, 4}, 100);
    // About 5.8 m from the impact. With a capsule radius of 0.4 its nearest point is still some
    // 5.4 m away, so it stays unhurt although it stands close to the limit.
    Enemy& far = zombie("ZombieFar", {5.8f, 1, 5.4f});  // capsule entirely beyond 5 m of the impact
    RigidBody& nearCrate = crate("NearCrate", {-1.3f, 1, 5.4f});
    RigidBody& farCrate = crate("FarCrate", {0, 4.5f, 5.4f});
    RigidBody& outCrate = crate("OutCrate", {-9, 1, 5.4f});
    Ref<GameObject> missile(
        world->instantiate(horde::test::missileTemplate(200, 60), {0, 1, 0}, Quat::identity()));
    double boom = stepUntil([&] { return count("Explosion") == 1; }, 2);
    ASSERT_GT(boom, 0);
    EXPECT_FALSE(missile);  // removed at the end of the blast frame
    GameObject& fx = need(world->find("Explosion"));
    EXPECT_NEAR(fx.position().z, 5.7f, 0.4f);
    float farDistance = distance(fx.position(), far.gameObject().position());
    EXPECT_GT(farDistance, 5 + 0.4f);  // its capsule (radius 0.4) ends just beyond the radius
    EXPECT_LT(farDistance, 6);

    // Damage is the same at any distance within the blast, and health may go below zero: 50 - 60 =
    // -10 for A and B, 100 - 60 = 40 for C. Only the first two count as kills.
    EXPECT_FLOAT_EQ(a.health, -10);
    EXPECT_FLOAT_EQ(b.health, -10);
    EXPECT_FLOAT_EQ(c.health, 40);
    EXPECT_FLOAT_EQ(far.health, 50);
    EXPECT_FLOAT_EQ(SceneController::temporaryKills, 2);
    EXPECT_FLOAT_EQ(SceneController::totalDamage, 20);

    // The push shows only once physics has stepped, so the velocities are read a little later.
    world->runFor(0.1);
    float nearSpeed = nearCrate.velocity().magnitude();
    float farSpeed = farCrate.velocity().magnitude();
    EXPECT_GT(nearSpeed, 0.01f);
    EXPECT_GT(farSpeed, 0.001f);
    // The near crate is about 1.3 m from the blast and the far one about 3.5 m, so falloff must
    // leave a clear difference. The crate 9 m away must not move at all.
    EXPECT_GT(nearSpeed, farSpeed * 1.5f);
    EXPECT_LT(nearCrate.velocity().x, 0);  // away from the centre
    EXPECT_EQ(outCrate.velocity(), Vec3{});
    EXPECT_EQ(count("Explosion"), 1);
}

TEST_F(MissileTest, AGrenadeWithTheDefaultFusePushesAfterThreeSecondsAndDamagesNothing) {
    RigidBody& box = crate("Crate", {2, 1, 0});
    Enemy& z = zombie("Zombie", {-2, 1, 0});
    GameObject& g = world->createObject("Grenade");
    g.setPosition({0, 1, 0});
    Ref<Grenade> grenade(g.addComponent<Grenade>());
    grenade->explosionEffect = horde::test::explosionTemplate();
    double boom = stepUntil([&] { return count("Explosion") == 1; }, 4);
    // Allows one and a half frames at 60 frames a second, 0.025 s, since the fuse can only be
    // noticed on a frame.
    EXPECT_NEAR(boom, 3.0, 1.5 / 60);
    EXPECT_EQ(box.velocity(), Vec3{});  // the push acts in the next physics step
    world->runFor(0.1);
    EXPECT_FALSE(grenade);
    EXPECT_GT(box.velocity().x, 0.01f);
    // The zombie stands on the negative x side and is pushed further that way, yet its health
    // stays at 50: a grenade moves bodies without hurting them.
    EXPECT_LT(need(z.getComponent<RigidBody>()).velocity().x, -0.01f);
    EXPECT_FLOAT_EQ(z.health, 50);
    EXPECT_FLOAT_EQ(SceneController::temporaryKills, 0);
}

TEST_F(MissileTest, AGrenadeWithoutAnEffectTriesAgainEveryFrameAndPushesNothing) {
    test::allowMisses({"Grenade.explosionEffect is an empty template"});
    RigidBody& box = crate("Crate", {2, 1, 0});
    GameObject& g = world->createObject("Grenade");
    Ref<Grenade> grenade(g.addComponent<Grenade>());
    // The fuse runs out halfway through the second that follows, so the grenade spends the rest of
    // it trying without an effect to create.
    grenade->delay = 0.5f;
    world->runFor(1);
    EXPECT_TRUE(grenade);
    EXPECT_FALSE(grenade->exploded());
    EXPECT_EQ(box.velocity(), Vec3{});
    // Once the effect is there the next attempt succeeds, without a new fuse.
    grenade->explosionEffect = horde::test::explosionTemplate();
    world->run(2);
    EXPECT_FALSE(grenade);
    EXPECT_EQ(count("Explosion"), 1);
    // The failed attempt is repeated frame after frame, but the message is listed once.
    EXPECT_EQ(test::missed(*world),
              std::vector<std::string>{"Grenade.explosionEffect is an empty template"});
}

TEST_F(MissileTest, AnExplosionEffectGoesTwoSecondsAfterItAppears) {
    world->step();
    Ref<GameObject> fx(world->instantiate(horde::test::explosionTemplate(), {}, Quat::identity()));
    // The lifetime is measured from the clock at creation, because the world has already run a
    // frame by then.
    double made = world->time().time();
    double gone = stepUntil([&] { return !fx; }, 3);
    EXPECT_NEAR(gone - made, 2.0, 1.5 / 60);
}

}  // namespace
