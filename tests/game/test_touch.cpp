// The look field: drag distance per frame from touches (found by finger id) or the mouse,
// zero while held still and from the release on; and the press flag of FixedButton.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/FixedButton.h"
#include "player/FixedTouchField.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

class TouchFieldTest : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    Ref<FixedTouchField> field;
    Ref<FixedButton> button;

    // The field covers the right half of a 1280 x 720 screen; a button sits at the bottom left.
    TouchFieldTest() {
        GameObject& canvas = world.createObject("HUD");
        canvas.addComponent<Canvas>().referenceResolution = {1280, 720};
        auto place = [&](const char* name, Vec2 at, Vec2 size) -> GameObject& {
            GameObject& o = world.createObject(name, &canvas);
            RectTransform::Layout l;
            l.anchorMin = l.anchorMax = {0, 0};
            l.anchoredPosition = at;
            l.sizeDelta = size;
            o.addComponent<RectTransform>(l);
            o.addComponent<Image>();
            return o;
        };
        field = place("TouchField", {960, 360}, {640, 720}).addComponent<FixedTouchField>();
        button = place("FireButton", {100, 100}, {150, 150}).addComponent<FixedButton>();
        world.step();
    }
    Input& input() { return world.service<Input>(); }
    Vec2 dist() const { return field->TouchDist; }
};

TEST_F(TouchFieldTest, APressWithoutMotionGivesZeroAndTheFirstFrameAfterItTheDistanceMoved) {
    input().pushPointerDown(0, {900, 300});
    world.step();
    EXPECT_TRUE(field->Pressed);
    EXPECT_EQ(dist(), (Vec2{0, 0}));
    world.step();
    EXPECT_EQ(dist(), (Vec2{0, 0}));
    input().pushPointerMove(0, {925, 290});
    world.step();
    EXPECT_EQ(dist(), (Vec2{25, -10}));
    input().pushPointerMove(0, {930, 300});
    world.step();
    EXPECT_EQ(dist(), (Vec2{5, 10}));
    world.step();
    EXPECT_EQ(dist(), (Vec2{0, 0}));

    input().pushPointerUp(0, {930, 300});
    world.step();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(dist(), (Vec2{0, 0}));
    input().pushMouseMove({100, 100});
    world.step();
    EXPECT_EQ(dist(), (Vec2{0, 0}));  // released: nothing turns the view
}

TEST_F(TouchFieldTest, APressAndAMoveInTheSameFrameGiveTheDistanceAtOnce) {
    input().pushPointerDown(0, {900, 300});
    input().pushPointerMove(0, {880, 340});
    world.step();
    EXPECT_EQ(dist(), (Vec2{-20, 40}));
}

TEST_F(TouchFieldTest, AMouseDragIsMeasuredFromTheMousePosition) {
    input().pushPointerDown(kMousePointer, {1000, 400});
    world.step();
    EXPECT_EQ(field->pointerId(), kMousePointer);
    input().pushPointerMove(kMousePointer, {1010, 380});
    world.step();
    EXPECT_EQ(dist(), (Vec2{10, -20}));
}

TEST_F(TouchFieldTest, TheLookFingerKeepsItsDragWhenAnEarlierFingerLifts) {
    input().pushPointerDown(0, {100, 100});  // thumb on the fire button
    world.step();
    input().pushPointerDown(1, {900, 300});  // look finger: second in the touch list
    world.step();
    ASSERT_TRUE(button->Pressed);
    EXPECT_EQ(field->pointerId(), 1);
    input().pushPointerMove(1, {910, 300});
    world.step();
    EXPECT_EQ(dist(), (Vec2{10, 0}));

    input().pushMouseMove({5, 5});  // an unrelated mouse position
    input().pushPointerUp(0, {100, 100});
    world.step();
    EXPECT_FALSE(button->Pressed);
    world.step();  // the lifted thumb has left the list: the look finger is now first
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(dist(), (Vec2{0, 0}));
    input().pushPointerMove(1, {915, 305});
    world.step();
    EXPECT_EQ(dist(), (Vec2{5, 5}));
}

// Two fingers on the field: the first keeps the drag while the second lands, moves and lifts;
// the mouse pressing the field meanwhile does not take it either.
TEST_F(TouchFieldTest, ASecondPointerOnTheFieldNeitherTakesNorEndsTheFirstFingersDrag) {
    input().pushPointerDown(0, {900, 300});
    world.step();
    input().pushPointerDown(1, {1100, 500});
    input().pushPointerMove(0, {910, 300});
    world.step();
    EXPECT_EQ(field->pointerId(), 0);
    EXPECT_EQ(dist(), (Vec2{10, 0}));
    input().pushPointerMove(1, {1150, 450});
    input().pushPointerMove(0, {910, 320});
    world.step();
    EXPECT_EQ(dist(), (Vec2{0, 20}));
    input().pushPointerUp(1, {1150, 450});
    world.step();
    EXPECT_TRUE(field->Pressed);
    input().pushPointerDown(kMousePointer, {1000, 400});
    input().pushPointerMove(kMousePointer, {1040, 400});
    world.step();
    input().pushPointerUp(kMousePointer, {1040, 400});
    input().pushPointerMove(0, {905, 320});
    world.step();
    EXPECT_TRUE(field->Pressed);
    EXPECT_EQ(field->pointerId(), 0);
    EXPECT_EQ(dist(), (Vec2{-5, 0}));

    input().pushPointerUp(0, {905, 320});
    world.step();
    EXPECT_FALSE(field->Pressed);
    input().pushPointerDown(1, {1000, 300});  // the next press takes the field
    world.step();
    EXPECT_EQ(field->pointerId(), 1);
}

TEST_F(TouchFieldTest, AnIdNotInTheTouchListFallsBackToTheMouse) {
    // A pointer the field took whose touch is gone from the list without an up reaching it.
    input().pushPointerDown(3, {900, 300});
    world.step();
    field->gameObject().setActive(false);  // the up goes nowhere while the field is hidden
    input().pushPointerUp(3, {900, 300});
    world.step();
    field->gameObject().setActive(true);
    ASSERT_TRUE(field->Pressed);
    input().pushMouseMove({950, 330});
    world.step();
    EXPECT_EQ(dist(), (Vec2{50, 30}));

    // That finger is gone: the next one to press the field takes the drag.
    input().pushPointerDown(4, {1000, 300});
    world.step();
    EXPECT_EQ(field->pointerId(), 4);
    input().pushPointerMove(4, {1003, 296});
    world.step();
    EXPECT_EQ(dist(), (Vec2{3, -4}));
}

}  // namespace
