// The touch layout editor on the Dust scene as built, driven through the UI's own input: a drag
// moves a control and a drag on its corner resizes it, on the HUD as in the editor; the mirror,
// the opacity and the floating joystick; the layout kept per aspect class and written to the
// settings file, from which the next level starts with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/settings/ControlSettings.h"
#include "platform/store/Store.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/VectorIcon.h"
#include "scenes/Scenes.h"
#include "scenes/rig/TouchLayout.h"
#include "tests/StrictWorld.h"
#include "tests/scenes/LayoutCheck.h"

namespace horde {
namespace {

class LayoutEditorTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("horde-layout-editor-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "settings.toml";
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::ofstream(file) << "[display]\nwidth = 1280\n";
        registerGameScenes(scenes);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void open(const char* scene = "Dust") {
        world.reset();
        resetGameStatics();
        DataHandler::levelNumber = 1;
        DataHandler::selectedGun = 4;  // a gun that fires while held: the fire button shows
        std::vector<std::string> problems;
        WorldOptions o = test::strictWorld();
        o.settings = std::make_shared<const Settings>(Settings::load(file, problems));
        ASSERT_TRUE(problems.empty()) << problems[0];
        world = std::make_unique<World>(scenes, *store, o);
        ASSERT_TRUE(world->openScene(scene));
        world->runFor(0.1);
    }
    Input& input() { return world->service<Input>(); }
    Rect rect(const char* name) const {
        GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name << " is not shown";
        return o ? RectTransform::screenRectOf(*o) : Rect{};
    }
    void tap(const char* name) {
        const Vec2 c = rect(name).center();
        input().pushPointerDown(0, c);
        input().pushPointerUp(0, c);
        world->step();
        world->step();
    }
    // A finger pressed at `from`, moved by `by` in four steps a frame apart, and lifted.
    void drag(Vec2 from, Vec2 by) {
        input().pushPointerDown(0, from);
        world->step();
        for (int i = 1; i <= 4; ++i) {
            input().pushPointerMove(0, from + by * (i / 4.0f));
            world->step();
        }
        input().pushPointerUp(0, from + by);
        world->step();
        world->step();
    }
    void openEditor() {
        tap("PauseButton");
        tap("ControlsLayoutButton");
        ASSERT_NE(world->find("LayoutEditorPanel"), nullptr);
        EXPECT_EQ(world->find("PauseBox"), nullptr) << "the pause box stays under the editor";
    }
    void expectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1.0f) << what;
        EXPECT_NEAR(a.y, b.y, 1.0f) << what;
    }
    std::string fileText() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A drag on a control's copy moves the real control by as much; a drag on its corner grows it
// about its centre; what follows it (the handgun fire button, the magazine) goes along; Done
// writes the place to the settings file and the next level starts with it.
TEST_F(LayoutEditorTest, DragAndResizeMoveTheHudsControlsAndAreKept) {
    open();
    const Rect fire = rect("FireButton"), ammo = rect("AmmoText"), aim = rect("AimButton");
    openEditor();
    expectNear(rect("LayoutFireButton").center(), fire.center(), "the copy sits where it is");

    drag(rect("LayoutFireButton").center(), {-300, 150});
    const Rect moved = rect("LayoutFireButton");
    expectNear(moved.center(), fire.center() + Vec2{-300, 150}, "the copy follows the finger");
    Rect resize = rect("LayoutFireButtonResize");
    drag(resize.center(), {40, 40});
    const Rect grown = rect("LayoutFireButton");
    expectNear(grown.center(), moved.center(), "a resize keeps the centre");
    EXPECT_NEAR(grown.width, fire.width + 80, 1.5f);
    tap("LayoutDoneButton");
    EXPECT_EQ(world->find("LayoutEditorPanel"), nullptr);
    EXPECT_NE(world->find("PauseBox"), nullptr);

    const Rect now = rect("FireButton");
    expectNear(now.center(), grown.center(), "the HUD's fire button");
    EXPECT_NEAR(now.width, grown.width, 1.0f);
    expectNear(rect("AimButton").center(), aim.center(), "a control not moved stays");
    // The magazine keeps its place beside the fire button, grown with it.
    const float k = now.width / fire.width;
    expectNear(rect("AmmoText").center(), now.center() + (ammo.center() - fire.center()) * k,
               "the magazine beside it");

    const std::string text = fileText();
    EXPECT_NE(text.find("[display]\nwidth = 1280\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[layout.\"16:9\"]\nFireButton = ["), std::string::npos) << text;
    open();
    expectNear(rect("FireButton").center(), now.center(), "the next level's fire button");
    EXPECT_NEAR(rect("FireButton").width, now.width, 1.0f);
}

// A drag cannot take a control off the screen or below the smallest touch target; Reset takes
// every control of this class back to its default place.
TEST_F(LayoutEditorTest, ControlsStayOnTheScreenAndResetRestoresTheDefault) {
    open();
    const Rect jump = rect("JumpButton");
    openEditor();
    drag(rect("LayoutJumpButton").center(), {-2000, -2000});
    drag(rect("LayoutJumpButtonResize").center(), {-400, -400});
    const Rect cornered = rect("LayoutJumpButton");
    EXPECT_GE(cornered.x, -0.5f);
    EXPECT_GE(cornered.y, -0.5f);
    // Half its size at the least, and never below the 9 mm target.
    const float mm9 = scenes::kMinTouchTargetMm * world->service<Screen>().pixelsPerMillimetre();
    ASSERT_GT(mm9, jump.width * 0.5f);
    EXPECT_NEAR(cornered.width, mm9, 0.5f);
    tap("LayoutResetButton");
    expectNear(rect("LayoutJumpButton").center(), jump.center(), "reset");
    tap("LayoutDoneButton");
    expectNear(rect("JumpButton").center(), jump.center(), "reset, on the HUD");
}

// The mirror puts the joystick right and the buttons left (and the look field with them); the
// opacity slider fades every control; each aspect class keeps its own layout.
TEST_F(LayoutEditorTest, MirrorOpacityAndAspectClasses) {
    open();
    const float w = world->service<Screen>().width();
    const Rect fire = rect("FireButton"), stick = rect("MoveJoystick");
    const float faceAlpha =
        need(need(world->find("FireButton")).getComponent<VectorIcon>()).color.a;
    openEditor();
    drag(rect("LayoutAimButton").center(), {-200, 0});
    const Vec2 aimMoved = rect("LayoutAimButton").center();
    tap("LayoutMirrorButton");
    EXPECT_EQ(need(need(world->find("LayoutMirrorButtonText")).getComponent<Text>()).text,
              "Left hand: On");
    // The opacity slider's left end is its least.
    const Rect slider = rect("LayoutOpacitySlider");
    tap("LayoutOpacitySlider");  // its middle
    input().pushPointerDown(0, {slider.x + 1, slider.center().y});
    input().pushPointerUp(0, {slider.x + 1, slider.center().y});
    world->runFor(0.05);
    tap("LayoutDoneButton");
    tap("ResumeButton");

    expectNear(rect("FireButton").center(), {w - fire.center().x, fire.center().y},
               "mirrored fire");
    expectNear(rect("MoveJoystick").center(), {w - stick.center().x, stick.center().y},
               "mirrored joystick");
    expectNear(rect("AimButton").center(), {w - aimMoved.x, aimMoved.y}, "the moved aim, mirrored");
    const Rect field = rect("TouchField");
    EXPECT_NEAR(field.x, 0, 0.5f);
    EXPECT_LT(field.x + field.width, w * 0.61f);
    EXPECT_NEAR(need(need(world->find("FireButton")).getComponent<VectorIcon>()).color.a,
                faceAlpha * 0.1f, 1e-4f);
    const std::string text = fileText();
    EXPECT_NE(text.find("left_handed = true"), std::string::npos) << text;
    EXPECT_NE(text.find("opacity = 10"), std::string::npos) << text;

    // A 4:3 screen has its own layout: the default one (mirrored), not the 16:9 aim's place.
    world->service<Screen>().setSize({1024, 768});
    world->step();
    const Rect aim43 = rect("AimButton");
    world->service<ControlSettings>().edit().set("controls.left_handed", false);
    world->step();
    const Rect aimPlain = rect("AimButton");
    EXPECT_NEAR(aim43.center().x, 1024 - aimPlain.center().x, 1.0f) << "the 4:3 default, mirrored";
    world->service<Screen>().setSize({1280, 720});
    world->step();
    expectNear(rect("AimButton").center(), aimMoved, "the 16:9 layout again, unmirrored");
}

// The floating joystick comes to the thumb wherever it lands on the left half, steers from
// there, and goes back to its place when the thumb lifts; the right half still looks.
TEST_F(LayoutEditorTest, FloatingJoystickComesToTheThumb) {
    open();
    const Rect rest = rect("MoveJoystick");
    const Vec2 thumb{rest.center().x + 150, rest.center().y + 200};
    input().pushPointerDown(0, thumb);
    world->step();
    Joystick& stick = need(need(world->find("MoveJoystick")).getComponent<Joystick>());
    EXPECT_FALSE(stick.held()) << "a fixed joystick ignores a thumb beside it";
    input().pushPointerUp(0, thumb);
    world->step();

    openEditor();
    tap("LayoutJoystickButton");
    EXPECT_EQ(need(need(world->find("LayoutJoystickButtonText")).getComponent<Text>()).text,
              "Stick: floating");
    tap("LayoutDoneButton");
    tap("ResumeButton");
    input().pushPointerDown(0, thumb);
    world->step();
    EXPECT_TRUE(stick.held());
    expectNear(rect("MoveJoystick").center(), thumb, "the joystick under the thumb");
    EXPECT_EQ(stick.direction().magnitude(), 0);
    input().pushPointerMove(0, thumb + Vec2{rest.width * 0.4f, 0});
    world->step();
    EXPECT_GT(stick.direction().x, 0.5f);
    input().pushPointerUp(0, thumb);
    world->step();
    EXPECT_FALSE(stick.held());
    expectNear(rect("MoveJoystick").center(), rest.center(), "back at its place");
}

// The editor's bar and copies fit every screen shape without overlaps or clipped captions.
TEST_F(LayoutEditorTest, TheEditorFitsEveryScreen) {
    open();
    openEditor();
    EXPECT_EQ(layout::faultsAtEverySize(*world, {"LayoutBar"}), std::vector<std::string>{});
}

// The main menu's settings reach the same editor, and what it sets there the level shows.
TEST_F(LayoutEditorTest, TheMainMenuOpensTheSameEditor) {
    open("MainMenu");
    if (world->find("WelcomeContinueButton")) tap("WelcomeContinueButton");
    tap("SettingsButton");
    tap("ControlsLayoutButton");
    ASSERT_NE(world->find("LayoutEditorPanel"), nullptr);
    const Rect copy = rect("LayoutJumpButton");
    drag(copy.center(), {100, 100});
    tap("LayoutDoneButton");
    EXPECT_EQ(world->find("LayoutEditorPanel"), nullptr);
    open();
    expectNear(rect("JumpButton").center(), copy.center() + Vec2{100, 100}, "the level's jump");
}

}  // namespace
}  // namespace horde
