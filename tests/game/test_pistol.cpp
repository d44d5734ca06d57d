// The pistol controller through the touch controls: taps, the locked slide, the short empty
// wait, the fixed sights and the guards of the handgun fire button.
#include <gtest/gtest.h>

#include "base/DataHandler.h"
#include "player/MobileInputs.h"
#include "test_weapon_rig.h"

using namespace horde;

namespace {

class PistolTest : public test::WeaponWorld {
protected:
    Ref<MobileInputs> controls;
    Pistel& pistol(int maxAmmo) {
        controls = rig->addComponent<MobileInputs>();
        // Buttons only: without the sliders and sticks the set-up and the per-frame forwarding
        // end at their first step.
        controls->slider.leaveEmpty();
        controls->moveJoystick.leaveEmpty();
        Pistel& p = weapon<Pistel>("pistel1", maxAmmo);
        p.ironSight = true;
        show(p);
        world->step();
        return p;
    }
    void tap() {
        world->guard("tap", [&] { controls->HandgunFire(); });
    }
};

TEST_F(PistolTest, TenTapsWithinOneSecondFireTenShotsWhateverTheFireRate) {
    Pistel& p = pistol(12);
    p.fireRate = 1;
    for (int i = 0; i < 10; ++i) {
        tap();
        world->runFor(0.09);
    }
    EXPECT_EQ(p.ammo(), 2);
    EXPECT_EQ(p.anim->currentState(0), "Fire");
    EXPECT_TRUE(p.muzzleFlash->isPlaying() || p.mainAudioSource->clip == shootSound);
}

TEST_F(PistolTest, RunningDryLocksTheSlideReloadsAfterATenthAndRefillsAtTwoPointEight) {
    Pistel& p = pistol(2);
    tap();
    tap();
    ASSERT_EQ(p.ammo(), 0);
    double t0 = world->time().time();
    world->step();  // the first empty step
    EXPECT_TRUE(p.anim->getBool("Out Of Ammo Slider"));
    EXPECT_FLOAT_EQ(p.anim->getLayerWeight(1), 1);
    world->step();
    EXPECT_EQ(p.anim->currentState(1), "Slide Locked");
    double reloadAt = stepUntil([&] { return p.isReloading; });
    EXPECT_NEAR(reloadAt - t0, 1.0 / 60 + 0.1, 1.5 / 60);
    EXPECT_EQ(p.anim->currentState(0), "Reload Out Of Ammo");
    world->step();
    EXPECT_EQ(p.ammo(), 1);
    tap();  // during the reload: nothing
    EXPECT_EQ(p.ammo(), 1);
    double slideOff = stepUntil([&] { return p.anim->getLayerWeight(1) == 0; });
    EXPECT_NEAR(slideOff - t0, 1.0 / 60 + 2.0, 3.5 / 60);  // the last SlideBack of the empty tenth
    EXPECT_FALSE(p.anim->getBool("Out Of Ammo Slider"));
    double full = stepUntil([&] { return p.ammo() == 2; });
    EXPECT_NEAR(full - t0, 1.0 / 60 + 2.8, 1.5 / 60);
    EXPECT_FALSE(p.isReloading);
}

// A tap every frame: twelve shots empty the magazine, and the taps in the tenth of a second
// before the reload starts fire nothing (the zombie in front counts the hits).
TEST_F(PistolTest, TapsBeforeTheReloadStartsFireNothingAndTheReloadRefills) {
    Enemy& z = zombie("Zombie", {0, 1.5f, 10}, 1000);
    Pistel& p = pistol(12);
    int taps = 0;
    while (!p.isReloading && taps < 60) {
        tap();
        ++taps;
        EXPECT_GE(p.ammo(), 0);
        world->step();
    }
    ASSERT_TRUE(p.isReloading);
    EXPECT_GE(taps, 17);  // five taps or more fell in the empty tenth
    EXPECT_FLOAT_EQ(z.health, 1000 - 12 * p.damage);
    EXPECT_GT(stepUntil([&] { return p.ammo() == 12 && !p.isReloading; }), 0);
}

TEST_F(PistolTest, AnAutoPistolIgnoresTheHandgunButtonAndTheFireButtonNeverReachesAPistol) {
    Pistel& p = pistol(12);
    p.auto_ = true;
    tap();
    EXPECT_EQ(p.ammo(), 12);
    p.auto_ = false;
    world->guard("fire", [&] { controls->FireDown(); });
    world->run(10);
    EXPECT_FALSE(p.fireAxis);
    EXPECT_EQ(p.ammo(), 12);
}

TEST_F(PistolTest, ThePistolKeepsItsOwnSightWhateverTheMenuChose) {
    DataHandler::scopeInt = 3;
    DataHandler::supressorInt = 1;
    Pistel& p = pistol(12);
    EXPECT_TRUE(p.ironSoghtOuter->activeSelf());
    EXPECT_FALSE(p.redDotOuter->activeSelf());
    EXPECT_FALSE(p.Supresser);
    EXPECT_FALSE(p.supresser->activeSelf());
    p.aimAxis = true;
    world->run(2);
    EXPECT_FLOAT_EQ(fpsCam->fieldOfView, 55);
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 23);
    EXPECT_EQ(Pistel::isAimingInt, 1);
    EXPECT_EQ(Pistel::scopeSensivityInt, 1);
    EXPECT_EQ(Gun::isAimingInt, 0);  // the rifle's statics are not the pistol's
    tap();
    EXPECT_EQ(p.mainAudioSource->clip, shootSound);
    EXPECT_EQ(p.anim->currentState(0), "Aim Fire");
}

}  // namespace
