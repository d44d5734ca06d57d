// The shotgun controller: the spread through the middle fifth of the view, the pump sound, its
// reload state and its fixed sights.
#include <gtest/gtest.h>

#include <set>

#include "base/DataHandler.h"
#include "test_weapon_rig.h"

using namespace horde;

namespace {

class ShotgunTest : public test::WeaponWorld {
protected:
    // The sight is set before show(), so the weapon comes up with it already chosen.
    Shotgun& shotgun(int maxAmmo = 100) {
        Shotgun& s = weapon<Shotgun>("shotgun", maxAmmo);
        s.threeXScope = true;
        show(s);
        return s;
    }
};

TEST_F(ShotgunTest, EveryPelletLandsInTheMiddleFifthOfTheViewAimedOrNot) {
    wall("Wall", {0, 1.5f, 10}, {40, 40, 1});
    Shotgun& s = shotgun();
    for (bool aimed : {false, true}) {
        SCOPED_TRACE(aimed);
        s.aimAxis = aimed;
        world->runFor(0.5);  // earlier effects gone, the view settled
        s.fireAxis = true;
        std::set<std::pair<float, float>> seen;
        for (int i = 0; i < 30; ++i) {
            world->step(0.1);
            // An impact that lasts over several steps is met again each time, but the set keeps
            // equal points once. Viewport coordinates run from 0 to 1, so the middle fifth is 0.4
            // to 0.6, with a little room for rounding.
            for (GameObject* o : world->objects()) {
                if (o->name != "ImpactEffect" || o->destroyed()) continue;
                Vec3 v = fpsCam->worldToViewportPoint(o->position());
                EXPECT_GE(v.x, 0.4f - 1e-3f);
                EXPECT_LE(v.x, 0.6f + 1e-3f);
                EXPECT_GE(v.y, 0.4f - 1e-3f);
                EXPECT_LE(v.y, 0.6f + 1e-3f);
                seen.insert({v.x, v.y});
            }
        }
        s.fireAxis = false;
        EXPECT_GT(seen.size(), 20u);  // different points, not one
        EXPECT_FLOAT_EQ(fpsCam->fieldOfView, aimed ? 40 : 55);
    }
}

TEST_F(ShotgunTest, ThePumpSoundFollowsAfterThreeTenthsAndCutsOffAReloadSound) {
    DataHandler::supressorInt = 1;  // not read by the shotgun
    Shotgun& s = shotgun(8);
    s.fireAxis = true;
    world->step();
    s.fireAxis = false;
    double shot = world->time().time();
    EXPECT_EQ(s.mainAudioSource->clip, shootSound);
    EXPECT_TRUE(s.muzzleFlash->isPlaying());
    world->runFor(0.1);
    // The reload starts 0.1 s after the shot and puts its own clip on the same audio source, so
    // the pump has to replace it about 0.2 s later.
    s.Reload();
    EXPECT_EQ(s.anim->currentState(0), "Reload Open");
    EXPECT_EQ(s.mainAudioSource->clip, reloadSound);
    double pump = stepUntil([&] { return s.mainAudioSource->clip == pumpSound; });
    // One and a half frames of tolerance, 0.025 s at 60 frames a second.
    EXPECT_NEAR(pump - shot, 0.3, 1.5 / 60);
    EXPECT_TRUE(s.mainAudioSource->isPlaying());
    // The pump takes over the sound only; the reload still has to fill the magazine.
    EXPECT_GT(stepUntil([&] { return s.ammo() == 8 && !s.reloading(); }), 0);
}

TEST_F(ShotgunTest, TheSightsComeFromTheObjectNotTheMenu) {
    DataHandler::scopeInt = 2;
    // Built without the shotgun() helper, which would switch threeXScope on as well.
    Shotgun& s = weapon<Shotgun>("shotgun", 8);
    s.ironSight = true;
    show(s);
    world->step();
    EXPECT_TRUE(s.ironSoghtOuter->activeSelf());
    EXPECT_FALSE(s.redDotOuter->activeSelf());
    EXPECT_FALSE(s.redDot);
}

}  // namespace
