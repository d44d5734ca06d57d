// The aim assists and the gyro on the Dust scene as built, in a strict world with real zombies,
// Bullet's rays and the touch controls' own input: autofire shoots a zombie under the crosshair
// and never empty air; the slowdown slows a thumb or a stick only near a zombie's body and a
// mouse never; the aim share and the response curve shape the drag; gyro turns the view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/CombatFeed.h"
#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "player/MouseLook.h"
#include "scenes/Scenes.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "weapons/WeaponController.h"
#include "zombies/Enemy.h"

namespace horde {
namespace {

class AimAssistTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("horde-aim-assists-" + std::to_string(::getpid()));
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        registerGameScenes(scenes);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    // Dust level 1 with `gun` and the [controls] lines given, once the look sensitivity (2)
    // has been taken from the slider.
    void open(int gun, const std::string& controls) {
        world.reset();
        resetGameStatics();
        std::ofstream(dir / "settings.toml") << "[controls]\n" << controls;
        std::vector<std::string> problems;
        WorldOptions o = test::strictWorld();
        o.settings =
            std::make_shared<const Settings>(Settings::load(dir / "settings.toml", problems));
        ASSERT_TRUE(problems.empty()) << problems[0];
        keys::write(*store, keys::SensitivityValue, 2.0f);
        DataHandler::levelNumber = 1;
        DataHandler::selectedGun = gun;
        world = std::make_unique<World>(scenes, *store, o);
        ASSERT_TRUE(world->openScene("Dust"));
        world->runFor(1.1);
        ASSERT_FLOAT_EQ(look().myMouseSensivity, 2);
        ASSERT_TRUE(world->findObjectsOfType<Enemy>().empty()) << "a zombie came out already";
    }
    GameObject& eye() const { return need(world->find("PlayerCamera")); }
    MouseLook& look() const { return need(eye().getComponent<MouseLook>()); }
    WeaponController& inHand() const {
        return need(need(world->find("Weapons")).getComponentInChildren<WeaponController>());
    }
    Vec3 flat(Vec3 v) const {
        v.y = 0;
        return v.normalized();
    }
    // Degrees of the view's heading, growing to the right.
    float heading() const {
        const Vec3 f = flat(eye().forward());
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    // A zombie `ahead` metres in front of the eye and `aside` to its right, its body on the
    // eye's line; its health high enough to live through the test.
    Enemy& zombieAt(float ahead, float aside = 0) {
        Vec3 at = eye().position() + flat(eye().forward()) * ahead + flat(eye().right()) * aside;
        at.y -= 1.0f;
        GameObject& z = world->instantiate(scenes::zombieTemplate(1), at, Quat::identity());
        Enemy& e = need(z.getComponent<Enemy>());
        e.health = 100000;
        world->step();
        return e;
    }
    // A finger on the look field, moved `px` to the right each frame for `frames` frames, then
    // lifted; the degrees the view turned.
    float dragTurn(float px, int frames) {
        Input& in = world->service<Input>();
        Vec2 at{760, 480};
        const float before = heading();
        in.pushPointerDown(1, at);
        world->step();
        for (int i = 0; i < frames; ++i) {
            at.x += px;
            in.pushPointerMove(1, at);
            world->step();
        }
        in.pushPointerUp(1, at);
        world->step();
        world->step();
        return heading() - before;
    }
    // Raw look motion (a mouse's or a stick's) for `frames` frames; the degrees turned.
    float motionTurn(Vec2 counts, LookSource from, int frames) {
        const float before = heading();
        for (int i = 0; i < frames; ++i) {
            world->service<Input>().pushLookMotion(counts, from);
            world->step();
        }
        return heading() - before;
    }
};

// Autofire, with a gun held and with the tapped pistol: nothing at the empty map ahead, shots
// into the zombie under the crosshair, and fire let go once the view leaves it. Off by default,
// and off while a mouse looks.
TEST_F(AimAssistTest, AutofireShootsAZombieUnderTheCrosshairAndNeverEmptyAir) {
    for (int gun : {1, 4}) {
        SCOPED_TRACE("gun " + std::to_string(gun));
        open(gun, "autofire = true\n");
        const int full = inHand().ammo();
        world->runFor(0.5);
        EXPECT_EQ(inHand().ammo(), full) << "fired at empty air";
        zombieAt(5);
        world->runFor(0.6);
        EXPECT_GE(world->service<CombatFeed>().hits(), 2u);
        EXPECT_LT(inHand().ammo(), full);
        // Turned away: no more shots.
        need(look().playerBody.get()).rotate(Vec3::up(), 90);
        world->runFor(0.1);
        EXPECT_FALSE(inHand().fireAxis);
        const int left = inHand().ammo();
        world->runFor(0.5);
        EXPECT_EQ(inHand().ammo(), left);
    }
    for (const char* controls : {"", "autofire = true\n"}) {
        SCOPED_TRACE(controls);
        open(4, controls);
        if (*controls) motionTurn({0.001f, 0}, LookSource::Mouse, 1);  // a mouse looked last
        const int full = inHand().ammo();
        zombieAt(5);
        world->runFor(0.5);
        EXPECT_EQ(inHand().ammo(), full);
        EXPECT_EQ(world->service<CombatFeed>().hits(), 0u);
    }
}

// Half the turn near a zombie's body at 50 %, for a thumb and for a stick; the whole turn with
// the zombie off to the side, and with a mouse wherever the zombie stands.
TEST_F(AimAssistTest, SlowdownSlowsAThumbOrStickOnlyNearABody) {
    const float drag = 60 * 2 * MouseLook::kDegreesPerPixel;  // 60 px at sensitivity 2
    const float counts = 100 * 2 * MouseLook::kDegreesPerCount;
    struct Case {
        const char* controls;
        float aside;  // metres the zombie stands off the line of sight; < 0: no zombie
        float share;  // of the turn
    };
    const Case cases[] = {
        {"aim_slowdown = 50\n", 0, 0.5f},    {"aim_slowdown = 50\n", 3, 1},
        {"aim_slowdown = 50\n", -1, 1},      {"", 0, 1},
        {"aim_slowdown = 80\n", 0.5f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controls) + " aside " + std::to_string(c.aside));
        open(1, c.controls);
        if (c.aside >= 0) zombieAt(5, c.aside);
        EXPECT_NEAR(dragTurn(6, 10), drag * c.share, 0.02f) << "the thumb";
        EXPECT_NEAR(motionTurn({10, 0}, LookSource::Stick, 10), counts * c.share, 0.02f)
            << "the stick";
        EXPECT_NEAR(motionTurn({10, 0}, LookSource::Mouse, 10), counts, 0.02f) << "the mouse";
    }
}

// The look speed while aiming is its own share (half by default), and the response curve
// turns a slow drag less and a fast one more than a straight one.
TEST_F(AimAssistTest, AimShareAndResponseCurveShapeTheDrag) {
    struct Case {
        const char* controls;
        int scoped;  // Gun::scopeSensivityInt
        float px;    // a frame, 10 frames
        float share;
    };
    const Case cases[] = {
        {"", 0, 6, 1},
        {"", 1, 6, 0.5f},
        {"aim_sensitivity = 100\n", 2, 6, 1},
        {"aim_sensitivity = 150\n", 1, 6, 1.5f},
        {"response_curve = 200\n", 0, 6, 0.6f},  // 360 px/s against the straight 600
        {"response_curve = 200\n", 0, 20, 2},    // 1200 px/s
        {"response_curve = 50\n", 0, 20, 0.70711f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controls) + " scoped " + std::to_string(c.scoped));
        open(1, c.controls);
        Gun::scopeSensivityInt = c.scoped;  // the pistol in hand leaves the rifle's statics be
        const float straight = 10 * c.px * 2 * MouseLook::kDegreesPerPixel;
        EXPECT_NEAR(dragTurn(c.px, 10), straight * c.share, 0.02f);
        Gun::scopeSensivityInt = 0;
    }
}

// Gyro aim turns the view by the device's turn times its own sensitivity, whatever the look
// sensitivity; off by default.
TEST_F(AimAssistTest, GyroTurnsTheView) {
    struct Case {
        const char* controls;
        float yaw, pitch;  // degrees the view turns for a 10 degree turn and a 5 degree tilt
    };
    const Case cases[] = {
        {"", 0, 0},
        {"gyro = true\n", 10, 5},
        {"gyro = true\ngyro_sensitivity = 200\n", 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controls);
        open(1, c.controls);
        const float h = heading(), p = look().pitch();
        world->service<Input>().pushGyro({4, 0});
        world->service<Input>().pushGyro({6, 5});
        world->step();
        world->step();
        EXPECT_NEAR(heading() - h, c.yaw, 0.01f);
        EXPECT_NEAR(p - look().pitch(), c.pitch, 0.01f) << "a tilt up raises the view";
        world->service<Input>().pushGyro({std::nanf(""), 1e30f});
        world->step();
        EXPECT_TRUE(std::isfinite(look().pitch()));
    }
}

}  // namespace
}  // namespace horde
