// The game's own scenes in a real window under Xvfb: the main menu, a Dust level's first zombie,
// the sights, and the on-screen controls that step aside for a keyboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "base/DataHandler.h"
#include "base/SavedKeys.h"
#include "frontend/Play.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "tests/StrictWorld.h"
#include "weapons/Gun.h"
#include "zombies/Enemy.h"

using namespace horde;
using namespace horde::frontend;
using horde::testing::Frame;

namespace {

constexpr double kFrame = 1.0 / 30;  // game seconds per window frame

// Zombie skin and clothes are a dull green; the Dust map's sand, walls and sky are warm (red
// over green), the HUD grey and its health bar a bright green.
bool zombieGreen(const uint8_t* p) { return p[1] > p[0] + 10 && p[1] > p[2] + 25 && p[1] < 180; }
bool magenta(const uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 90; }
bool light(const uint8_t* p) { return p[0] > 190 && p[1] > 190 && p[2] > 190; }

struct GameWindowTest : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;
    horde::testing::SdlInput sdl;
    double saveNoticeAfter = 5;  // the window's option, for the next open()

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        registerGameScenes(scenes);
    }
    void TearDown() override {
        gw.reset();
        world.reset();
        x.reset();
    }
    // A fresh process state (then the menu's choices, when a level is played), a world on
    // `scene` and a window on it.
    void open(const std::string& scene, int level = 0, int gun = 0, int scope = 1) {
        gw.reset();
        world.reset();
        resetGameStatics();
        DataHandler::levelNumber = level;
        DataHandler::selectedGun = gun;
        DataHandler::scopeInt = scope;
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene(scene));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        o.saveNoticeAfter = saveNoticeAfter;
        gw = std::make_unique<GameWindow>(*world, o);
        ASSERT_EQ(gw->window().drawableWidth(), 1280);
        ASSERT_EQ(gw->window().drawableHeight(), 720);
    }
    void openLevel(int level, int gun, int scope) { open("Dust", level, gun, scope); }
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) gw->frame(kFrame);
    }
    Frame capture(const std::string& name = "") {
        return horde::testing::capture(*gw, kFrame, name);
    }
    GameObject& named(const char* name) {
        GameObject* o = world->find(name);
        if (!o) throw std::runtime_error(std::string("no active object ") + name);
        return *o;
    }
    Rect rectOf(const char* name) { return RectTransform::screenRectOf(named(name)); }
    void tap(const char* name) {
        Vec2 at = rectOf(name).center();
        sdl.mouse(SDL_MOUSEBUTTONDOWN, at);
        gw->frame(kFrame);
        sdl.mouse(SDL_MOUSEBUTTONUP, at);
        gw->frame(kFrame);
    }
    // Where the view camera shows a world point, in picture pixels.
    Vec2 onScreen(Vec3 p) {
        Vec3 v = need(named("PlayerCamera").getComponent<Camera>()).worldToViewportPoint(p);
        EXPECT_GT(v.z, 0) << "behind the camera";
        return {v.x * 1280, v.y * 720};
    }
    int countIn(const Frame& f, bool (*pred)(const uint8_t*), Rect r) {
        return f.count(pred, int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height));
    }
};

// The menu draws its title, panels and captions; a click on PLAY, through SDL, opens the gun
// shop in place of the main screen.
TEST_F(GameWindowTest, MainMenuIsDrawnAndPlayOpensTheWeaponPanel) {
    store->setInt(keys::welcome.name, 1);
    open("MainMenu");
    runFor(0.2);
    Frame menu = capture("menu");
    EXPECT_GT(menu.colours(), 60);
    // Light captions inside the title and the play button; the button stands out from the
    // background around it.
    Rect play = rectOf("PlayButton");
    EXPECT_GT(countIn(menu, light, rectOf("GameTitle")), 300);
    EXPECT_GT(countIn(menu, light, play), 100);
    Rect ring{play.x - 30, play.y - 30, play.width + 60, play.height + 60};
    auto panelAt = menu.at(int(ring.x + 5), int(ring.center().y));
    auto unlike = [&](const uint8_t* p) {
        return std::abs(p[0] - panelAt[0]) + std::abs(p[1] - panelAt[1]) +
                   std::abs(p[2] - panelAt[2]) >
               40;
    };
    EXPECT_GT(menu.count(unlike, int(play.x), int(play.y), int(play.x + play.width),
                         int(play.y + play.height)),
              play.width * play.height * 0.5f);
    ASSERT_EQ(world->find("WeaponPanel"), nullptr);

    tap("PlayButton");
    runFor(0.1);
    ASSERT_NE(world->find("WeaponPanel"), nullptr);
    EXPECT_EQ(world->find("MainScreen"), nullptr);
    Frame shop = capture("menu_shop");
    EXPECT_GT(shop.differing(menu), 1280 * 720 / 10);
    EXPECT_GT(countIn(shop, light, rectOf("GunName1")), 30);
}

// The national-day theme changes the background that is drawn: the normal menu stands on its
// live backdrop (it used to be near-black), the national day on the flag, whose white hoist band
// shows left of the career panel and whose green field shows along the bottom, below the buttons.
TEST_F(GameWindowTest, TheNationalDayThemeChangesTheDrawnBackground) {
    store->setInt(keys::welcome.name, 1);
    auto green = [](const uint8_t* p) { return p[1] > 45 && p[1] > p[0] + 30 && p[1] > p[2] + 15; };
    Frame frames[2];
    for (int day : {0, 1}) {
        store->setInt(keys::PakistanDay.name, day);
        open("MainMenu");
        runFor(0.2);
        frames[day] = capture(day ? "menu_national_day" : "menu_normal");
    }
    const Rect career = rectOf("StatisticsPanel"), quit = rectOf("QuitButton");
    const Rect hoist{0, career.y, career.x - 4, career.height};
    const Rect field{career.x + career.width + 10, 10, 800, quit.y - 20};
    const int hoistArea = int(hoist.width) * int(hoist.height);
    const int fieldArea = int(field.width) * int(field.height);
    ASSERT_GT(hoistArea, 1000);
    ASSERT_GT(fieldArea, 10000);
    // On a normal day the live backdrop shows under its shade: the Dust map, neither black
    // nor the flag, and the camera over it moves.
    EXPECT_LT(countIn(frames[0], horde::testing::blackish, hoist), hoistArea * 0.5);
    EXPECT_LT(countIn(frames[0], horde::testing::blackish, field), fieldArea * 0.5);
    EXPECT_LT(countIn(frames[0], green, field), fieldArea * 0.05);
    EXPECT_GT(countIn(frames[1], light, hoist), hoistArea * 0.95);
    EXPECT_GT(countIn(frames[1], green, field), fieldArea * 0.95);
    EXPECT_GT(frames[1].differing(frames[0]), 1280 * 720 / 3);
    store->setInt(keys::PakistanDay.name, 0);
    open("MainMenu");
    runFor(0.2);
    const Frame before = capture("menu_backdrop_before");
    runFor(3);
    EXPECT_GT(capture("menu_backdrop_after").differing(before), fieldArea / 10);
}

// While saved values wait for a save file that cannot be written, the window shows a red notice
// at the top of the picture; it goes once they are written.
TEST_F(GameWindowTest, ANoticeShowsWhileSavingFailsAndGoesOnceItWorksAgain) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::path(::testing::TempDir()) / ("horde-notice-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "blocked") << "a file where the save folder should be";
    const fs::path saves = root / "blocked" / "save";
    ::testing::internal::CaptureStderr();
    store = std::make_unique<Store>(saves);
    store->setRetryInterval(std::chrono::milliseconds(0));
    store->setInt(keys::welcome.name, 1);  // waits: the folder cannot be made
    saveNoticeAfter = 0;
    open("MainMenu");
    runFor(0.2);
    Frame failing = capture("save_notice");
    fs::remove(root / "blocked");  // now the folder can be made: the next frame saves
    runFor(0.1);
    Frame saved = capture("save_notice_gone");
    const std::string said = ::testing::internal::GetCapturedStderr();

    auto red = [](const uint8_t* p) { return p[0] > 120 && p[1] < 40 && p[2] < 40; };
    EXPECT_GT(failing.count(red, 320, 680, 960, 720), 10000) << "the band is 640 x 28 px";
    EXPECT_LT(saved.count(red, 320, 680, 960, 720), 500);
    EXPECT_EQ(store->unsaved(), 0u);
    EXPECT_NE(said.find("can be written again"), std::string::npos) << said;
    EXPECT_EQ(Store(saves).getInt(keys::welcome.name, 0), 1);
    fs::remove_all(root);
}

// Dust level 1 sends one kind-1 zombie 7 s in, at area 1's kind-1 spawn point, which the view
// looks towards from the start: before then nothing of a zombie's colour is on screen, after it
// the zombie is drawn where the camera sees it.
TEST_F(GameWindowTest, DustZombieIsDrawnOnceItHasSpawned) {
    openLevel(1, 1, 1);
    runFor(6.5);
    ASSERT_TRUE(world->findObjectsOfType<Enemy>().empty());
    Frame before = capture("dust_before_spawn");
    const Vec3 spawn = maps::dustMap().areas[0].kindSpawns[0].position;
    Vec2 s = onScreen(spawn);
    ASSERT_TRUE(s.x > 100 && s.x < 1180 && s.y > 0 && s.y < 720) << s.x << ", " << s.y;
    EXPECT_LT(before.count(zombieGreen), 20);

    runFor(1.5);
    auto zombies = world->findObjectsOfType<Enemy>();
    ASSERT_EQ(zombies.size(), 1u);
    Frame after = capture("dust_after_spawn");
    Vec2 z = onScreen(zombies[0]->gameObject().position() + Vec3{0, 0.9f, 0});
    Rect around{z.x - 60, z.y - 90, 120, 180};
    // The figure is drawn in its model's own colours: what changed since the frame before the
    // spawn is the zombie, and nothing else of the world below the HUD's top rows.
    const int x0 = int(around.x), y0 = int(around.y), x1 = int(around.x + around.width),
              y1 = int(around.y + around.height);
    const int near = after.differing(before, x0, y0, x1, y1);
    EXPECT_GT(near, 150) << "zombie at " << z.x << ", " << z.y;
    EXPECT_LT(after.differing(before, 0, 150, 1280, 560) - near, 40)
        << "changes away from the zombie";
}

// The sights, drawn from the rig's widgets as the gun shows and hides them: the crosshair's
// four ticks around a clear centre while not aiming; aimed with the red dot, a red dot at the
// centre and the same view; aimed with the 3x scope, the view narrows (a far wall covers more
// pixels) inside a clear round eyepiece with black all around it.
TEST_F(GameWindowTest, SightsAreDrawnAsTheGunShowsThem) {
    struct Case {
        int scope;
        const char* name;
        double zoomMin, zoomMax;  // the far wall's pixels aimed over not aimed
    };
    const int owned = 3;  // a rifle, bought
    store->setInt(keys::ownershipKey(owned)->name, owned);
    for (Case c : {Case{2, "reddot", 0.9, 1.1}, Case{3, "scope", 1.6, 2.6}}) {
        SCOPED_TRACE(c.name);
        openLevel(1, owned, c.scope);
        // The market wall 38 m ahead, in a colour nothing else has.
        auto& wall = need(named("MarketWall").getComponent<MeshRenderer>());
        wall.material = "";
        wall.color = {1, 0, 1, 1};
        runFor(1);
        Frame hip = capture(std::string(c.name) + "_hip");
        const int cx = 640, cy = 360;
        int ticks = hip.count(light, cx - 30, cy - 30, cx + 30, cy + 30);
        EXPECT_GT(ticks, 60) << "crosshair";
        EXPECT_FALSE(light(hip.at(cx, cy))) << "the crosshair's centre is clear";
        int wallHip = hip.count(magenta);
        ASSERT_GT(wallHip, 500);

        tap("AimButton");
        runFor(0.5);
        ASSERT_EQ(Gun::isAimingInt, 1);
        Frame aimed = capture(std::string(c.name) + "_aimed");
        EXPECT_LT(aimed.count(light, cx - 30, cy - 30, cx + 30, cy + 30), 10)
            << "the crosshair hides while aiming";
        double zoom = double(aimed.count(magenta)) / wallHip;
        EXPECT_GT(zoom, c.zoomMin);
        EXPECT_LT(zoom, c.zoomMax);
        auto red = [](const uint8_t* p) { return p[0] > 200 && p[1] < 90 && p[2] < 90; };
        int dot = aimed.count(red, cx - 8, cy - 8, cx + 8, cy + 8);
        if (c.scope == 2) {
            EXPECT_GT(dot, 40) << "red dot";
        } else {
            EXPECT_EQ(dot, 0);
            // Black in the corners and beside the eyepiece; the glass clear off the reticle.
            for (Vec2 p :
                 {Vec2{10, 10}, Vec2{1270, 710}, Vec2{cx - 420.0f, cy}, Vec2{cx + 420.0f, cy}})
                EXPECT_TRUE(horde::testing::blackish(aimed.at(int(p.x), int(p.y))))
                    << p.x << ", " << p.y;
            int inGlass =
                aimed.count(horde::testing::blackish, cx - 200, cy - 200, cx - 20, cy - 20);
            EXPECT_LT(inGlass, 180 * 180 / 10) << "the view through the glass";
        }
    }
}

// With a keyboard in use the touch controls are not drawn, yet the keys drive them (W moves
// the player through the joystick); the next touch brings them back. With the pistol in hand
// its fire control is the handgun fire button.
TEST_F(GameWindowTest, TouchControlsHideForTheKeyboardAndReturnOnTouch) {
    openLevel(1, 1, 1);
    runFor(0.5);
    Rect fire = rectOf("HandgunFireButton"), stick = rectOf("MoveJoystick");
    Frame touch = capture("controls_shown");
    int fireCaption = countIn(touch, horde::testing::whiteish, fire);
    EXPECT_GT(fireCaption, 100);

    Vec3 from = named("Player").position();
    sdl.key(SDL_SCANCODE_W, true);
    runFor(0.5);
    Frame keys = capture("controls_hidden");
    sdl.key(SDL_SCANCODE_W, false);
    EXPECT_GT(distance(named("Player").position(), from), 0.5f) << "W walked through the joystick";
    EXPECT_EQ(countIn(keys, horde::testing::whiteish, fire), 0);
    EXPECT_NE(world->find("HandgunFireButton"), nullptr) << "hidden, not deactivated";
    // Where the joystick was drawn the map shows through: it differs from the touch frame's.
    EXPECT_GT(keys.differing(touch, int(stick.x), int(stick.y), int(stick.x + stick.width),
                             int(stick.y + stick.height)),
              stick.width * stick.height * 0.2f);

    Vec2 spot{60, 500};  // open ground at the left, no control there
    sdl.finger(SDL_FINGERDOWN, spot);
    gw->frame(kFrame);
    sdl.finger(SDL_FINGERUP, spot);
    runFor(0.2);
    Frame back = capture("controls_back");
    EXPECT_NEAR(countIn(back, horde::testing::whiteish, fire), fireCaption, fireCaption * 0.1);
}

// The look in the window at 30 frames a second: a click on the look field captures the mouse,
// and 240 counts of mouse motion turn the body 240 x 6 x 0.045 = 64.8 degrees (the saved
// sensitivity 6), as at any other frame rate; after the pause panel the mouse looks again. A touch
// takes the look from the mouse. Two fingers on the field: the second neither turns the view nor,
// lifted, stops the first.
TEST_F(GameWindowTest, MouseAndTouchLookTurnTheBodyByTheDistanceDragged) {
    keys::write(*store, keys::SensitivityValue, 6.0f);
    openLevel(1, 1, 1);
    runFor(1.5);  // the look has taken the slider's value
    GameObject& body = named("Player");
    auto yaw = [&] { return std::atan2(body.forward().x, body.forward().z) / kDeg2Rad; };
    tap("TouchField");
    ASSERT_TRUE(gw->window().mouseCaptured());
    float before = yaw();
    for (int i = 0; i < 8; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = 30;
        SDL_PushEvent(&e);
        gw->frame(kFrame);
    }
    runFor(0.2);
    EXPECT_NEAR(yaw() - before, 64.8, 0.05);
    // Esc opens the level's pause panel, which frees the mouse; Esc again resumes and the
    // mouse looks again.
    for (bool open : {true, false}) {
        sdl.key(SDL_SCANCODE_ESCAPE, true);
        gw->frame(kFrame);
        sdl.key(SDL_SCANCODE_ESCAPE, false);
        gw->frame(kFrame);
        gw->frame(kFrame);
        ASSERT_EQ(world->find("PausePanel") != nullptr, open);
        ASSERT_EQ(gw->window().mouseCaptured(), !open);
    }

    const Rect field = rectOf("TouchField");
    const Vec2 first = field.center(), second = first + Vec2{200, 100};
    sdl.finger(SDL_FINGERDOWN, first, 1);
    gw->frame(kFrame);
    ASSERT_FALSE(gw->window().mouseCaptured()) << "the finger took the look";
    sdl.finger(SDL_FINGERDOWN, second, 2);
    gw->frame(kFrame);
    before = yaw();
    sdl.finger(SDL_FINGERMOTION, second + Vec2{-100, 0}, 2);
    runFor(0.2);
    EXPECT_NEAR(yaw() - before, 0, 1e-3) << "the second finger turned the view";
    sdl.finger(SDL_FINGERUP, second + Vec2{-100, 0}, 2);
    gw->frame(kFrame);
    sdl.finger(SDL_FINGERMOTION, first + Vec2{50, 0}, 1);
    runFor(0.2);
    EXPECT_NEAR(yaw() - before, 5, 0.05) << "50 px of the first finger after the second lifted";
    sdl.finger(SDL_FINGERUP, first + Vec2{50, 0}, 1);
    gw->frame(kFrame);
}

}  // namespace
