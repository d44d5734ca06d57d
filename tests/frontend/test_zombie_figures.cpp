// The zombie templates in a window: skinned figures drawn from their assets, instanced by kind,
// and the stand-in of boxes when the assets cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "frontend/SkinnedFigures.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"

using namespace horde;
using namespace horde::frontend;

namespace {

// A grey floor, a camera at eye height and the five kinds in a row 4 m ahead, facing it, each
// twice (ten figures, two of a kind: one draw call a kind and level of detail).
void lineUp(World& w) {
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 8});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {30, 0.1f, 30};
    mr.color = {0.45f, 0.45f, 0.45f, 1};
    GameObject& eye = w.createObject("Eye");
    eye.setPosition({0, 1.3f, -1});
    eye.addComponent<Camera>().fieldOfView = 60;
    for (int i = 0; i < 10; ++i)
        w.instantiate(scenes::zombieTemplate(i % 5 + 1), {-4.5f + float(i), 0, i < 5 ? 4.0f : 7.0f},
                      Quat::euler(0, 180, 0));
}

// The five kinds in a row 20 m ahead: past the distance of the finest levels, all drawn at the
// coarsest, whose vertices follow one joint.
void farRow(World& w) {
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 20});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {40, 0.1f, 40};
    mr.color = {0.45f, 0.45f, 0.45f, 1};
    GameObject& eye = w.createObject("Eye");
    eye.setPosition({0, 1.3f, -1});
    eye.addComponent<Camera>().fieldOfView = 30;
    for (int i = 0; i < 5; ++i)
        w.instantiate(scenes::zombieTemplate(i + 1), {-4.0f + 2.0f * float(i), 0, 20.0f},
                      Quat::euler(0, 180, 0));
}

// One kind close up, turned a little towards the light, framed by its height.
int closeUpKind = 1;
void closeUp(World& w) {
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 4});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {20, 0.1f, 20};
    mr.color = {0.42f, 0.4f, 0.37f, 1};
    GameObject& eye = w.createObject("Eye");
    const float tall = tuning::zombieKind(closeUpKind)->bodyHeight;
    eye.setPositionAndRotation({0, 0.62f * tall, 1.4f - 1.55f * tall}, Quat::euler(6, 0, 0));
    eye.addComponent<Camera>().fieldOfView = 50;
    w.instantiate(scenes::zombieTemplate(closeUpKind), {0, 0, 1.4f}, Quat::euler(0, 155, 0));
}

struct ZombieWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    void open(const char* scene = "LineUp") {
        if (!x) x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        resetGameStatics();
        scenes.add("LineUp", lineUp);
        scenes.add("CloseUp", closeUp);
        scenes.add("FarRow", farRow);
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene(scene));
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
    // Pixels that change when the figures are hidden: what the figures cover.
    int figurePixels(const horde::testing::Frame& shown) {
        for (MeshRenderer* mr : world->findObjectsOfType<MeshRenderer>())
            if (mr->shape == MeshRenderer::Shape::Figure) mr->setEnabled(false);
        const horde::testing::Frame hidden = horde::testing::capture(*gw, 0);
        return shown.differing(hidden);
    }
};

TEST_F(ZombieWindow, DrawsTheKindsAsSkinnedFiguresInstancedByKind) {
    open();
    if (IsSkipped()) return;
    for (int i = 0; i < 5; ++i) gw->frame(1.0 / 60);
    horde::testing::Frame f = horde::testing::capture(*gw, 1.0 / 60, "zombies");
    const auto& s = gw->renderer().stats();
    EXPECT_EQ(s.skinnedFigures, 10);
    // The near row is drawn at half detail, the far row at a quarter: one call for each kind at
    // each of the two levels, whatever the number of figures and of materials on a figure (the
    // floor and the sky are the other two calls).
    EXPECT_LE(s.drawCalls, 2 + 5 * 2);
    // Neither empty nor one colour: many shades of skin and cloth over the floor.
    EXPECT_GT(f.colours(), 150);
    EXPECT_GT(figurePixels(f), 20000);
}

// The far figures (one joint a vertex) are each drawn whole where they stand: at 21 m through
// a 30 degree lens a 1.5 to 2.3 m figure is about 100 to 150 pixels tall and 20 to 60 wide
// (1,700 to 5,000 pixels), 64 pixels from the next. A program that does not draw, a vertex sent to
// a wrong figure's row or weighted to nothing loses, moves or scatters a body.
TEST_F(ZombieWindow, FarFiguresKeepTheirShapeWithOneJointAVertex) {
    open("FarRow");
    if (IsSkipped()) return;
    for (int i = 0; i < 5; ++i) gw->frame(1.0 / 60);
    const horde::testing::Frame shown = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_EQ(gw->renderer().stats().skinnedFigures, 5);
    EXPECT_LE(gw->renderer().stats().drawCalls, 2 + 5);
    for (MeshRenderer* mr : world->findObjectsOfType<MeshRenderer>())
        if (mr->shape == MeshRenderer::Shape::Figure) mr->setEnabled(false);
    const horde::testing::Frame hidden = horde::testing::capture(*gw, 0);
    int inBands = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int middle = 640 + 64 * (2 * i - 4);
        const int covered = shown.differing(hidden, middle - 32, 0, middle + 32, 720);
        EXPECT_GT(covered, 1000);
        EXPECT_LT(covered, 7000);
        inBands += covered;
    }
    // Little of them outside their bands (the giant's arms and the shadows at their feet).
    EXPECT_LT(shown.differing(hidden) - inBands, 1000);
}

// A far level's vertices keep their heaviest joints, weighing one together.
TEST(FigureWeights, KeepTheHeaviestJointsScaledToOne) {
    struct Case {
        const char* what;
        float in[4];
        int keep;
        float weights[2];
        uint8_t joints[2];
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"two of four", {0.1f, 0.6f, 0.3f, 0}, 2, {0.6f / 0.9f, 0.3f / 0.9f}, {11, 12}},
        {"one of four", {0.1f, 0.2f, 0.3f, 0.4f}, 1, {1, 0}, {13, 0}},
        {"already one", {1, 0, 0, 0}, 2, {1, 0}, {10, 0}},
        {"a tie keeps the first", {0.5f, 0.5f, 0, 0}, 1, {1, 0}, {10, 0}},
        {"nothing weighs: the first joint", {0, 0, 0, 0}, 2, {1, 0}, {10, 0}},
        {"bad numbers weigh nothing", {nan, -1, 0.25f, 0.75f}, 2, {0.75f, 0.25f}, {13, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float w[4];
        std::copy(c.in, c.in + 4, w);
        uint8_t j[4] = {10, 11, 12, 13};
        keepHeaviest(w, j, c.keep);
        for (int k = 0; k < c.keep; ++k) {
            EXPECT_NEAR(w[k], c.weights[k], 1e-6f) << k;
            if (c.weights[k] > 0) {
                EXPECT_EQ(j[k], c.joints[k]) << k;
            }
        }
        for (int k = c.keep; k < 4; ++k) EXPECT_EQ(w[k], 0.0f) << k;
    }
}

// Each kind alone, close up: a figure fills a good part of the picture in several colours (the
// pictures, horde_frontend_zombie_kind<k>.png in the test temp folder, are the README's).
TEST_F(ZombieWindow, EachKindCloseUpFillsThePicture) {
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        closeUpKind = kind;
        gw.reset();
        world.reset();
        scenes = SceneRegistry{};
        open("CloseUp");
        if (IsSkipped()) return;
        for (int i = 0; i < 30; ++i) gw->frame(1.0 / 60);
        horde::testing::Frame f =
            horde::testing::capture(*gw, 1.0 / 60, "zombie_kind" + std::to_string(kind));
        EXPECT_EQ(gw->renderer().stats().skinnedFigures, 1);
        EXPECT_GT(f.colours(), 40);
        EXPECT_GT(figurePixels(f), 1280 * 720 / 25);
    }
}

TEST_F(ZombieWindow, WithoutItsAssetsAFigureIsDrawnAsItsStandIn) {
    setenv("HORDE_ASSETS", "/nonexistent/horde-assets", 1);
    open();
    if (IsSkipped()) return;
    for (int i = 0; i < 5; ++i) gw->frame(1.0 / 60);
    horde::testing::Frame f = horde::testing::capture(*gw, 1.0 / 60, "zombies_stand_in");
    EXPECT_EQ(gw->renderer().stats().skinnedFigures, 0);
    EXPECT_GT(figurePixels(f), 5000);
}

}  // namespace
