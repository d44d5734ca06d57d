// The guns in hand in a window: each class drawn from its model with the pieces it shows, one
// draw call a piece, in the lower right at the hip and over the middle when aimed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "weapons/Pistel.h"

using namespace horde;
using namespace horde::frontend;

namespace {

scenes::Weapons* built = nullptr;

// The view camera with the rig's twelve guns, and nothing else: what is drawn is the gun.
void rig(World& w) {
    // A clear sky of one colour (no clouds, no gradient) over the horizon's ground; what
    // differs from the picture without a gun is the gun.
    RenderLook& look = w.createObject("Look").addComponent<SceneLook>().look;
    look.zenith = look.sky;
    look.cloudCover = 0;
    GameObject& eye = w.createObject("Eye");
    eye.setPosition({0, 1.6f, 0});
    auto& cam = eye.addComponent<Camera>();
    scenes::WeaponHud hud{w.createObject("CrossHair"), w.createObject("RedDotReticle"),
                          w.createObject("ScopeOverlay")};
    *built = scenes::buildWeapons(w, cam, hud);
}

struct GunWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;
    scenes::Weapons weapons;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        resetGameStatics();
        built = &weapons;
        scenes.add("Rig", rig);
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("Rig"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        gw = std::make_unique<GameWindow>(*world, o);
    }
    void TearDown() override {
        gw.reset();
        world.reset();
        x.reset();
    }
};

TEST_F(GunWindow, EachClassIsDrawnFromItsModelWithItsPieces) {
    struct Case {
        int gun;
        const char* swap;  // a rifle's sight fitted instead of its first-run iron sight ("" none)
        int figures;       // the body and the pieces shown
    };
    const Case cases[] = {
        {1, "", 2},        // pistol: its iron sight
        {2, "", 3},        // pistol: red dot and suppressor
        {6, "", 2},        // sub-machine gun: the iron sight of a first run
        {8, "", 2},        // shotgun: its iron sight
        {10, "Scope", 2},  // rifle with the 3x scope
        {12, "", 3},       // launcher: its iron sight and the rocket
    };
    for (const Case& c : cases) {
        GameObject& gun = *weapons.guns[size_t(c.gun - 1)];
        SCOPED_TRACE(gun.name);
        gun.setActive(true);
        gun.setActive(false);
        const horde::testing::Frame bare = horde::testing::capture(*gw, 1.0 / 60);
        gun.setActive(true);
        for (int i = 0; i < 2; ++i) gw->frame(1.0 / 60);
        if (*c.swap) {
            need(gun.findChild(gun.name + "IronSight")).setActive(false);
            need(gun.findChild(gun.name + c.swap)).setActive(true);
        }
        for (int i = 0; i < 10; ++i) gw->frame(1.0 / 60);
        horde::testing::Frame hip = horde::testing::capture(*gw, 1.0 / 60, "gun_" + gun.name);
        const auto& s = gw->renderer().stats();
        EXPECT_EQ(s.skinnedFigures, c.figures);
        EXPECT_EQ(s.drawCalls, c.figures + 1);  // one call a piece, and the sky
        // Carried in the lower right (y runs up from the bottom): more of the right half's lower
        // part is gun than of the left half's, and the middle, where the crosshair is, stays
        // clear.
        const int right = hip.differing(bare, 640, 0, 1280, 360);
        EXPECT_GT(right, 1280 * 720 / 40);
        EXPECT_GT(right, 3 * hip.differing(bare, 0, 0, 640, 360));
        EXPECT_EQ(hip.differing(bare, 600, 320, 680, 400), 0);
        gun.setActive(false);
    }
}

// Aimed, the pistol comes to the middle of the view instead of leaving it.
TEST_F(GunWindow, AnAimedPistolIsDrawnOverTheMiddle) {
    GameObject& gun = *weapons.guns[0];
    for (int i = 0; i < 5; ++i) gw->frame(1.0 / 60);
    const horde::testing::Frame bare = horde::testing::capture(*gw, 1.0 / 60);
    gun.setActive(true);
    for (int i = 0; i < 5; ++i) gw->frame(1.0 / 60);
    need(gun.getComponent<Pistel>()).aimAxis = true;  // the aim button held
    for (int i = 0; i < 30; ++i) gw->frame(1.0 / 60);
    horde::testing::Frame aimed = horde::testing::capture(*gw, 1.0 / 60, "gun_pistol_aimed");
    EXPECT_EQ(need(gun.getComponent<Animator>()).currentState(0), "Aim");
    // The sights on the middle (y runs up from the bottom): the gun just below the middle,
    // nothing of it in the top third, more of it below the middle than off to the right.
    EXPECT_GT(aimed.differing(bare, 600, 240, 680, 350), 80 * 110 / 3);
    EXPECT_EQ(aimed.differing(bare, 0, 480, 1280, 720), 0);
    EXPECT_GT(aimed.differing(bare, 540, 0, 740, 360), aimed.differing(bare, 900, 0, 1280, 360));
}

}  // namespace
