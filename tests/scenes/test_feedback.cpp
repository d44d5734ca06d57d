// The HUD's feedback on the Dust scene as built, in a strict world: real shots into a real
// zombie give the hit and kill markers, their cues and the kill count's pop; blows from behind,
// left and right point the indicator there (and it follows the player's turn); the vignette
// follows health; a blast shakes the picture and not the aim; an empty magazine clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/CombatFeed.h"
#include "base/DataHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/level/HudFeedback.h"
#include "scenes/player/BloodPulse.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"
#include "tests/StrictWorld.h"
#include "weapons/Explosions.h"
#include "weapons/WeaponController.h"
#include "zombies/Enemy.h"
#include "zombies/EnemyController.h"

namespace horde {
namespace {

using scenes::HudFeedback;

class FeedbackTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(int gun) {
        DataHandler::levelNumber = 1;
        DataHandler::selectedGun = gun;
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Dust"));
        world->runFor(0.1);
    }
    HudFeedback& feedback() const { return need(world->findObjectOfType<HudFeedback>()); }
    bool shown(const char* name) const { return world->find(name) != nullptr; }
    GameObject& eye() const { return need(world->find("PlayerCamera")); }
    WeaponController& inHand() const {
        return need(need(world->find("Weapons")).getComponentInChildren<WeaponController>());
    }
    // The view's heading on the ground: forward and right.
    Vec3 flatForward() const {
        Vec3 f = eye().forward();
        f.y = 0;
        return f.normalized();
    }
    Vec3 flatRight() const {
        Vec3 r = eye().right();
        r.y = 0;
        return r.normalized();
    }
    // A zombie standing 4 m ahead, on the line of the shots from the eye.
    Enemy& zombieAhead(float health) {
        Vec3 at = eye().position() + flatForward() * 4;
        at.y -= 1.0f;  // its root at the feet: the eye's ray meets its body a metre up
        GameObject& z = world->instantiate(scenes::zombieTemplate(1), at, Quat::identity());
        Enemy& e = need(z.getComponent<Enemy>());
        e.health = health;
        world->step();
        return e;
    }
    AudioSource& cue(int i) const {
        auto sources = need(world->find("FeedbackCues")).getComponents<AudioSource>();
        return need(sources.at(size_t(i)));
    }
};

// Degrees from a to b, in (-180, 180].
float turn(float a, float b) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180;
    return d == -180 ? 180 : d;
}

// A shot at the scenery shows nothing; a shot into a zombie shows the hit marker for 0.15 s
// with the hit cue; the shot that kills shows the kill marker instead for 0.3 s with the kill
// cue, and the kill count pops when it next shows the new count.
TEST_F(FeedbackTest, HitAndKillMarkersWithTheirCuesAndTheKillCountPop) {
    open(1);
    HudFeedback& fb = feedback();
    WeaponController& pistol = inHand();
    pistol.Shoot();  // nothing but the map ahead
    world->step();
    EXPECT_FALSE(shown("HitMarker"));
    EXPECT_FALSE(shown("KillMarker"));
    EXPECT_FALSE(cue(0).isPlaying());

    Enemy& zombie = zombieAhead(1000);
    pistol.Shoot();
    world->step();
    ASSERT_EQ(world->service<CombatFeed>().hits(), 1u) << "the shot missed the zombie";
    EXPECT_TRUE(shown("HitMarker"));
    EXPECT_FALSE(shown("KillMarker"));
    EXPECT_GT(fb.hitStrength(), 0.8f);
    EXPECT_TRUE(cue(0).isPlaying());
    EXPECT_EQ(need(cue(0).clip.get()).name, "hitTick");
    world->runFor(0.1);
    EXPECT_TRUE(shown("HitMarker"));
    world->runFor(0.06);
    EXPECT_FALSE(shown("HitMarker"));

    Text& kills = need(need(world->find("KillsText")).getComponent<Text>());
    const int size = kills.fontSize;
    const Color color = kills.color;
    zombie.health = 1;
    pistol.Shoot();
    world->step();
    ASSERT_TRUE(zombie.dead());
    EXPECT_TRUE(shown("KillMarker"));
    EXPECT_FALSE(shown("HitMarker"));
    EXPECT_EQ(need(cue(0).clip.get()).name, "killTick");
    world->runFor(0.25);
    EXPECT_TRUE(shown("KillMarker"));
    world->runFor(0.07);
    EXPECT_FALSE(shown("KillMarker"));

    // The level's check writes the count once a second: the pop comes with the new text.
    for (int f = 0; f < 90 && kills.text == "0"; ++f) world->step();
    ASSERT_EQ(kills.text, "1");
    world->step();  // the routine wrote it after the pop's frame step
    EXPECT_GT(kills.fontSize, size * 1.3);
    EXPECT_NE(kills.color, color);
    world->runFor(0.31);
    EXPECT_EQ(kills.fontSize, size);
    EXPECT_EQ(kills.color, color);
}

// A blow pulses the blood panel's vignette: clear in the middle of the screen, red at its edges,
// up within 0.06 s and down again by the time the panel hides at 0.4 s; with little health left
// the pulse is stronger and its red reaches further in.
TEST_F(FeedbackTest, ABlowPulsesTheBloodVignetteStrongerAsTheHealthRunsDown) {
    open(1);
    PlayerMovement& body = need(world->findObjectOfType<PlayerMovement>());
    struct Seen {
        float peak = 0, late = 1;
        PictureRef picture;
    };
    auto blow = [&](float health) {
        body.health = health;
        world->runFor(0.1);
        Vec3 at = eye().position() - flatForward() * 0.45f;
        at.y = need(world->find("Player")).position().y + 0.9f;
        GameObject& striker = world->createObject("Striker");
        striker.tag = "zombie2";
        striker.layer = tuning::kZombieLayer;
        striker.setPosition(at);
        striker.addComponent<SphereCollider>(0.3f).setTrigger(true);
        Seen seen;
        const unsigned before = world->service<CombatFeed>().blows();
        for (int i = 0; i < 120 && world->service<CombatFeed>().blows() == before; ++i)
            world->step();
        EXPECT_EQ(world->service<CombatFeed>().blows(), before + 1) << "the blow did not land";
        world->destroy(striker);
        for (int i = 0; i < 22; ++i) {  // 0.37 s of the panel's 0.4
            world->step();
            GameObject* panel = world->find("BloodPanel");
            if (!panel) break;
            const Image& img = need(panel->getComponent<Image>());
            seen.peak = std::max(seen.peak, img.color.a);
            seen.late = img.color.a;
            seen.picture = img.sprite;
        }
        world->runFor(0.1);
        EXPECT_FALSE(shown("BloodPanel"));
        return seen;
    };
    const Seen full = blow(tuning::kPlayerHealth);
    const Seen low = blow(tuning::kPlayerHealth * 0.15f);
    EXPECT_GT(full.peak, 0.4f);
    EXPECT_LT(full.late, full.peak * 0.15f);
    EXPECT_GT(low.peak, full.peak + 0.2f);
    ASSERT_TRUE(full.picture && low.picture);
    EXPECT_NE(full.picture, low.picture);
    // The pictures: nothing in the middle, red at the edge, the deeper one red further in.
    auto alpha = [](const PictureRef& p, float u, float v) {
        const int x = int(u * float(p->width - 1)), y = int(v * float(p->height - 1));
        return p->rgba[(size_t(y) * size_t(p->width) + size_t(x)) * 4 + 3];
    };
    for (const PictureRef& p : {full.picture, low.picture}) {
        EXPECT_EQ(alpha(p, 0.5f, 0.5f), 0);
        EXPECT_GT(alpha(p, 0.0f, 0.5f), 200);
        EXPECT_GT(alpha(p, 0.5f, 1.0f), 200);
        EXPECT_GT(p->rgba[(size_t(p->height / 2) * size_t(p->width)) * 4], 90);  // red
    }
    EXPECT_GT(alpha(low.picture, 0.2f, 0.5f), alpha(full.picture, 0.2f, 0.5f) + 40);
}

// A blow from behind, the left and the right points the indicator there, relative to the view,
// for a second, and a zombie's hand points it at the zombie; turning towards the striker brings
// the arc round to the front.
TEST_F(FeedbackTest, ABlowPointsTheIndicatorWhereItCameFromRelativeToTheView) {
    open(1);
    HudFeedback& fb = feedback();
    PlayerMovement& body = need(world->findObjectOfType<PlayerMovement>());
    struct Case {
        const char* from;
        float side, ahead;  // the striker's offset in the view's right and forward
        float angle;
    };
    for (const Case& c : {Case{"behind", 0, -1, 180}, Case{"left", -1, 0, -90},
                          Case{"right", 1, 0, 90}, Case{"behind right", 1, -1, 135}}) {
        SCOPED_TRACE(c.from);
        body.health = tuning::kPlayerHealth;
        Vec3 at = eye().position() +
                  (flatRight() * c.side + flatForward() * c.ahead).normalized() * 0.45f;
        at.y = need(world->find("Player")).position().y + 0.9f;
        GameObject& striker = world->createObject("Striker");
        striker.tag = "zombie2";
        striker.layer = tuning::kZombieLayer;
        striker.setPosition(at);
        striker.addComponent<SphereCollider>(0.3f).setTrigger(true);
        const unsigned before = world->service<CombatFeed>().blows();
        world->run(2);
        ASSERT_EQ(world->service<CombatFeed>().blows(), before + 1) << "the blow did not land";
        world->destroy(striker);
        EXPECT_TRUE(shown("DamageIndicator"));
        EXPECT_NEAR(turn(fb.blowAngle(), c.angle), 0, 10);
        const float step = 360.0f / HudFeedback::kIndicatorSteps;
        const int want = int(std::lround((c.angle < 0 ? c.angle + 360 : c.angle) / step)) %
                         HudFeedback::kIndicatorSteps;
        EXPECT_EQ(fb.damageIndicator->sprite, scenes::damageArcPicture(want));
        world->runFor(0.85);
        EXPECT_TRUE(shown("DamageIndicator"));
        world->runFor(0.2);
        EXPECT_FALSE(shown("DamageIndicator"));
    }
    // A real zombie's hand, switched on by its attack, from the left: the arc points at the
    // zombie, not at its hand or its parent.
    {
        body.health = tuning::kPlayerHealth;
        Vec3 at = eye().position() - flatRight() * 1.2f;
        at.y = need(world->find("Player")).position().y;
        GameObject& z =
            world->instantiate(scenes::zombieTemplate(2), at, Quat::lookRotation(flatRight()));
        const unsigned before = world->service<CombatFeed>().blows();
        need(z.getComponent<EnemyController>()).activateAttack();
        world->run(2);
        ASSERT_EQ(world->service<CombatFeed>().blows(), before + 1) << "the hand did not land";
        EXPECT_NEAR(turn(fb.blowAngle(), -90), 0, 10);
        world->destroy(z);
        world->runFor(1.1);
    }
    // Struck from the right, then turned right by a quarter: the arc is ahead.
    GameObject& striker = world->createObject("Striker");
    striker.tag = "zombie1";
    striker.layer = tuning::kZombieLayer;
    Vec3 at = eye().position() + flatRight() * 0.45f;
    at.y = need(world->find("Player")).position().y + 0.9f;
    striker.setPosition(at);
    striker.addComponent<SphereCollider>(0.3f).setTrigger(true);
    world->run(2);
    world->destroy(striker);
    EXPECT_NEAR(turn(fb.blowAngle(), 90), 0, 10);
    GameObject& player = need(world->find("Player"));
    player.setRotation(Quat::angleAxis(90, Vec3::up()) * player.rotation());
    world->step();
    EXPECT_NEAR(fb.blowAngle(), 0, 10);
}

// The vignette shows below 40 % health and deepens as the health falls.
TEST_F(FeedbackTest, TheLowHealthVignetteFollowsHealth) {
    open(1);
    HudFeedback& fb = feedback();
    PlayerMovement& body = need(world->findObjectOfType<PlayerMovement>());
    const Image& vignette = *fb.vignette;
    struct Row {
        float health, strength;
    };
    for (Row r : {Row{100, 0}, Row{60, 0}, Row{40, 0}, Row{30, 0.25f}, Row{20, 0.5f},
                  Row{10, 0.75f}, Row{0, 1}, Row{-20, 1}, Row{70, 0}}) {
        SCOPED_TRACE(r.health);
        body.health = r.health;
        world->run(2);
        EXPECT_NEAR(fb.vignetteStrength(), r.strength, 1e-4f);
        EXPECT_EQ(shown("LowHealthVignette"), r.strength > 0);
        EXPECT_NEAR(vignette.color.a, HudFeedback::kVignetteAlpha * r.strength, 1e-4f);
    }
}

// A blast 4 m away shakes the drawn view for 0.4 s and leaves the aim (the camera's own
// rotation, which the shots use) alone; one 60 m away does not shake it.
TEST_F(FeedbackTest, ANearBlastShakesThePictureBrieflyAndAFarOneDoesNot) {
    open(1);
    const Camera& view = need(eye().getComponent<Camera>());
    auto blastAt = [&](float metres) {
        GameObject& b = world->createObject("Blast");
        b.setPosition(eye().position() + flatForward() * metres);
        weapons::blast(b, scenes::explosionEffectTemplate(), 0, 1, 0, false);
    };
    blastAt(60);
    float most = 0;
    for (int f = 0; f < 30; ++f) {
        world->step();
        most = std::max(most, view.shakeDegrees.magnitude());
    }
    EXPECT_EQ(most, 0);

    const Quat aim = eye().rotation();
    blastAt(4);
    for (int f = 0; f < 20; ++f) {
        world->step();
        most = std::max(most, view.shakeDegrees.magnitude());
    }
    EXPECT_GT(most, HudFeedback::kShakeDegrees * 0.3f);
    EXPECT_LE(most, HudFeedback::kShakeDegrees * 1.5f);  // three swings, the roll at half
    EXPECT_EQ(eye().rotation(), aim);
    world->runFor(0.2);
    EXPECT_EQ(view.shakeDegrees, Vec3{});
}

// The pistol's tap on an empty magazine clicks once a tap; a rifle held as it runs dry clicks
// once, and again at the next press; neither clicks while the reload runs.
TEST_F(FeedbackTest, ATriggerOnAnEmptyMagazineGivesTheDryClick) {
    open(1);
    HudFeedback& fb = feedback();
    WeaponController& pistol = inHand();
    for (int i = 0; i < pistol.maxAmmo; ++i) pistol.Shoot();
    world->step();
    EXPECT_EQ(fb.dryClicks(), 0u);
    pistol.FireTap();
    world->step();
    pistol.FireTap();
    world->step();
    EXPECT_EQ(fb.dryClicks(), 2u);
    EXPECT_TRUE(cue(1).isPlaying());
    EXPECT_EQ(need(cue(1).clip.get()).name, "dryFire");
    world->runFor(1.1);  // the reload has started
    ASSERT_TRUE(pistol.reloading());
    pistol.FireTap();
    world->step();
    EXPECT_EQ(fb.dryClicks(), 2u);

    open(9);
    HudFeedback& rifleFb = feedback();
    WeaponController& rifle = inHand();
    rifle.fireAxis = true;
    for (int f = 0; f < 600 && rifle.ammo() > 0; ++f) world->step();
    ASSERT_EQ(rifle.ammo(), 0);
    world->runFor(0.3);
    EXPECT_EQ(rifleFb.dryClicks(), 1u);
    rifle.fireAxis = false;
    world->step();
    rifle.fireAxis = true;
    world->step();
    EXPECT_EQ(rifleFb.dryClicks(), 2u);
    world->runFor(1.5);
    ASSERT_TRUE(rifle.reloading());
    EXPECT_EQ(rifleFb.dryClicks(), 2u);
}

}  // namespace
}  // namespace horde
