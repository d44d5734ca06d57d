// The rocket launcher: missiles from the launch point, the loaded rocket hidden and shown, the
// one-round magazine cycle, the fixed iron sight.
#include <gtest/gtest.h>

#include "base/DataHandler.h"
#include "test_weapon_rig.h"
#include "weapons/HomingMissle.h"

using namespace horde;

namespace {

// Wires a launcher with its launch point, loaded-rocket model and missile template; the tests then
// set its axes or call Reload, step the world, and read the outcome from the number of Missile
// objects, the model's renderer and the animator state.
class RocketTest : public horde::test::WeaponWorld {
protected:
    Rocket& launcher(int maxAmmo) {
        Rocket& r = weapon<Rocket>("rocket", maxAmmo);
        GameObject& point = world->createObject("LaunchPoint", &r.gameObject());
        // The offset and the 10 degree yaw set this point apart from the launcher's own pose, so a
        // missile spawned at the weapon itself would fail the position and angle checks.
        point.setLocalPosition({0.3f, -0.2f, 1});
        point.setLocalRotation(Quat::euler(0, 10, 0));
        r.transform = point;
        GameObject& model = world->createObject("RocketModel", &r.gameObject());
        model.addComponent<MeshRenderer>();
        r.meshRenderer = model;
        r.HomingMissile = Template("Missile", [](World& w) -> GameObject& {
            GameObject& o = w.createObject("Missile");
            // A plain body without homing behaviour is enough, since the tests only count missiles
            // and compare the spawn pose; gravity is off so that it does not pull the missile
            // down.
            o.addComponent<RigidBody>().setUseGravity(false);
            return o;
        });
        r.gameObject().setPosition({0, 1.5f, 0});
        show(r);
        return r;
    }
    bool rocketShown(Rocket& r) {
        // Looks at the renderer's enabled flag, because the model object can stay active while its
        // rocket is hidden.
        return need(r.meshRenderer->getComponent<MeshRenderer>()).enabled();
    }
};

TEST_F(RocketTest, OneRoundLaunchesFromThePointHidesTheRocketAndReloadsInThreePointSeven) {
    Rocket& r = launcher(1);
    world->step();
    ASSERT_TRUE(rocketShown(r));
    r.fireAxis = true;
    world->step();
    double shot = world->time().time();
    EXPECT_EQ(count("Missile"), 1);
    GameObject& m = need(world->find("Missile"));
    EXPECT_NEAR(distance(m.position(), r.transform->position()), 0, 1e-4);
    EXPECT_NEAR(Quat::angle(m.rotation(), r.transform->rotation()), 0, 0.1);
    EXPECT_FALSE(rocketShown(r));
    EXPECT_EQ(r.anim->currentState(0), "Fire");
    EXPECT_EQ(r.mainAudioSource->clip, shootSound);
    EXPECT_TRUE(r.muzzleFlash->isPlaying());

    double reload = stepUntil([&] { return r.reloading(); });
    // The only round is spent, so the reload starts without a call to Reload, after a one second
    // wait.
    EXPECT_NEAR(reload - shot, 1.0 + 1.0 / 60, 1.5 / 60);
    EXPECT_TRUE(rocketShown(r));
    EXPECT_EQ(r.anim->currentState(0), "Reload");
    EXPECT_EQ(count("Missile"), 1);  // fire held, but blocked by the reload
    double second = stepUntil([&] { return count("Missile") == 2; });
    // Fire is still held, so the second missile marks the end of the reload: 1.0 s of waiting plus
    // 2.7 s of reloading is 3.7 s.
    EXPECT_NEAR(second - shot, 3.7 + 1.0 / 60, 2.5 / 60);
}

TEST_F(RocketTest, AReloadWithAFullMagazineShowsTheRocketAndBlocksFire) {
    DataHandler::scopeInt = 3;  // the menu's choice changes nothing here
    DataHandler::supressorInt = 1;
    Rocket& r = launcher(3);
    r.fireRate = 5;
    r.fireAxis = true;
    world->step();
    r.fireAxis = false;
    EXPECT_FALSE(rocketShown(r));
    // Called with two of three rounds left and checked before any step, so the rocket must
    // reappear within the call itself.
    r.Reload();
    EXPECT_TRUE(rocketShown(r));
    EXPECT_EQ(r.anim->currentState(0), "Reload");
    r.fireAxis = true;
    // Stops just short of the 2.7 s reload, so the magazine must still read 2.
    world->runFor(2.6);
    EXPECT_EQ(count("Missile"), 1);
    EXPECT_EQ(r.ammo(), 2);
    double refill = stepUntil([&] { return r.ammo() == 3; });
    EXPECT_GT(refill, 0);
    EXPECT_EQ(count("Missile"), 1);
    world->runFor(0.5);  // held fire at 5 per second: up to three missiles in 0.5 s
    // The count includes the first missile, so two new ones are enough.
    EXPECT_GE(count("Missile"), 3);
    EXPECT_FALSE(rocketShown(r));
}

TEST_F(RocketTest, TheAimButtonWorksOnlyWithTheIronSightOfTheObject) {
    Rocket& bare = launcher(1);
    bare.aimAxis = true;
    world->run(2);
    EXPECT_FALSE(bare.aiming());
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 40);
    EXPECT_TRUE(crossHair->activeSelf());
    EXPECT_EQ(Rocket::isAimingInt, 0);

    // aimAxis is still held, so the sight flag is the only change and must take effect after
    // set-up.
    bare.ironSight = true;
    world->run(2);
    EXPECT_TRUE(bare.aiming());
    EXPECT_TRUE(bare.anim->getBool("Aim"));
    EXPECT_FLOAT_EQ(fpsCam->fieldOfView, 55);
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 23);
    EXPECT_FALSE(crossHair->activeSelf());
    EXPECT_EQ(Rocket::isAimingInt, 1);
    EXPECT_EQ(Gun::isAimingInt, 0);
    bare.fireAxis = true;
    world->step();
    EXPECT_EQ(bare.anim->currentState(0), "Aim Fire");
}

}  // namespace
