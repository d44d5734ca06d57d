// The zombies' stand-in of boxes (drawn when the model files cannot be read) in a window: it moves
// as the scene's entry for its Animator's state says, for every kind, whatever the clip's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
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
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"

using namespace horde;
using namespace horde::frontend;

namespace {

// The five kinds' figures in a row 6 m ahead, each turned three quarters to the camera so that
// a stride shows, dressed and animated as the zombie templates are (without their behaviour,
// which would walk them off). Each stands in a band of the picture 208 pixels wide.
void row(World& w) {
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 5});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {30, 0.1f, 30};
    mr.color = {0.45f, 0.45f, 0.45f, 1};
    GameObject& eye = w.createObject("Eye");
    eye.setPosition({0, 1.2f, -1});
    eye.addComponent<Camera>().fieldOfView = 60;
    for (int kind = 1; kind <= 5; ++kind) {
        const tuning::ZombieKind& k = *tuning::zombieKind(kind);
        GameObject& z = w.createObject("Figure" + std::to_string(kind));
        z.setPositionAndRotation({-4.0f + 2.0f * float(kind - 1), 0, 5}, Quat::euler(0, 120, 0));
        scenes::dressZombieFigure(z.addComponent<MeshRenderer>(), k);
        z.addComponent<Animator>(scenes::zombieAnimations(k));
    }
}

struct StandInMotion : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    void SetUp() override {
        setenv("HORDE_ASSETS", "/nonexistent/horde-assets", 1);
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
    }
    void TearDown() override {
        gw.reset();
        world.reset();
        x.reset();
        unsetenv("HORDE_ASSETS");
    }
    void open() {
        gw.reset();
        world.reset();
        scenes = SceneRegistry{};
        scenes.add("Row", row);
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("Row"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        gw = std::make_unique<GameWindow>(*world, o);
    }
    Animator& animator(int kind) {
        return need(need(world->find("Figure" + std::to_string(kind))).getComponent<Animator>());
    }
};

// Two pictures a quarter of a second apart in each state: the boxes stay put while a figure
// stands, and move while it walks or runs (kinds 1 and 5 shamble on their "Walk" clip, the rest
// run), swings or falls. A figure that stood through its chase, or swayed while it stood, fails.
TEST_F(StandInMotion, EachKindMovesAsItsStateSays) {
    struct Case {
        const char* state;
        std::function<void(Animator&)> enter;
        bool moves;
    };
    const Case cases[] = {
        {"Idle", [](Animator&) {}, false},
        {"ChaseRun", [](Animator& a) { a.setBool("ChaseRun", true); }, true},
        {"AttackPlayer",
         [](Animator& a) {
             a.setBool("ChaseRun", true);
             a.setBool("AttackPlayer", true);
         },
         true},
        {"Z_FallingBack", [](Animator& a) { a.play("Z_FallingBack", 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        open();
        if (IsSkipped()) return;
        for (int kind = 1; kind <= 5; ++kind) c.enter(animator(kind));
        for (int i = 0; i < 6; ++i) gw->frame(1.0 / 60);
        for (int kind = 1; kind <= 5; ++kind) ASSERT_EQ(animator(kind).currentState(0), c.state);
        const horde::testing::Frame first = horde::testing::capture(*gw, 1.0 / 60);
        gw->frame(0.25);
        const std::string name = std::string("stand_in_") + c.state;
        const horde::testing::Frame second = horde::testing::capture(*gw, 1.0 / 60, name);
        EXPECT_EQ(gw->renderer().stats().skinnedFigures, 0);
        for (int kind = 1; kind <= 5; ++kind) {
            SCOPED_TRACE(kind);
            const int middle = 640 + 208 * (kind - 3);
            const int changed = first.differing(second, middle - 104, 0, middle + 104, 720);
            if (c.moves) {
                EXPECT_GT(changed, 400);
            } else {
                EXPECT_EQ(changed, 0);
            }
        }
    }
}

}  // namespace
