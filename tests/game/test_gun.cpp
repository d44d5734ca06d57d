// The rifle controller on a fixture rig: fire cadence, shots and hits on real physics, the
// suppressor, the aim table and its statics, the magazine cycle and the reload button.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/DataHandler.h"
#include "platform/input/Input.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "player/MobileInputs.h"
#include "test_weapon_rig.h"

using namespace horde;

namespace {

// Drives rifles through the public controls a player's input would set, steps a simulated world
// and reads back magazine, animation, sound, cameras and effects. The fire and aim flags stay set
// until a test clears them, so a single shot means set, step, clear. The sight and suppressor
// choices live in statics of DataHandler, which the tests write before the rifle is built and
// shown. Timing is checked either by counting frames or by subtracting clock readings from
// stepUntil. Tests that loop over cases run the fixture's set-up again for each one and then take
// a new rifle reference.
class GunTest : public test::WeaponWorld {
protected:
    Gun& rifle(int maxAmmo = 30) {
        Gun& g = weapon<Gun>("m416", maxAmmo);
        show(g);
        return g;
    }
    // Frames (1-based) in which the magazine counter went down while fire was held.
    std::vector<int> shotFrames(Gun& g, int frames, double frameSeconds) {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f) {
            // The counter is compared across a single step, so a frame that fires two shots is
            // still listed once. Frame 1 is also judged against maxAmmo, which catches its shot
            // even if the counter did not yet show a full magazine before that step.
            int before = g.ammo();
            world->step(frameSeconds);
            if (g.ammo() < before || (f == 1 && g.ammo() < g.maxAmmo)) out.push_back(f);
        }
        return out;
    }
};

TEST_F(GunTest, HeldFireShootsFirstFrameThenOncePerIntervalOrEveryFrameWhenSlower) {
    struct Case {
        double frameSeconds;
        int frames;
        std::vector<int> expected;
    };
    // At 15 shots a second the interval is 1/15 s. Frames of 1/60 s give shots in 1, 5, 9, 13 and
    // 17, the next being due in 21, past the 20 frames run; frames of 1/30 s give every second
    // frame. The magazine of 100 keeps reloads out of the pattern.
    for (const Case& c : {Case{1.0 / 60, 20, {1, 5, 9, 13, 17}},  // 1/15 s = exactly 4 frames
                          Case{0.1, 5, {1, 2, 3, 4, 5}},          // below fireRate: every frame
                          Case{1.0 / 30, 8, {1, 3, 5, 7}}}) {
        SCOPED_TRACE(c.frameSeconds);
        // GoogleTest calls SetUp once per test, so each case calls it again to start at frame 1
        // with a new rig.
        SetUp();
        Gun& g = rifle(100);
        g.fireAxis = true;
        EXPECT_EQ(shotFrames(g, c.frames, c.frameSeconds), c.expected);
    }
}

TEST_F(GunTest, ReleasingAndPressingAgainWithinTheIntervalDoesNotFireEarlier) {
    Gun& g = rifle(100);
    g.fireAxis = true;
    world->step();  // shot 1 in frame 1
    // One released frame must not reset the cadence: the next shot stays due 4 frames after the
    // first, whenever fire is pressed again.
    g.fireAxis = false;
    world->step();
    g.fireAxis = true;
    world->step();
    world->step();
    EXPECT_EQ(g.ammo(), 99);  // frames 3 and 4 are within 1/15 s of frame 1
    world->step();
    EXPECT_EQ(g.ammo(), 98);  // frame 5
}

// Frames of 0.1 s at 15 shots a second: the shot interval is shorter than a frame, so some
// frames fire two. Fire taken up again after a pause starts at once and does not catch up.
TEST_F(GunTest, FramesLongerThanTheIntervalFireSeveralAndAPauseIsNotCaughtUp) {
    Gun& g = rifle(100);
    g.fireAxis = true;
    world->step();
    g.fireAxis = false;
    world->runFor(1);
    g.fireAxis = true;
    // Counting from the resumed shot at time 0, shots are due at 0.067, 0.133, 0.2 and 0.267 s.
    // The frame at 0.1 s takes one (97), the frame at 0.2 s takes two (95) and the frame at 0.3 s
    // takes one (94). Catching up the one-second pause would have cost about 15 cartridges more in
    // the first frame.
    std::vector<int> ammo;
    for (int f = 0; f < 4; ++f) {
        world->step(0.1);
        ammo.push_back(g.ammo());
    }
    // 98: the first shot after the pause; then shots 1/15 s apart: 1, 2, 1, ...
    EXPECT_EQ(ammo, (std::vector<int>{98, 97, 95, 94}));
}

TEST_F(GunTest, AMissSpendsACartridgeWithAnimationSoundAndFlash) {
    Gun& g = rifle(30);
    g.fireAxis = true;
    world->step();
    g.fireAxis = false;
    EXPECT_EQ(g.ammo(), 29);
    EXPECT_EQ(g.anim->currentState(0), "Fire");
    EXPECT_EQ(g.mainAudioSource->clip, shootSound);
    EXPECT_TRUE(g.mainAudioSource->isPlaying());
    EXPECT_TRUE(g.muzzleFlash->isPlaying());
    EXPECT_EQ(count("ImpactEffect") + count("BloodEffect"), 0);
}

TEST_F(GunTest, AHitDamagesTheZombiePushesItAndLeavesBloodForThreeTenthsOfASecond) {
    Enemy& z = zombie("Zombie", {0, 1.5f, 10});
    Gun& g = rifle();
    g.damage = 20;
    g.impectForce = 300;
    g.fireAxis = true;
    world->step();
    g.fireAxis = false;
    // One hit takes exactly the damage of 20, so the zombie had 50 before it.
    EXPECT_FLOAT_EQ(z.health, 30);
    EXPECT_EQ(count("BloodEffect"), 1);
    EXPECT_EQ(count("ImpactEffect"), 0);
    GameObject* blood = world->find("BloodEffect");
    ASSERT_NE(blood, nullptr);
    EXPECT_NEAR(blood->position().z, 9.6f, 0.05f);  // the capsule's front
    EXPECT_NEAR(blood->forward().z, -1, 1e-3);      // facing back along the normal
    // The two runs bracket the effect's life of 0.3 s: at 0.25 s it must still exist, at 0.35 s it
    // must be gone.
    world->runFor(0.25);
    EXPECT_GT(need(z.getComponent<RigidBody>()).velocity().z, 0.5f);  // pushed away
    EXPECT_EQ(count("BloodEffect"), 1);
    world->runFor(0.1);
    EXPECT_EQ(count("BloodEffect"), 0);
}

TEST_F(GunTest, AHitOnScenerySpendsNoHealthAndLeavesThePlainEffect) {
    wall("Wall", {0, 1.5f, 20}, {10, 10, 1});
    // A loose body behind the wall and 3 to the side has to stay at rest when the shot hits the
    // wall.
    RigidBody& box = crate("Crate", {3, 1.5f, 50});  // off the line of fire
    Gun& g = rifle();
    g.fireAxis = true;
    world->step();
    EXPECT_EQ(count("ImpactEffect"), 1);
    EXPECT_EQ(count("BloodEffect"), 0);
    EXPECT_EQ(box.velocity(), Vec3{});
}

// A weapon given the effects' looks plays the one for what it hit once in the particles
// service, at the hit point facing back along the normal, and makes no object; it is gone 0.3 s
// later, as the copy of the template was.
TEST_F(GunTest, GivenTheLooksAHitPlaysItsEffectOnceWithNoObject) {
    struct Case {
        const char* target;
        bool zombie;
        // The zombie stands at 10 and its capsule front is 0.4 nearer; the wall is centred on 20
        // and 1 thick, so its face is at 19.5.
        float frontZ;  // where the shot meets the target
    } cases[] = {{"a zombie", true, 9.6f}, {"a wall", false, 19.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        SetUp();
        if (c.zombie)
            zombie("Zombie", {0, 1.5f, 10});
        else
            wall("Wall", {0, 1.5f, 20}, {10, 10, 1});
        Gun& g = rifle();
        auto impact = std::make_shared<EffectLook>(), blood = std::make_shared<EffectLook>();
        impact->look = "sparks";
        blood->look = "blood";
        g.impectLook = impact;
        g.bloodImpectLook = blood;
        // Counted after the target and the rifle exist, so any difference after the step comes
        // from the shot itself.
        const size_t objects = world->objectCount();
        g.fireAxis = true;
        world->step();
        g.fireAxis = false;
        EXPECT_EQ(world->objectCount(), objects);
        EXPECT_EQ(count("ImpactEffect") + count("BloodEffect"), 0);
        const auto& shots = world->service<Particles>().oneShots();
        ASSERT_EQ(shots.size(), 1u);
        // This compares pointers, so the effect has to carry the very look given to the weapon and
        // not an equal copy.
        EXPECT_EQ(shots[0].look, c.zombie ? blood : impact);
        EXPECT_NEAR(shots[0].position.z, c.frontZ, 0.05f);
        EXPECT_NEAR((shots[0].rotation * Vec3::forward()).z, -1, 1e-3);
        world->runFor(0.25);
        EXPECT_EQ(world->service<Particles>().oneShots().size(), 1u);
        world->runFor(0.1);
        EXPECT_TRUE(world->service<Particles>().oneShots().empty());
    }
}

TEST_F(GunTest, TheMenuSuppressorMutesTheShotAndDropsTheFlash) {
    for (int sup : {0, 1}) {
        SCOPED_TRACE(sup);
        SetUp();
        // Set before the rifle is built and shown, so that its first step already has the choice.
        DataHandler::supressorInt = sup;
        Gun& g = rifle();
        g.fireAxis = true;
        world->step();
        // Two members differ only in case: Supresser is the flag, supresser the object on the
        // rifle that is switched on with it.
        EXPECT_EQ(g.Supresser, sup == 1);
        EXPECT_EQ(g.supresser->activeSelf(), sup == 1);
        EXPECT_EQ(g.mainAudioSource->clip, sup ? supressedSound : shootSound);
        EXPECT_EQ(g.muzzleFlash->isPlaying(), sup == 0);
    }
}

TEST_F(GunTest, AimTableBySightWithOverlaysAndStaticsOneFrameBehind) {
    struct Case {
        int scopeInt;
        const char* boolName;
        float viewAimed, gunAimed;
        int sensitivity;
        const char* fireState;
    };
    // Sights 1 and 2 leave the world camera at 55 and narrow just the gun camera from 40 to 23.
    // Sight 3 narrows both, to 40 and 10, and publishes sensitivity 2 instead of 1.
    for (const Case& c : {Case{1, "Aim", 55, 23, 1, "Aim Fire"},
                          Case{2, "Aim Scope 2", 55, 23, 1, "Aim Fire Scope 2"},
                          Case{3, "Aim Scope 1", 40, 10, 2, "Aim Fire Scope 1"}}) {
        SCOPED_TRACE(c.scopeInt);
        SetUp();
        DataHandler::scopeInt = c.scopeInt;
        Gun& g = rifle();
        // The outer part belongs to the fitted sight and shows before any aiming, while the inner
        // overlay shows only during aim. The iron sight has no overlay, so its reference stays
        // empty and the checks below skip it.
        Ref<GameObject> outer = c.scopeInt == 1   ? g.ironSoghtOuter
                                : c.scopeInt == 2 ? g.redDotOuter
                                                  : g.threeXScopeOuter;
        Ref<GameObject> overlay = c.scopeInt == 2   ? g.redDotInner
                                  : c.scopeInt == 3 ? g.threeXScopeInner
                                                    : Ref<GameObject>();
        world->step();
        EXPECT_TRUE(outer->activeSelf());
        EXPECT_FLOAT_EQ(fpsCam->fieldOfView, 55);
        EXPECT_FLOAT_EQ(gunCam->fieldOfView, 40);
        EXPECT_TRUE(crossHair->activeSelf());

        g.aimAxis = true;
        world->step();
        EXPECT_TRUE(g.aiming());
        EXPECT_TRUE(g.anim->getBool(c.boolName));
        EXPECT_FLOAT_EQ(fpsCam->fieldOfView, c.viewAimed);
        EXPECT_FLOAT_EQ(gunCam->fieldOfView, c.gunAimed);
        EXPECT_FALSE(crossHair->activeSelf());
        if (overlay) {
            EXPECT_TRUE(overlay->activeSelf());
        }
        EXPECT_EQ(Gun::isAimingInt, 0);  // published before this frame's aim handling
        EXPECT_EQ(Gun::scopeSensivityInt, 0);
        // Aim began in the previous frame, and this step publishes it. Code reading the statics
        // therefore sees both the start and the end of aiming one frame late.
        world->step();
        EXPECT_EQ(Gun::isAimingInt, 1);
        EXPECT_EQ(Gun::scopeSensivityInt, c.sensitivity);

        g.fireAxis = true;
        world->step();
        g.fireAxis = false;
        EXPECT_EQ(g.anim->currentState(0), c.fireState);

        // 70 is neither the resting nor an aimed value, so finding 55 after the step shows the
        // rifle writes the field of view itself.
        fpsCam->fieldOfView = 70;  // any other change is undone every frame
        g.aimAxis = false;
        world->step();
        EXPECT_FLOAT_EQ(fpsCam->fieldOfView, 55);
        EXPECT_FLOAT_EQ(gunCam->fieldOfView, 40);
        EXPECT_TRUE(crossHair->activeSelf());
        if (overlay) {
            EXPECT_FALSE(overlay->activeSelf());
        }
        EXPECT_EQ(Gun::isAimingInt, 1);
        world->step();
        EXPECT_EQ(Gun::isAimingInt, 0);
        EXPECT_EQ(Gun::scopeSensivityInt, 0);
    }
}

TEST_F(GunTest, NoSightFittedMeansNoAimAndPuttingTheRifleAwayClearsTheStatics) {
    // No sight has number 7, so the aim flag stays set for two frames without effect.
    DataHandler::scopeInt = 7;
    Gun& bare = weapon<Gun>("agram", 30);
    show(bare);
    bare.aimAxis = true;
    world->run(2);
    EXPECT_FALSE(bare.aiming());
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 40);

    DataHandler::scopeInt = 3;
    Gun& g = weapon<Gun>("akm", 30);
    // The statics are shared by all rifles, so the first one is put away before the second raises
    // them.
    bare.gameObject().setActive(false);
    show(g);
    g.aimAxis = true;
    world->run(2);
    ASSERT_EQ(Gun::isAimingInt, 1);
    ASSERT_EQ(Gun::scopeSensivityInt, 2);
    Pistel& p = weapon<Pistel>("pistel1", 12);
    // The rifle goes away with aimAxis still true, so no release of the aim clears the statics;
    // they must still be 0 once the pistol is in hand.
    g.gameObject().setActive(false);
    show(p);
    world->run(3);
    EXPECT_TRUE(MobileInputs::handgunSelected);
    EXPECT_FALSE(MobileInputs::assultSelected);
    EXPECT_EQ(Gun::isAimingInt, 0);  // the pistol in hand walks and looks at full pace
    EXPECT_EQ(Gun::scopeSensivityInt, 0);
}

TEST_F(GunTest, AnEmptyMagazineRefillsThreePointSevenSecondsLaterWithFireAndAimBlocked) {
    Gun& g = rifle(3);
    g.aimAxis = true;
    g.fireAxis = true;
    world->step();
    ASSERT_TRUE(g.aiming());
    double dry = stepUntil([&] { return g.ammo() == 0; });
    ASSERT_GT(dry, 0);
    // The empty second: aim view frozen, nothing fires.
    world->runFor(0.9);
    EXPECT_EQ(g.ammo(), 0);
    EXPECT_TRUE(g.aiming());
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 23);
    // From the last shot the cycle is 1.0 s empty and then 2.7 s of reload, 3.7 s in all. The
    // tolerance of 2.5 frames absorbs rounding to whole frames.
    double reloadAt = stepUntil([&] { return g.reloading(); });
    EXPECT_NEAR(reloadAt - dry, 1.0, 2.5 / 60);
    EXPECT_EQ(g.anim->currentState(0), "Reload Out Of Ammo");
    EXPECT_EQ(g.mainAudioSource->clip, reloadSound);
    world->step();
    EXPECT_EQ(g.ammo(), 1);  // shown during the reload; fire stays blocked
    EXPECT_FALSE(g.aiming());
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 40);
    world->runFor(2.0);
    EXPECT_EQ(g.ammo(), 1);
    // Fire is released before the refill; if still held, it would start spending the new magazine
    // at once.
    g.fireAxis = false;
    double full = stepUntil([&] { return g.ammo() == 3; });
    EXPECT_NEAR(full - dry, 3.7, 2.5 / 60);
    world->runFor(1.5);  // no late write of 1 after the refill
    EXPECT_EQ(g.ammo(), 3);
    EXPECT_TRUE(g.aiming());  // aimAxis was never cleared: the aimed view returns
    EXPECT_FLOAT_EQ(gunCam->fieldOfView, 23);
}

TEST_F(GunTest, AReloadPressInTheEmptySecondStartsAtOnceAndTheRefillComesLast) {
    Gun& g = rifle(2);
    g.fireAxis = true;
    double dry = stepUntil([&] { return g.ammo() == 0; });
    g.fireAxis = false;
    world->runFor(0.3);
    // The press comes 0.3 s into the empty second and replaces the rest of the wait, so the refill
    // is due 3.0 s after the last shot instead of 3.7 s.
    g.Reload();
    EXPECT_TRUE(g.reloading());
    double full = stepUntil([&] { return g.ammo() == 2; });
    EXPECT_NEAR(full - dry, 0.3 + 2.7, 2.5 / 60);
    // Runs past the 3.7 s mark of the unpressed cycle, so a leftover step of it that changed the
    // counter would show.
    world->runFor(2);
    EXPECT_EQ(g.ammo(), 2);
}

TEST_F(GunTest, ReloadOnRequestIgnoresASecondPressAndInspectChangesNothingElse) {
    Gun& g = rifle(30);
    g.fireAxis = true;
    // Five frames at 1/60 s fire in frames 1 and 5, which leaves 28 of 30.
    world->run(5);
    g.fireAxis = false;
    ASSERT_EQ(g.ammo(), 28);
    g.Reload();
    uint64_t serial = g.anim->stateSerial(0);
    world->runFor(1);
    // This press comes 1 s into the reload. If it restarted the timer, the refill would land near
    // 3.8 s on the clock and not at the expected 2.78 s.
    g.Reload();
    EXPECT_EQ(g.anim->stateSerial(0), serial);  // not restarted
    // Inspecting replaces the animation state but leaves the reload running, so the refill time
    // below is unchanged.
    g.Spectate();
    EXPECT_TRUE(g.reloading());
    world->step();
    EXPECT_EQ(g.anim->currentState(0), "Inspect");
    double full = stepUntil([&] { return g.ammo() == 30; });
    EXPECT_NEAR(full, 5.0 / 60 + 2.7, 2.5 / 60);
    EXPECT_FALSE(g.reloading());
}

TEST_F(GunTest, TheGButtonPlaysTheAimSoundOnlyWhenNoReloadRuns) {
    Gun& g = rifle(30);
    world->step();
    auto& input = world->service<Input>();
    input.pushButton("G", true);
    world->step();
    EXPECT_EQ(g.mainAudioSource->clip, aimSound);
    EXPECT_FALSE(g.aiming());
    // The button is let go before the reload so that the push below counts as a new press, this
    // time with a reload running.
    input.pushButton("G", false);
    g.Reload();
    world->step();
    input.pushButton("G", true);
    world->step();
    EXPECT_EQ(g.mainAudioSource->clip, reloadSound);
}

}  // namespace
