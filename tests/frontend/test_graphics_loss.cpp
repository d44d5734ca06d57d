// A lost GL context (the browser's WebGL context taken away and given back): the window pauses,
// drops its renderer and UI drawer, and makes them anew on the context's return, drawing the
// same picture as before with the display choices kept. Under Xvfb, in a real window.
#include <gtest/gtest.h>

#include <memory>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/DemoScene.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

using namespace horde;
using namespace horde::frontend;

namespace {

struct LostGraphics : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        addDemoScene(scenes);
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene(kDemoSceneName));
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
    void frames(int n) {
        for (int i = 0; i < n; ++i) gw->frame(1.0 / 60);
    }
};

TEST_F(LostGraphics, PausesWhileLostAndDrawsTheSamePictureWhenBack) {
    // A display choice the rebuilt renderer must keep.
    DisplayChoices d = gw->display();
    d.resolutionScale = 50;
    gw->setDisplay(d);
    frames(3);
    gw->setPaused(true);  // a still picture to compare with
    frames(2);
    horde::testing::Frame before = horde::testing::capture(*gw, 1.0 / 60);
    ASSERT_GT(before.colours(), 200);
    gw->setPaused(false);
    frames(1);

    gw->setGraphicsLost(true);
    EXPECT_TRUE(gw->graphicsLost());
    EXPECT_TRUE(gw->paused());
    double t = world->time().time();
    frames(10);  // frames go on without a renderer, and game time stands
    EXPECT_EQ(world->time().time(), t);
    EXPECT_EQ(gw->display().resolutionScale, 50);

    gw->setGraphicsLost(false);
    EXPECT_FALSE(gw->graphicsLost());
    EXPECT_FALSE(gw->paused());  // the pause the loss made ends with it
    frames(3);
    EXPECT_GT(world->time().time(), t);
    EXPECT_EQ(gw->renderer().stats().targetWidth, 640);  // the scale was kept
    gw->setPaused(true);
    frames(2);
    horde::testing::Frame after = horde::testing::capture(*gw, 1.0 / 60);
    // Meshes, textures, shaders, figures and text made again: the same room, the same widgets.
    EXPECT_LT(after.differing(before), 1280 * 720 / 50);
    EXPECT_GT(after.colours(), 200);
}

TEST_F(LostGraphics, APauseOfThePlayersOwnOutlastsTheLoss) {
    frames(2);
    gw->setPaused(true);
    gw->setGraphicsLost(true);
    frames(2);
    gw->setGraphicsLost(false);
    EXPECT_TRUE(gw->paused());
    // Twice lost, twice back: each loss drops what the last return made.
    gw->setGraphicsLost(true);
    gw->setGraphicsLost(true);
    gw->setGraphicsLost(false);
    gw->setGraphicsLost(false);
    frames(2);
    EXPECT_TRUE(gw->paused());
    EXPECT_FALSE(gw->graphicsLost());
}

}  // namespace
