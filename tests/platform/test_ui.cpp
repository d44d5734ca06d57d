// UI widgets and the event system: clicks, presses, sliders, layout, drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/StrictWorld.h"

using namespace horde;

namespace {

// A 1280 x 720 screen with one canvas made for it (one canvas unit = one pixel).
struct UiScene : ::testing::Test {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    World world{scenes, *store, test::strictWorld()};
    GameObject* canvas = nullptr;
    std::vector<std::string> log;

    UiScene() {
        canvas = &world.createObject("Canvas");
        auto& c = canvas->addComponent<Canvas>();
        c.referenceResolution = {1280, 720};
    }
    Input& input() { return world.service<Input>(); }

    // A 200 x 100 button with an image, centred at (x, y) in pixels.
    Button& button(const std::string& name, float x, float y, GameObject* parent = nullptr) {
        auto& o = world.createObject(name, parent ? parent : canvas);
        RectTransform::Layout l;
        l.anchorMin = l.anchorMax = {0, 0};
        l.anchoredPosition = {x, y};
        l.sizeDelta = {200, 100};
        o.addComponent<RectTransform>(l);
        o.addComponent<Image>();
        auto& b = o.addComponent<Button>();
        b.onClick.add([this, name] { log.push_back(name + ".click"); });
        b.onPress.add([this, name](const PointerEventData& e) {
            log.push_back(name + ".press " + std::to_string(e.pointerId) + " " +
                          std::to_string(int(e.position.x)));
        });
        b.onRelease.add([this, name](const PointerEventData& e) {
            log.push_back(name + ".release " + std::to_string(e.pointerId));
        });
        return b;
    }
    void tap(int id, Vec2 down, Vec2 up) {
        input().pushPointerDown(id, down);
        world.step();
        input().pushPointerUp(id, up);
        world.step();
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UiScene, ClickNeedsTheReleaseOverTheButtonThatWasPressed) {
    button("Fire", 300, 300);
    button("Aim", 600, 300);
    tap(3, {310, 290}, {320, 310});
    EXPECT_EQ(take(), (Log{"Fire.press 3 310", "Fire.release 3", "Fire.click"}));

    // Released over another button: the pressed one hears the release, nobody clicks.
    tap(0, {310, 290}, {600, 300});
    EXPECT_EQ(take(), (Log{"Fire.press 0 310", "Fire.release 0"}));

    // Dragged off and back on before the release still clicks.
    input().pushPointerDown(kMousePointer, {300, 300});
    input().pushPointerMove(kMousePointer, {900, 600});
    world.step();
    input().pushPointerMove(kMousePointer, {300, 300});
    input().pushPointerUp(kMousePointer, {300, 300});
    world.step();
    EXPECT_EQ(take(), (Log{"Fire.press -1 300", "Fire.release -1", "Fire.click"}));
}

TEST_F(UiScene, NotInteractableButtonIgnoresPressesButStillCoversWhatIsBelow) {
    auto& below = button("Below", 300, 300);
    auto& top = button("Top", 300, 300);
    top.interactable = false;
    tap(1, {300, 300}, {300, 300});
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(top.isPressed());

    // Pressed while interactable, switched off while held: the release still arrives, no click.
    top.interactable = true;
    input().pushPointerDown(1, {300, 300});
    world.step();
    EXPECT_TRUE(top.isPressed());
    top.interactable = false;
    input().pushPointerUp(1, {300, 300});
    world.step();
    EXPECT_EQ(take(), (Log{"Top.press 1 300", "Top.release 1"}));

    // Hidden, the top button neither catches nor covers.
    top.gameObject().setActive(false);
    tap(1, {300, 300}, {300, 300});
    EXPECT_EQ(take(), (Log{"Below.press 1 300", "Below.release 1", "Below.click"}));
    (void)below;
}

TEST_F(UiScene, TopmostIsTheLaterSiblingAndTheHigherCanvasAndLabelsPassToTheirButton) {
    button("First", 300, 300);
    auto& second = button("Second", 350, 300);
    auto& label = world.createObject("Label", &second.gameObject());
    label.addComponent<RectTransform>(RectTransform::stretch());
    auto& text = label.addComponent<Text>("Fire");
    text.raycastTarget = true;  // a catching label on the button still reaches the button

    tap(0, {340, 300}, {340, 300});
    EXPECT_EQ(take(), (Log{"Second.press 0 340", "Second.release 0", "Second.click"}));

    // A panel image on a canvas above swallows the pointer: it has no handler anywhere above it.
    auto& overlay = world.createObject("Overlay");
    overlay.addComponent<Canvas>().sortingOrder = 5;
    auto& panel = world.createObject("Panel", &overlay);
    panel.addComponent<RectTransform>(RectTransform::stretch());
    panel.addComponent<Image>();
    EXPECT_EQ(world.service<EventSystem>().hitTest({340, 300}), &panel);
    tap(0, {340, 300}, {340, 300});
    EXPECT_TRUE(take().empty());
}

TEST_F(UiScene, HandlersOfDestroyedComponentsAndFailingHandlersDoNotStopTheRest) {
    struct Target : Component {
        int calls = 0;
        void hit() { ++calls; }
    };
    auto& b = button("B", 300, 300);
    auto& t = world.createObject("T").addComponent<Target>();
    auto& gone = world.createObject("Gone").addComponent<Target>();
    b.onClick.add(gone, &Target::hit);
    b.onClick.add([] { throw std::runtime_error("broken handler"); });
    b.onClick.add(t, &Target::hit);
    world.destroy(gone.gameObject());
    world.step();
    tap(0, {300, 300}, {300, 300});
    EXPECT_EQ(t.calls, 1);
    EXPECT_EQ(take().back(), "B.click");
}

TEST_F(UiScene, SliderClampsAndNotifiesOnlyOnChange) {
    auto& o = world.createObject("Sensitivity", canvas);
    RectTransform::Layout l;
    l.anchorMin = l.anchorMax = {0, 0};
    l.pivot = {0, 0};
    l.anchoredPosition = {100, 100};
    l.sizeDelta = {400, 40};
    o.addComponent<RectTransform>(l);
    auto& s = o.addComponent<Slider>(Slider::Settings{.minValue = 1, .maxValue = 5, .value = 2});
    std::vector<float> seen;
    s.onValueChanged.add([&](float v) { seen.push_back(v); });

    s.setValue(40);
    EXPECT_EQ(s.value(), 5);
    s.setValue(7);  // clamps to the same value: no second call
    s.setValue(std::nanf(""));
    EXPECT_EQ(seen, (std::vector<float>{5}));
    s.setValue(-3);
    EXPECT_EQ(s.value(), 1);
    EXPECT_EQ(s.normalizedValue(), 0);

    s.setWholeNumbers(true);
    s.setValue(2.5f);
    EXPECT_EQ(s.value(), 3);  // halves away from zero
    s.setValueWithoutNotify(4);
    EXPECT_EQ(seen, (std::vector<float>{5, 1, 3}));

    // A pointer pressed at three quarters of the bar and dragged to the far left.
    input().pushPointerDown(0, {400, 120});
    world.step();
    EXPECT_EQ(s.value(), 4);
    input().pushPointerMove(0, {-50, 120});
    world.step();
    EXPECT_EQ(s.value(), 1);
    s.setRange(2, 3);  // re-clamps
    EXPECT_EQ(s.value(), 2);
    EXPECT_EQ(seen, (std::vector<float>{5, 1, 3, 1, 2}));
}

TEST_F(UiScene, AnchorsAndCanvasScalingPlaceWidgetsOnAnyScreen) {
    world.service<Screen>().setSize({2560, 1440});  // twice the reference: scale 2
    auto& corner = world.createObject("Corner", canvas);
    RectTransform::Layout l;
    l.anchorMin = l.anchorMax = {1, 1};
    l.pivot = {1, 1};
    l.anchoredPosition = {-10, -10};
    l.sizeDelta = {100, 50};
    corner.addComponent<RectTransform>(l);
    EXPECT_EQ(RectTransform::screenRectOf(corner), (Rect{2340, 1320, 200, 100}));

    auto& bar = world.createObject("Bar", canvas);
    bar.addComponent<RectTransform>(RectTransform::Layout{
        .anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {-40, 30}});
    auto& child = world.createObject("Half", &bar);
    child.addComponent<RectTransform>(
        RectTransform::Layout{.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .sizeDelta = {0, 0}});
    EXPECT_EQ(RectTransform::rectOf(bar), (Rect{20, 0, 1240, 30}));
    EXPECT_EQ(RectTransform::rectOf(child), (Rect{20, 0, 620, 30}));

    // A wide phone screen matched half by width, half by height.
    world.service<Screen>().setSize({2400, 1080});
    float expected = std::sqrt((2400.0f / 1280) * (1080.0f / 720));
    EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), expected, 1e-5f);
}

// The draw list carries each rectangle down the tree instead of walking up from every widget:
// every node it lists has exactly the rectangle the walk up gives, through plain objects, deep
// chains, a disabled nested canvas (its own scale and rectangle) and inactive branches.
TEST_F(UiScene, DrawListRectanglesAreTheWidgetsOwnScreenRectangles) {
    world.service<Screen>().setSize({2400, 1080});
    GameObject* parent = canvas;
    for (int depth = 0; depth < 6; ++depth) {
        auto& o = world.createObject("Deep" + std::to_string(depth), parent);
        o.addComponent<RectTransform>(RectTransform::Layout{.anchorMin = {0.1f, 0.2f},
                                                            .anchorMax = {0.9f, 0.7f},
                                                            .pivot = {0.3f, 0.6f},
                                                            .anchoredPosition = {7, -3},
                                                            .sizeDelta = {-11, 5}});
        parent = &o;
    }
    auto& plain = world.createObject("Plain", parent);  // no RectTransform: its parent's rectangle
    button("UnderPlain", 40, 30, &plain);
    auto& off = world.createObject("OffCanvas", canvas);
    auto& nested = off.addComponent<Canvas>();
    nested.referenceResolution = {640, 360};
    nested.setEnabled(false);  // not a root of its own: drawn with its parent canvas
    button("InOffCanvas", 100, 50, &off);
    auto& hidden = world.createObject("Hidden", canvas);
    button("UnderHidden", 10, 10, &hidden);
    hidden.setActive(false);

    std::vector<UiNode> list = world.service<EventSystem>().drawList();
    std::vector<std::string> names;
    for (const UiNode& n : list) {
        names.push_back(n.object->name);
        EXPECT_EQ(n.screenRect, RectTransform::screenRectOf(*n.object)) << n.object->name;
    }
    for (const char* listed : {"Deep5", "UnderPlain", "OffCanvas", "InOffCanvas"})
        EXPECT_NE(std::find(names.begin(), names.end(), listed), names.end()) << listed;
    EXPECT_EQ(std::find(names.begin(), names.end(), "UnderHidden"), names.end());
}

TEST(Gradient, BlendsBetweenKeysAndHoldsTheEnds) {
    Gradient g({{1, Color::green()}, {0.5f, Color::yellow()}, {0.0f, Color::red()}});
    EXPECT_EQ(g.evaluate(-1), Color::red());
    EXPECT_EQ(g.evaluate(0), Color::red());
    Color q = g.evaluate(0.25f);
    EXPECT_NEAR(q.r, 1, 1e-6f);
    EXPECT_NEAR(q.g, 0.46f, 1e-6f);
    EXPECT_EQ(g.evaluate(1), Color::green());
    EXPECT_EQ(g.evaluate(7), Color::green());
    g.setMode(Gradient::Mode::Fixed);
    EXPECT_EQ(g.evaluate(0.3f), Color::yellow());
    EXPECT_EQ(Gradient{}.evaluate(0.5f), Color::white());
}

TEST_F(UiScene, ClickHandlerMayBringTheWorldsFirstSoundAndAnimation) {
    // Showing the panel wakes an AudioSource and an Animator while the event system runs, so
    // the world gains its Audio and Animation services in the middle of frame step 2.
    auto& panel = world.createObject("Panel");
    panel.setActive(false);
    auto& music = panel.addComponent<AudioSource>();
    music.clip = makeClip("menu", 3);
    music.playOnAwake = true;
    AnimatorControllerDef def;
    def.layers = {{"Base", 1, "", {{"Open", 1, false}}}};
    panel.addComponent<Animator>(AnimatorController::make(def));
    auto& b = button("Open", 300, 300);
    b.onClick.add([&] { panel.setActive(true); });
    tap(0, {300, 300}, {300, 300});
    world.runFor(1.5);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(world.service<Audio>().wasPlayed("menu"));
    EXPECT_NEAR(panel.getComponent<Animator>()->normalizedTime(0), 1.5f, 0.02f);
}

TEST_F(UiScene, GameComponentsHearPointerDownDragAndUpWithIdAndPosition) {
    struct LookField : Component, PointerHandler {
        std::vector<std::string>* log;
        void onPointerDown(const PointerEventData& e) override {
            log->push_back("down " + std::to_string(e.pointerId) + " " +
                           std::to_string(int(e.position.x)));
        }
        void onDrag(const PointerEventData& e) override {
            log->push_back("drag " + std::to_string(int(e.delta.x)));
        }
        void onPointerUp(const PointerEventData& e) override {
            log->push_back("up " + std::to_string(int(e.position.x)) + " from " +
                           std::to_string(int(e.pressPosition.x)));
        }
    };
    auto& o = world.createObject("TouchField", canvas);
    o.addComponent<RectTransform>(
        RectTransform::Layout{.anchorMin = {0.5f, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
    auto& field = o.addComponent<LookField>();
    field.log = &log;
    button("Fire", 1000, 300);  // lies over the field: takes its own pointers

    input().pushPointerDown(2, {700, 100});
    input().pushPointerDown(5, {1000, 300});
    world.step();
    input().pushPointerMove(2, {730, 100});
    world.step();
    input().pushPointerUp(2, {100, 100});  // released over the left half, outside the field
    input().pushPointerUp(5, {1000, 300});
    world.step();
    EXPECT_EQ(take(), (Log{"down 2 700", "Fire.press 5 1000", "drag 30", "up 100 from 700",
                           "Fire.release 5", "Fire.click"}));

    field.setEnabled(false);  // a disabled handler neither hears nor catches
    tap(0, {700, 100}, {700, 100});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world.service<EventSystem>().hitTest({700, 100}), nullptr);
}
