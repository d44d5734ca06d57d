// Mouse, keyboard and pad in a real window under Xvfb, through SDL's own event queue and a
// virtual SDL game controller: the fire inputs reach the weapon in hand of every kind, the
// mouse is freed for every panel and taken again on return to play, and mouse and stick look
// turn by their raw motion whatever the frame rate.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "frontend/Play.h"
#include "levels/SceneController.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "player/MouseLook.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "weapons/WeaponController.h"

namespace horde {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << r.width << " x " << r.height << " at " << r.x << ", " << r.y;
}
}  // namespace horde

using namespace horde;
using namespace horde::frontend;

namespace {

constexpr double kFrame = 1.0 / 30;

struct DesktopControlsTest : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;
    horde::testing::SdlInput sdl;
    int padIndex = -1;
    SDL_Joystick* pad = nullptr;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        registerGameScenes(scenes);
    }
    void TearDown() override {
        unplugPad();
        gw.reset();
        world.reset();
        x.reset();
    }
    // Dust level `level` with gun `gun` (owned), the first-run look sensitivity 2, in a window;
    // a second up to the moment the look has taken the slider's value.
    void openLevel(int level, int gun) {
        unplugPad();
        gw.reset();
        world.reset();
        resetGameStatics();
        if (gun > 1) store->setInt(keys::ownershipKey(gun)->name, gun);
        keys::write(*store, keys::SensitivityValue, 2.0f);
        DataHandler::levelNumber = level;
        DataHandler::selectedGun = gun;
        DataHandler::scopeInt = 1;
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("Dust"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        gw = std::make_unique<GameWindow>(*world, o);
        ASSERT_EQ(gw->window().drawableHeight(), 720);
        runFor(1.2);
    }
    void frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) gw->frame(seconds);
    }
    void runFor(double seconds) { frames(int(std::lround(seconds / kFrame))); }
    GameObject& named(const char* name) {
        GameObject* o = world->find(name);
        if (!o) throw std::runtime_error(std::string("no active object ") + name);
        return *o;
    }
    // Active or not.
    GameObject* anyNamed(const char* name) {
        for (GameObject* o : world->objects())
            if (o->name == name) return o;
        return nullptr;
    }
    Vec2 centreOf(const char* name) { return RectTransform::screenRectOf(named(name)).center(); }

    void button(Uint8 which, bool down, Vec2 at = {640, 360}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(720 - at.y);
        SDL_PushEvent(&e);
    }
    // Down in one frame, up in the next: a press the game holds for exactly one frame.
    void click(Uint8 which, Vec2 at = {640, 360}) {
        button(which, true, at);
        frames(1);
        button(which, false, at);
        frames(1);
    }
    void key(SDL_Scancode sc) {
        sdl.key(sc, true);
        frames(1);
        sdl.key(sc, false);
        frames(1);
    }
    void moveMouse(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    // A click on the look field: the mouse is taken for looking.
    void captureMouse() {
        click(SDL_BUTTON_LEFT, centreOf("TouchField"));
        ASSERT_TRUE(gw->window().mouseCaptured());
    }

    // A virtual SDL game controller, plugged in while the window runs.
    void plugPad() {
        padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        frames(1);  // the pump takes the controller from its device event
    }
    // Before the window goes: its pump's end shuts SDL's joysticks down, and the pad with them.
    void unplugPad() {
        if (pad) SDL_JoystickClose(pad);
        if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
        pad = nullptr;
        padIndex = -1;
    }
    void padAxis(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(pad, a, Sint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
    }

    WeaponController& inHand() { return need(world->findObjectOfType<WeaponController>()); }
    float yaw() {
        Vec3 f = named("Player").forward();
        return std::atan2(f.x, f.z) / kDeg2Rad;
    }
    float pitch() { return need(world->findObjectOfType<MouseLook>()).pitch(); }
};

// Each weapon kind, from the starter pistol to the launcher: only its own fire control is shown
// (the other kept, inactive, under its name), and the left button of a captured mouse, the E key
// and a pad's right trigger each fire one shot of it. The right button toggles its aim, R starts
// its reload, F its inspection and Space jumps.
TEST_F(DesktopControlsTest, TheFireInputsFireTheWeaponInHandOfEveryKind) {
    struct Case {
        int gun;
        const char* kind;
        double between;  // game seconds from one shot to the next one allowed
    };
    for (const Case& c : {Case{1, "pistol", 0.2}, Case{3, "rifle", 0.2}, Case{8, "shotgun", 0.8},
                          Case{12, "launcher", 4.0}}) {
        SCOPED_TRACE(c.kind);
        openLevel(1, c.gun);
        const bool pistol = c.gun == 1;
        EXPECT_EQ(world->find("HandgunFireButton") != nullptr, pistol);
        EXPECT_EQ(world->find("FireButton") != nullptr, !pistol);
        ASSERT_NE(anyNamed("FireButton"), nullptr);
        ASSERT_NE(anyNamed("HandgunFireButton"), nullptr);
        EXPECT_EQ(RectTransform::screenRectOf(*anyNamed("FireButton")),
                  RectTransform::screenRectOf(*anyNamed("HandgunFireButton")))
            << "one place for the fire control";
        plugPad();
        captureMouse();
        WeaponController& gun = inHand();
        const int full = gun.ammo();
        ASSERT_GT(full, 0);

        click(SDL_BUTTON_LEFT);
        EXPECT_EQ(gun.ammo(), full - 1) << "left button";
        runFor(c.between);  // the launcher has reloaded meanwhile
        const int afterLeft = gun.ammo();
        ASSERT_GT(afterLeft, 0);
        key(SDL_SCANCODE_E);
        EXPECT_EQ(gun.ammo(), afterLeft - 1) << "E";
        runFor(c.between);
        const int afterKey = gun.ammo();
        ASSERT_GT(afterKey, 0);
        padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
        frames(1);
        padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        frames(1);
        EXPECT_EQ(gun.ammo(), afterKey - 1) << "right trigger";

        const bool aimed = gun.aimAxis;
        click(SDL_BUTTON_RIGHT);
        EXPECT_NE(gun.aimAxis, aimed) << "right button";
        click(SDL_BUTTON_RIGHT);
        EXPECT_EQ(gun.aimAxis, aimed);
        runFor(c.between);
        key(SDL_SCANCODE_R);
        EXPECT_TRUE(gun.reloading()) << "R";
        key(SDL_SCANCODE_F);
        EXPECT_TRUE(need(gun.anim.get()).isInState(0, "Inspect")) << "F";
        const float feet = named("Player").position().y;
        sdl.key(SDL_SCANCODE_SPACE, true);
        frames(6);
        sdl.key(SDL_SCANCODE_SPACE, false);
        EXPECT_GT(named("Player").position().y, feet + 0.5f) << "Space";
        EXPECT_TRUE(gw->window().mouseCaptured());
    }
}

// While a win, death, pause or notification panel shows, the mouse is free and a click reaches
// the panel's buttons (it fires nothing); back in play the mouse looks again without a click.
// The pause panel is the level's own: Esc, P and a pad's Start open it (game time stands, the
// window itself is not paused), Esc steps back from the leave confirmation, and its resume
// button goes back to play.
TEST_F(DesktopControlsTest, TheMouseIsFreedForEveryPanelAndTakenAgainInPlay) {
    enum class Panel { Death, Win, Notification, PauseByEsc, PauseByP, PauseByStart, Confirm };
    struct Case {
        Panel panel;
        const char* name;
    };
    for (const Case& c :
         {Case{Panel::Death, "death"}, Case{Panel::Win, "win"},
          Case{Panel::Notification, "notification"}, Case{Panel::PauseByEsc, "pause, Esc"},
          Case{Panel::PauseByP, "pause, P"}, Case{Panel::PauseByStart, "pause, Start"},
          Case{Panel::Confirm, "leave confirmation"}}) {
        SCOPED_TRACE(c.name);
        openLevel(1, 1);
        captureMouse();
        SceneController& level = need(world->findObjectOfType<SceneController>());
        const int ammo = inHand().ammo();
        const char* leave = nullptr;  // the panel's button back to play
        switch (c.panel) {
            case Panel::Death:
                need(world->findObjectOfType<PlayerMovement>()).health = 0;
                frames(2);
                ASSERT_NE(world->find("DiePanel"), nullptr);
                leave = "RestartButton";
                break;
            case Panel::Win:
                SceneController::temporaryKills = level.killTarget();
                runFor(1.1);
                ASSERT_NE(world->find("WinPanel"), nullptr);
                break;
            case Panel::Notification:
                level.changer = 2;  // the remembered action: restart
                need(anyNamed("NotificationPanel")).setActive(true);
                frames(1);
                leave = "CloseNotificationButton";
                break;
            case Panel::PauseByEsc:
            case Panel::Confirm:
                key(SDL_SCANCODE_ESCAPE);
                leave = "ResumeButton";
                break;
            case Panel::PauseByP:
                key(SDL_SCANCODE_P);
                leave = "ResumeButton";
                break;
            case Panel::PauseByStart:
                plugPad();
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
                frames(1);
                SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
                frames(1);
                leave = "ResumeButton";
                break;
        }
        if (leave && std::string(leave) == "ResumeButton") {
            frames(1);  // the next pump sees the panel
            ASSERT_NE(world->find("PausePanel"), nullptr);
            EXPECT_FALSE(gw->paused()) << "the level's panel, not the window's overlay";
            EXPECT_EQ(world->time().timeScale(), 0) << "game time stands";
        }
        if (c.panel == Panel::Confirm) {
            click(SDL_BUTTON_LEFT, centreOf("QuitLevelButton"));
            ASSERT_NE(world->find("QuitConfirmPanel"), nullptr);
            EXPECT_EQ(world->find("PausePanel"), nullptr);
            EXPECT_FALSE(gw->window().mouseCaptured());
            key(SDL_SCANCODE_ESCAPE);  // back to the pause panel
            ASSERT_NE(world->find("PausePanel"), nullptr);
            EXPECT_EQ(world->find("QuitConfirmPanel"), nullptr);
        }
        EXPECT_FALSE(gw->window().mouseCaptured());
        // A click beside the panel neither fires nor takes the mouse.
        click(SDL_BUTTON_LEFT, {40, 40});
        EXPECT_FALSE(gw->window().mouseCaptured());
        EXPECT_EQ(inHand().ammo(), ammo);
        if (c.panel == Panel::Win) {
            runFor(3);
            leave = "NextLevelButton";
        }
        if (leave) {
            click(SDL_BUTTON_LEFT, centreOf(leave));
            frames(2);
            EXPECT_EQ(world->find("DiePanel"), nullptr) << "a fresh level";
            EXPECT_EQ(world->find("WinPanel"), nullptr);
            EXPECT_EQ(world->find("PausePanel"), nullptr);
        }
        frames(1);
        EXPECT_EQ(DataHandler::levelNumber, c.panel == Panel::Win ? 2 : 1);
        EXPECT_EQ(world->time().timeScale(), 1);
        EXPECT_TRUE(gw->window().mouseCaptured()) << "back in play";
        const float before = yaw();
        moveMouse(100, 0);
        frames(1);
        EXPECT_NEAR(yaw() - before, 9, 0.01) << "and it looks";
    }
}

// The level's pause panel leaves a place for the window's display options: they are drawn
// there and a click on one changes the running window; the window's own overlay (the main menu
// has no pause panel) shows only where no pause panel of the game does.
TEST_F(DesktopControlsTest, TheLevelPausePanelCarriesTheDisplayOptions) {
    openLevel(1, 1);
    key(SDL_SCANCODE_ESCAPE);
    GameObject& box = named("DisplayOptions");
    const Rect place = RectTransform::screenRectOf(box);
    ASSERT_FALSE(gw->display().frameTimeOverlay);
    Vec2 on{-1, -1};
    for (const PanelRow& row : displayRowsIn(gw->display(), place))
        if (row.caption == "Frame time")
            for (const PanelChoice& ch : row.choices)
                if (ch.label == "On") on = ch.rect.center();
    ASSERT_TRUE(place.contains(on));
    click(SDL_BUTTON_LEFT, on);
    EXPECT_TRUE(gw->display().frameTimeOverlay);
    EXPECT_NE(world->find("PausePanel"), nullptr) << "the panel stays";
}

// The first-run sensitivity 2 turns 90 degrees for a 1,000-count mouse move: spread over a third
// of a second at 30 or at 120 frames a second, in one event or in ten within one frame, far past
// where the look field's rim would have stopped a drag. The pitch follows the vertical counts. A
// pad's right stick turns by its deflection over time at any frame rate: nothing inside its dead
// zone, a gentle turn at half deflection (the response is squared), 90 degrees for half a second at
// full.
TEST_F(DesktopControlsTest, LookTurnsByRawMotionAtAnyFrameRate) {
    openLevel(1, 1);
    plugPad();
    captureMouse();
    struct Move {
        const char* what;
        int fps;
        int events;    // mouse events of 1,000 / events counts
        int perFrame;  // events that come within one frame
    };
    for (const Move& m : {Move{"30 fps", 30, 10, 1}, Move{"120 fps", 120, 40, 1},
                          Move{"one event", 30, 1, 1}, Move{"ten in one frame", 30, 10, 10}}) {
        SCOPED_TRACE(m.what);
        const float before = yaw();
        for (int i = 0; i < m.events; ++i) {
            moveMouse(1000 / m.events, 0);
            if ((i + 1) % m.perFrame == 0) frames(1, 1.0 / m.fps);
        }
        EXPECT_NEAR(std::remainder(yaw() - before, 360.0f), 90, 0.01);
    }
    moveMouse(0, -500);  // up
    frames(1);
    EXPECT_NEAR(pitch(), 90 - 45, 0.01);
    moveMouse(0, 500);
    frames(1);
    EXPECT_NEAR(pitch(), 90, 0.01);

    struct Stick {
        const char* what;
        int fps;
        float deflection;
        float turn;  // degrees after half a second
    };
    const float half = std::pow((0.5f - 0.15f) / 0.85f, 2.0f) * 90;
    for (const Stick& s : {Stick{"dead zone", 30, 0.12f, 0}, Stick{"half, 30 fps", 30, 0.5f, half},
                           Stick{"full, 30 fps", 30, 1, 90}, Stick{"full, 120 fps", 120, 1, 90}}) {
        SCOPED_TRACE(s.what);
        const float before = yaw();
        padAxis(SDL_CONTROLLER_AXIS_RIGHTX, s.deflection);
        frames(s.fps / 2, 1.0 / s.fps);
        padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        frames(2);
        EXPECT_NEAR(std::remainder(yaw() - before, 360.0f), s.turn, 0.05);
    }
}

}  // namespace
