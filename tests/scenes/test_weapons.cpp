// The twelve weapons and the missile as the level builds them, at the frame rates a window
// runs at: held fire keeps each gun's table rate, the missile flies the same at any rate, and
// the rifle's aiming pace ends with the rifle and with the level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/DataHandler.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "player/MobileInputs.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "weapons/WeaponController.h"

namespace horde {
namespace {

constexpr int kFrameRates[] = {30, 60, 120};

class WeaponsAsBuiltTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override { resetGameStatics(); }
    void fresh() {
        world.reset();
        resetGameStatics();
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
    }
};

// Fire held for 3 s of game time (the first shot in the first frame): 3 x fireRate shots after
// the first, however many frames the 3 s hold. The magazine is made large enough for all.
TEST_F(WeaponsAsBuiltTest, HeldFireKeepsEveryGunsTableRateAt30And60And120Fps) {
    for (const tuning::GunTuning& t : tuning::kGuns) {
        for (int fps : kFrameRates) {
            SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(fps) + " fps");
            fresh();
            GameObject& cam = world->createObject("PlayerCamera");
            auto& view = cam.addComponent<Camera>();
            view.aspectOverride = 16.0f / 9.0f;
            scenes::WeaponHud hud{world->createObject("CrossHair"),
                                  world->createObject("RedDotReticle"),
                                  world->createObject("ScopeOverlay")};
            scenes::Weapons weapons = scenes::buildWeapons(*world, view, hud);
            GameObject& gun = need(weapons.guns[t.number - 1].get());
            WeaponController& c = need(gun.getComponent<WeaponController>());
            ASSERT_FLOAT_EQ(c.fireRate, t.fireRate);
            c.maxAmmo = 1000;
            gun.setActive(true);
            c.fireAxis = true;
            const int frames = 3 * fps + 1;  // frame 1 to frame `frames` spans 3 s
            for (int f = 0; f < frames; ++f) world->step(1.0 / fps);
            const int shots = 1000 - c.ammo();
            EXPECT_EQ(shots, static_cast<int>(std::floor(3 * t.fireRate + 1e-3)) + 1)
                << (shots - 1) / 3.0 << " shots a second against " << t.fireRate;
        }
    }
}

// The launcher's missile, pushed for its first second after launch: the distance covered is
// what a steady push of the table's force gives (half of force / mass x 1 s²), at every rate.
TEST_F(WeaponsAsBuiltTest, TheMissileCoversTheSameDistanceInItsFirstSecondAtAnyFrameRate) {
    const float expected = 0.5f * tuning::kMissilePush / tuning::kMissileMass;
    for (int fps : kFrameRates) {
        SCOPED_TRACE(fps);
        fresh();
        Ref<GameObject> missile(
            world->instantiate(scenes::missileTemplate(), {0, 50, 0}, Quat::identity()));
        for (int f = 0; f < fps; ++f) world->step(1.0 / fps);
        ASSERT_TRUE(missile);
        EXPECT_NEAR(missile->position().z, expected, 1.0f);
        EXPECT_NEAR(missile->position().y, 50, 1e-3f);
    }
}

class AimPaceTest : public WeaponsAsBuiltTest {
protected:
    void SetUp() override {
        WeaponsAsBuiltTest::SetUp();
        registerGameScenes(scenes);
    }
    void openLevel(int gun) {
        DataHandler::levelNumber = 1;
        DataHandler::selectedGun = gun;
        DataHandler::scopeInt = 3;
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene("Dust"));
    }
    PlayerMovement& body() const { return need(world->findObjectOfType<PlayerMovement>()); }
    MouseLook& look() const { return need(world->findObjectOfType<MouseLook>()); }
    // The body's pace and the look's sensitivity share after a few frames.
    void expectPace(float speed, float lookShare) {
        world->run(3);
        EXPECT_FLOAT_EQ(body().currentSpeed(), speed);
        EXPECT_FLOAT_EQ(look().sensitivity(), look().myMouseSensivity * lookShare);
    }
};

TEST_F(AimPaceTest, TheAimingPaceEndsWhenTheRiflesPutAwayAndWhenTheNextLevelIsSetUp) {
    const float walk = tuning::kPlayerWalkSpeed, aimed = PlayerMovement::kAimingSpeed;
    openLevel(11);       // the akm with the 3x scope
    world->runFor(1.5);  // the look has taken the slider's sensitivity
    ASSERT_GT(look().myMouseSensivity, 0);
    auto& controls = need(world->findObjectOfType<MobileInputs>());
    world->guard("aim", [&] { controls.Aim(); });
    expectPace(aimed, 0.5f);

    // The win and the death hide the weapons: the rifle is put away.
    GameObject& weapons = need(world->find("Weapons"));
    weapons.setActive(false);
    expectPace(walk, 1);
    EXPECT_EQ(Gun::isAimingInt, 0);
    EXPECT_EQ(Gun::scopeSensivityInt, 0);
    weapons.setActive(true);  // still aimed: the pace comes back with it
    expectPace(aimed, 0.5f);

    // The next level while aimed, the rifle destroyed with the scene.
    DataHandler::selectedGun = 1;
    world->reloadScene();
    world->step();
    expectPace(walk, 1);

    // Whatever a previous level left in the statics, a level sets up walking at full pace.
    world.reset();
    Gun::isAimingInt = 1;
    Gun::scopeSensivityInt = 2;
    openLevel(1);
    expectPace(walk, 1);
    EXPECT_EQ(Gun::isAimingInt, 0);
    EXPECT_EQ(Gun::scopeSensivityInt, 0);
}

}  // namespace
}  // namespace horde
