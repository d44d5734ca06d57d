// The twelve weapons as the level builds them, at the frame rates a window runs at: held fire
// keeps each gun's table rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/weapons/WeaponTemplates.h"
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
        world = std::make_unique<World>(scenes, *store);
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
            scenes::WeaponHud hud{world->createObject("CrossHair"), world->createObject("RedDotReticle"),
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

}  // namespace
}  // namespace horde
