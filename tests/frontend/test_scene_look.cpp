// A scene's look in a window under Xvfb: its materials, sky, sun and shadow map as drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"

using namespace horde;
using namespace horde::frontend;
using horde::testing::Frame;

namespace {

// A concrete floor, a tall block beside the view whose shadow the low sun throws across the
// floor ahead, and a camera looking along the floor with the sky in the top of the picture.
void lookRoom(World& w) {
    GameObject& look = w.createObject("Look");
    RenderLook& l = look.addComponent<SceneLook>().look;
    l.towardSun = Vec3{0.6f, 0.5f, 0.3f}.normalized();
    l.sky = {0.8f, 0.8f, 0.75f, 1};
    l.zenith = {0.2f, 0.4f, 0.8f, 1};
    l.cloudCover = 0;
    l.materials["floor"] = {{0.6f, 0.6f, 0.6f, 1}, SurfacePattern::Concrete, 3};
    l.materials["block"] = {{0.7f, 0.5f, 0.3f, 1}, SurfacePattern::Brick, 2};
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 15});
    auto& f = floor.addComponent<MeshRenderer>();
    f.size = {40, 0.1f, 40};
    f.material = "floor";
    f.castShadows = false;
    GameObject& block = w.createObject("Block");
    block.setPosition({6, 3, 10});
    auto& b = block.addComponent<MeshRenderer>();
    b.size = {2, 6, 2};
    b.material = "block";
    GameObject& eye = w.createObject("Eye");
    eye.setPositionAndRotation({0, 1.7f, 0}, Quat::euler(8, 0, 0));
    eye.addComponent<Camera>().fieldOfView = 60;
}

struct LookWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        scenes.add("LookRoom", lookRoom);
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("LookRoom"));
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
    RenderLook& look() { return world->find("Look")->getComponent<SceneLook>()->look; }
    MeshRenderer& block() { return *world->find("Block")->getComponent<MeshRenderer>(); }
    const Renderer::Stats& stats() { return gw->renderer().stats(); }
    // Pixels of the lower half (the floor) darker in `a` than in `b` by more than a faint shade.
    static int darker(const Frame& a, const Frame& b) {
        int n = 0;
        for (int y = 0; y < a.h / 2; ++y)
            for (int x = 0; x < a.w; ++x) {
                const uint8_t *p = a.at(x, y), *q = b.at(x, y);
                n += (q[0] + q[1] + q[2]) - (p[0] + p[1] + p[2]) > 30;
            }
        return n;
    }
};

TEST_F(LookWindow, TheBlockCastsTheSunsShadowFromAMapDrawnOnlyWhenItChanges) {
    const Frame lit = horde::testing::capture(*gw, 1.0 / 60, "look_room");
    EXPECT_EQ(stats().shadowRedraws, 1) << "the first frame draws the map";
    for (int i = 0; i < 5; ++i) {
        gw->frame(1.0 / 60);
        EXPECT_EQ(stats().shadowRedraws, 0) << "a still scene keeps its map";
    }
    // The same frame without the block's shadow: the floor in its shadow is darker.
    block().castShadows = false;
    const Frame unshadowed = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_GT(darker(lit, unshadowed), 3000);
    EXPECT_EQ(darker(unshadowed, lit), 0);
    block().castShadows = true;
    gw->frame(1.0 / 60);
    EXPECT_EQ(stats().shadowRedraws, 1) << "a caster back is another layout: drawn at once";

    // A block moved by a few centimetres is redrawn within the redraw interval, not at once
    // and not every frame; a new sun at once.
    world->find("Block")->setPosition({6.05f, 3, 10});
    int redraws = 0;
    for (int i = 0; i < 40; ++i) {
        gw->frame(1.0 / 60);
        redraws += stats().shadowRedraws;
    }
    EXPECT_EQ(redraws, 1);
    look().towardSun = Vec3{-0.6f, 0.5f, 0.3f}.normalized();
    const Frame otherSun = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_EQ(stats().shadowRedraws, 1);
    // With the sun on the other side the shadow falls away from the view: what was dark is lit.
    EXPECT_GT(darker(lit, otherSun), 3000);
}

TEST_F(LookWindow, MaterialsSkyAndSunComeFromTheLookNotFromNames) {
    const Frame first = horde::testing::capture(*gw, 1.0 / 60);
    // The sky: bluer at the top than at the horizon, and not one colour.
    const uint8_t* top = first.at(first.w / 2, first.h - 4);
    EXPECT_GT(top[2], top[0] + 30);
    // (The captured rows run from the top of the picture.)
    Frame sky = first;
    sky.rgba.resize(sky.rgba.size() / 4);
    EXPECT_GT(sky.colours(), 8);
    // The floor's pattern: many shades of one tint, not a flat fill.
    Frame floor = first;
    floor.rgba.erase(floor.rgba.begin(), floor.rgba.end() - ptrdiff_t(floor.rgba.size() / 4));
    EXPECT_GT(floor.colours(), 30);

    // Other names for the same materials draw the same picture.
    RenderLook& l = look();
    l.materials["slab"] = l.materials.at("floor");
    l.materials["pillar"] = l.materials.at("block");
    l.materials.erase("floor");
    l.materials.erase("block");
    world->find("Floor")->getComponent<MeshRenderer>()->material = "slab";
    block().material = "pillar";
    const Frame renamed = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_EQ(renamed.differing(first), 0);

    // A new tint for the floor's material turns the floor, not the sky.
    l.materials.at("slab").tint = {0.2f, 0.5f, 0.2f, 1};
    const Frame green = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_GT(green.differing(first, 0, 0, green.w, green.h / 3), green.w * green.h / 4);
    EXPECT_EQ(green.differing(first, 0, green.h - 40, green.w, green.h), 0);
    // A dimmer sun darkens the lit floor.
    l.sun = {0.3f, 0.3f, 0.3f, 1};
    const Frame dim = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_GT(darker(dim, green), green.w * green.h / 8);
}

// Meshes go to the GPU with their shared corners indexed, and only what the view can show is
// sent: copies behind the eye cost no vertices and leave the picture as it was, while a long
// wall whose middle lies behind the eye still shows the part that reaches into the view.
TEST_F(LookWindow, OnlyShapesTheViewCanShowAreSentAndIndexedMeshesDrawWhole) {
    RenderLook& l = look();
    l.materials["panel"] = {{0.9f, 0.1f, 0.1f, 1}, SurfacePattern::Plain, 1};
    l.materials["wall"] = {{0.1f, 0.8f, 0.2f, 1}, SurfacePattern::Plain, 1};
    // A panel across the middle of the view: four shared corners with their normals, and a third
    // triangle naming a corner that is not there (left out, the rest drawn).
    auto panel = std::make_shared<TriangleMesh>();
    panel->vertices = {{-1.5f, -1, 0}, {1.5f, -1, 0}, {1.5f, 1, 0}, {-1.5f, 1, 0}};
    panel->normals.assign(4, Vec3{0, 0, -1});
    panel->indices = {0, 1, 2, 0, 2, 3, 0, 2, 7};
    auto addMesh = [&](const char* name, Vec3 at, std::shared_ptr<const TriangleMesh> mesh,
                       const char* material) {
        GameObject& o = world->createObject(name);
        o.setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = MeshRenderer::Shape::Mesh;
        r.mesh = std::move(mesh);
        r.material = material;
        r.castShadows = false;
        return &r;
    };
    const Frame before = horde::testing::capture(*gw, 1.0 / 60);
    const int64_t sentBefore = stats().vertices;
    addMesh("Panel", {0, 0.9f, 6}, panel, "panel");
    const Frame withPanel = horde::testing::capture(*gw, 1.0 / 60, "look_room_panel");
    const uint8_t* mid = withPanel.at(withPanel.w / 2, withPanel.h / 2);
    EXPECT_GT(mid[0], mid[1] + 60) << "the panel fills the middle of the view";
    EXPECT_GT(withPanel.differing(before), withPanel.w * withPanel.h / 20);
    EXPECT_EQ(stats().vertices, sentBefore + 6) << "its two good triangles, indexed";
    const int64_t sentWithPanel = stats().vertices;

    // Forty copies behind the eye and one far off to its side.
    for (int i = 0; i < 40; ++i)
        addMesh("Behind", {float(i % 8) * 3 - 12, 1, -5.0f - float(i / 8) * 4}, panel, "panel");
    addMesh("Aside", {-60, 1, 5}, panel, "panel");
    const Frame withCopies = horde::testing::capture(*gw, 1.0 / 60);
    EXPECT_EQ(stats().vertices, sentWithPanel);
    EXPECT_EQ(withCopies.differing(withPanel), 0);

    // A wall along the right of the view from 40 m behind the eye to 8 m ahead of it.
    auto wall = std::make_shared<TriangleMesh>();
    wall->vertices = {{3, 0, -40}, {3, 0, 8}, {3, 3, 8}, {3, 3, -40}};
    wall->normals.assign(4, Vec3{-1, 0, 0});
    wall->indices = {0, 1, 2, 0, 2, 3};
    addMesh("Wall", {0, 0, 0}, wall, "wall");
    const Frame withWall = horde::testing::capture(*gw, 1.0 / 60, "look_room_wall");
    EXPECT_EQ(stats().vertices, sentWithPanel + 6);
    const int green = withWall.count([](const uint8_t* p) { return p[1] > p[0] + 60; },
                                     withWall.w / 2, 0, withWall.w, withWall.h);
    EXPECT_GT(green, withWall.w * withWall.h / 20) << "the wall's near part shows";
}

// The browser compiles the shaders as GLSL ES 3.00: every program of the window (the world's,
// the figures', the sky's, the shadow map's, the UI's) builds that way and draws the same room.
TEST_F(LookWindow, EveryShaderBuildsAsGlslEsAndDrawsTheSamePicture) {
    const Frame desktop = horde::testing::capture(*gw, 1.0 / 60);
    gw.reset();
    setenv("HORDE_GLSL_ES", "1", 1);
    PlayOptions o;
    o.window.vsync = false;
    o.audio = false;
    gw = std::make_unique<GameWindow>(*world, o);
    const Frame es = horde::testing::capture(*gw, 1.0 / 60, "look_room_es");
    unsetenv("HORDE_GLSL_ES");
    EXPECT_LT(es.differing(desktop), es.w * es.h / 200);
    EXPECT_GT(es.colours(), 30);
}

}  // namespace
