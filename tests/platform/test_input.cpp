// Input: the touch list, the mouse position, named buttons and the on-screen joystick.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

struct InputScene : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    Input& input = world.service<Input>();
};

}  // namespace

TEST_F(InputScene, TouchListKeepsBeginOrderAndPhasesAndDropsEndedTouchesNextFrame) {
    input.pushPointerDown(4, {10, 10});
    input.pushPointerDown(2, {50, 50});
    input.pushPointerDown(kMousePointer, {7, 8});  // the mouse is no touch
    world.step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touches()[0].fingerId, 4);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(input.mousePosition(), (Vec2{7, 8}));

    input.pushPointerMove(4, {15, 10});
    input.pushPointerUp(2, {55, 50});
    world.step();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{5, 0}));
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Ended);

    world.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, 4);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{0, 0}));

    input.pushMouseMove({100, 200});  // hovering moves the mouse position
    world.step();
    EXPECT_EQ(input.mousePosition(), (Vec2{100, 200}));
}

TEST_F(InputScene, NamedButtonWentDownOnlyInTheFrameItWentDownEvenIfReleasedInIt) {
    input.pushButton("G", true);
    world.step();
    EXPECT_TRUE(input.getButtonDown("G"));
    EXPECT_TRUE(input.getButton("G"));
    world.step();
    EXPECT_FALSE(input.getButtonDown("G"));
    EXPECT_TRUE(input.getButton("G"));
    input.pushButton("G", true);  // still held: no new down
    world.step();
    EXPECT_FALSE(input.getButtonDown("G"));

    input.pushButton("G", false);
    input.pushButton("Q", true);
    input.pushButton("Q", false);  // a tap quicker than a frame
    world.step();
    EXPECT_TRUE(input.getButtonUp("G"));
    EXPECT_TRUE(input.getButtonDown("Q"));
    EXPECT_FALSE(input.getButton("Q"));
    EXPECT_FALSE(input.getButtonDown("Unknown"));

    input.pushButton("G", true);
    input.pushPointerDown(1, {1, 1});
    world.step();
    input.releaseAll();  // focus lost
    world.step();
    EXPECT_FALSE(input.getButton("G"));
    EXPECT_EQ(input.touches().at(0).phase, TouchPhase::Ended);
}

TEST_F(InputScene, JoystickIsZeroInTheDeadZoneOneAtTheRimAndZeroWhenLetGo) {
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>().referenceResolution = {1280, 720};
    auto& o = world.createObject("Joystick", &canvas);
    o.addComponent<RectTransform>(RectTransform::Layout{.anchorMin = {0, 0},
                                                        .anchorMax = {0, 0},
                                                        .anchoredPosition = {200, 200},
                                                        .sizeDelta = {200, 200}});
    o.addComponent<Image>();
    auto& stick = o.addComponent<Joystick>();
    stick.deadZone = 0.2f;
    struct Case {
        Vec2 at;
        Vec2 dir;
    } cases[] = {
        {{210, 210}, {0, 0}},     // inside the dead zone (length 0.14)
        {{200, 219}, {0, 0}},     // still inside (0.19)
        {{200, 250}, {0, 0.5f}},  // halfway up
        {{300, 200}, {1, 0}},     // at the rim
        {{200, 50}, {0, -1}},     // beyond the rim: cut to length 1
        {{500, 500}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    input.pushPointerDown(0, {200, 200});
    world.step();
    EXPECT_EQ(stick.direction(), (Vec2{0, 0}));
    for (auto& c : cases) {
        input.pushPointerMove(0, c.at);
        world.step();
        EXPECT_NEAR(stick.direction().x, c.dir.x, 1e-5f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(stick.direction().y, c.dir.y, 1e-5f) << c.at.x << "," << c.at.y;
        EXPECT_LE(stick.direction().magnitude(), 1.0f + 1e-6f);
    }
    // A second finger on the stick does not take it over.
    input.pushPointerDown(1, {200, 290});
    world.step();
    EXPECT_NEAR(stick.vertical(), std::sqrt(0.5f), 1e-5f);
    input.pushPointerUp(0, {500, 500});
    world.step();
    EXPECT_EQ(stick.direction(), (Vec2{0, 0}));
    EXPECT_FALSE(stick.held());
}

// What the platform reports about the screen is not taken blindly: a density that is unknown,
// not a number or beyond any display falls back to the phone baseline, and safe-area margins
// that are negative, not a number or larger than a third of their side are held to something
// that leaves the controls room.
TEST_F(InputScene, ScreenDensityAndSafeAreaReportsAreHeldToSaneValues) {
    Screen& screen = world.service<Screen>();
    screen.setSize({2400, 1080});
    struct Dpi {
        float reported, used;
        bool believed;
    };
    for (const Dpi& d :
         {Dpi{401, 401, true}, Dpi{0, Screen::kFallbackDpi, false},
          Dpi{NAN, Screen::kFallbackDpi, false}, Dpi{-96, Screen::kFallbackDpi, false},
          Dpi{20000, Screen::kFallbackDpi, false}, Dpi{49, Screen::kFallbackDpi, false}}) {
        screen.setDpi(d.reported);
        EXPECT_FLOAT_EQ(screen.dpi(), d.used) << d.reported;
        EXPECT_EQ(screen.dpiReported(), d.believed) << d.reported;
    }
    screen.setSafeArea({-5, NAN, 1e9f, 44});
    EXPECT_EQ(screen.safeArea(), (SafeArea{0, 0, 360, 44}));
    screen.setSafeArea({120, 120, 0, 0});
    EXPECT_EQ(screen.safeArea(), (SafeArea{120, 120, 0, 0}));
}
