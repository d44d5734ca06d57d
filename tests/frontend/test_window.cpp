// The demo room in a real window under Xvfb: what is drawn, and how input and pause change it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/AudioOut.h"
#include "frontend/DemoScene.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/StrictWorld.h"

using namespace horde;
using namespace horde::frontend;

namespace {

using horde::testing::Frame;

bool targetRed(const uint8_t* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; }

struct DemoWindow : ::testing::Test {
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
        gw = std::make_unique<GameWindow>(*world, o);
        ASSERT_EQ(gw->window().drawableWidth(), 1280);
        ASSERT_EQ(gw->window().drawableHeight(), 720);
    }
    void TearDown() override {
        gw.reset();
        world.reset();
        x.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gw->frame(1.0 / 60);
    }
    Frame capture(const std::string& name = "") {
        return horde::testing::capture(*gw, 1.0 / 60, name);
    }
    horde::testing::SdlInput sdl;
    void mouse(Uint32 type, Vec2 at) { sdl.mouse(type, at); }
    void key(SDL_Scancode sc, bool down) { sdl.key(sc, down); }
    void windowEvent(Uint8 which) { sdl.windowEvent(which); }
    Vec2 centreOf(const char* name) {
        return RectTransform::screenRectOf(need(world->find(name))).center();
    }
};

TEST_F(DemoWindow, DrawsTheRoomItsFiguresAndItsWidgets) {
    frames(5);
    Frame f = capture("room");
    // Not blank: sky, floor, walls, figures and widgets give many different colours.
    EXPECT_GT(f.colours(), 200);
    // The red target 8 m ahead of the player's eye sits in the middle of the picture.
    EXPECT_TRUE(targetRed(f.at(640, 360)));
    // The bold title is drawn in white at the top centre, nowhere near the edges.
    auto white = [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
    EXPECT_GT(f.count(white, 400, 650, 880, 710), 500);
    EXPECT_EQ(f.count(white, 0, 650, 150, 710), 0);
    // The renderer drew both cameras, one draw call per shape kind at most, many instances.
    const auto& s = gw->renderer().stats();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_GT(s.instances, 6 * 11);
    EXPECT_LE(s.drawCalls, 2 * 8);
}

TEST_F(DemoWindow, ButtonsShowWhetherTheyCanBePressed) {
    frames(3);
    Vec2 c = centreOf("LockedButton");
    auto reddish = [](const uint8_t* p) { return p[0] > 150 && p[0] > p[1] + 80; };
    int x0 = int(c.x) - 90, y0 = int(c.y) - 40;
    int greyed = capture("locked").count(reddish, x0, y0, x0 + 180, y0 + 80);
    need(world->find("LockedButton")->getComponent<Button>()).interactable = true;
    int lit = capture("unlocked").count(reddish, x0, y0, x0 + 180, y0 + 80);
    EXPECT_LT(greyed, 200);
    EXPECT_GT(lit, 8000);
}

TEST_F(DemoWindow, ClickingZoomNarrowsTheViewAndMagnifiesTheTarget) {
    frames(3);
    int before = capture("zoom_before").count(targetRed);
    Vec2 at = centreOf("ZoomButton");
    mouse(SDL_MOUSEBUTTONDOWN, at);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, at);
    frames(2);
    EXPECT_FLOAT_EQ(need(world->find("Player")->getComponent<Camera>()).fieldOfView, 20);
    int after = capture("zoom_after").count(targetRed);
    ASSERT_GT(before, 100);
    // From 60 to 20 degrees the picture scales by tan(30)/tan(10) = 3.27, the area by about 10.7.
    EXPECT_GT(after, before * 8);
    EXPECT_LT(after, before * 13);
}

TEST_F(DemoWindow, KeyWDrivesTheJoystickAndWalksThePlayerForward) {
    frames(2);
    float z0 = world->find("Player")->position().z;
    int before = capture().count(targetRed);
    key(SDL_SCANCODE_W, true);
    frames(30);
    float z1 = world->find("Player")->position().z;
    // Half a second at full deflection and 4 m/s.
    EXPECT_NEAR(z1 - z0, 2.0f, 0.2f);
    key(SDL_SCANCODE_W, false);
    frames(10);
    float z2 = world->find("Player")->position().z;
    EXPECT_NEAR(z2, z1, 0.1f);  // released: the joystick is back at rest
    EXPECT_GT(capture("walked").count(targetRed), before * 1.3);  // closer, so larger
}

TEST_F(DemoWindow, WeaponCameraDrawsTheGunOverAnyWallInFront) {
    // A wall a hand's width in front of the eye hides everything the view camera sees.
    auto& wall = world->createObject("CloseWall");
    auto& mr = wall.addComponent<MeshRenderer>();
    mr.size = {6, 6, 0.1f};
    mr.color = {0.1f, 0.8f, 0.1f, 1};
    wall.setPosition(world->find("Player")->position() + Vec3{0, 0, 0.3f});
    frames(2);
    auto gunDark = [](const uint8_t* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; };
    Frame with = capture("weapon");
    int gun = with.count(gunDark, 640, 0, 1280, 360);
    EXPECT_GT(gun, 1500);
    need(world->find("WeaponCamera")->getComponent<Camera>()).setEnabled(false);
    Frame without = capture();
    EXPECT_LT(without.count(gunDark, 640, 0, 1280, 360), gun / 20);
}

TEST_F(DemoWindow, FocusLossPausesTimeAndSoundUntilFocusReturns) {
    frames(3);
    Frame running = capture();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    ASSERT_TRUE(gw->paused());
    EXPECT_EQ(world->time().timeScale(), 0.0f);
    double t = world->time().time();
    Frame p1 = capture("paused");
    frames(20);
    Frame p2 = capture();
    EXPECT_EQ(world->time().time(), t);
    EXPECT_EQ(p1.differing(p2), 0);              // nothing moves while paused
    EXPECT_LT(p1.mean(), running.mean() * 0.7);  // behind the dimming overlay
    if (Mixer* m = gw->audio() ? gw->audio()->mixer() : nullptr) {
        VoiceState v;
        v.id = 1;
        v.clip = std::make_shared<const AudioClip>(
            AudioClip{"tone", 1, 48000, 1, std::vector<float>(48000, 0.5f)});
        v.playing = true;
        m->update({v});
        std::vector<float> out(256 * 2, 1);
        m->mix(out.data(), 256);
        for (float s : out) ASSERT_EQ(s, 0.0f);
    }
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(10);
    EXPECT_FALSE(gw->paused());
    EXPECT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_GT(world->time().time(), t);
    EXPECT_GT(capture().differing(p2), 1000);
}

TEST_F(DemoWindow, EscPausesAndATapResumes) {
    frames(2);
    key(SDL_SCANCODE_ESCAPE, true);
    frames(1);
    key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_TRUE(gw->paused());
    // While paused a key drives nothing.
    float z = world->find("Player")->position().z;
    key(SDL_SCANCODE_W, true);
    frames(10);
    EXPECT_EQ(world->find("Player")->position().z, z);
    key(SDL_SCANCODE_W, false);
    // A tap outside the display options resumes.
    mouse(SDL_MOUSEBUTTONDOWN, {100, 100});
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, {100, 100});
    frames(1);
    EXPECT_FALSE(gw->paused());
}

// The pause overlay lists the display options; a tap on a choice changes the running window at
// once and keeps the game paused.
TEST_F(DemoWindow, PausePanelChoicesChangeTheRunningWindow) {
    frames(2);
    key(SDL_SCANCODE_ESCAPE, true);
    frames(1);
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(gw->paused());
    const PictureArea area{0, 0, 1280, 720};
    auto choice = [&](const std::string& caption, const std::string& label) {
        for (const PanelRow& row : pausePanelRows(gw->display(), area))
            if (row.caption == caption)
                for (const PanelChoice& c : row.choices)
                    if (c.label == label) return c.rect;
        ADD_FAILURE() << "no choice " << caption << " / " << label;
        return Rect{};
    };
    auto tap = [&](Rect r) {
        mouse(SDL_MOUSEBUTTONDOWN, r.center());
        frames(1);
        mouse(SDL_MOUSEBUTTONUP, r.center());
        frames(1);
    };
    // The current choice of each row is drawn lit (amber), the others dark.
    auto amber = [](const uint8_t* p) {
        return p[0] > 200 && p[1] > 140 && p[1] < 200 && p[2] < 90;
    };
    auto litIn = [&](const Frame& f, Rect r) {
        return f.count(amber, int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height)) >
               r.width * r.height * 0.5f;
    };
    Frame before = capture("pause_panel");
    EXPECT_TRUE(litIn(before, choice("Frame cap", "Off")));
    EXPECT_FALSE(litIn(before, choice("Frame cap", "30")));
    EXPECT_TRUE(litIn(before, choice("Resolution", "100 %")));

    struct Step {
        const char* caption;
        const char* label;
        DisplayChoices want;  // the window's options after the tap
    };
    DisplayChoices d = gw->display();
    d.frameCap = 30;
    DisplayChoices capped = d;
    d.resolutionScale = 50;
    DisplayChoices halved = d;
    d.frameTimeOverlay = true;
    DisplayChoices timed = d;
    d.frameCap = 60;
    DisplayChoices sixty = d;
    for (const Step& s : {Step{"Frame cap", "30", capped}, Step{"Resolution", "50 %", halved},
                          Step{"Frame time", "On", timed}, Step{"Frame cap", "60", sixty}}) {
        SCOPED_TRACE(std::string(s.caption) + " " + s.label);
        tap(choice(s.caption, s.label));
        EXPECT_TRUE(gw->paused());
        EXPECT_EQ(gw->display(), s.want);
    }
    Frame after = capture("pause_panel_changed");
    EXPECT_TRUE(litIn(after, choice("Frame cap", "60")));
    EXPECT_TRUE(litIn(after, choice("Resolution", "50 %")));
    EXPECT_EQ(gw->renderer().stats().targetWidth, 640);
    // The frame-time overlay's yellow text at the top-left.
    auto yellow = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 170; };
    EXPECT_EQ(before.count(yellow, 0, 680, 300, 720), 0);
    EXPECT_GT(after.count(yellow, 0, 680, 300, 720), 100);
    // Vsync and fullscreen go to the window (the driver may refuse vsync; then it stays).
    bool vsyncWas = gw->display().vsync;
    tap(choice("Vsync", vsyncWas ? "Off" : "On"));
    tap(choice("Fullscreen", "On"));
    EXPECT_TRUE(gw->window().fullscreen());
    EXPECT_TRUE(gw->display().fullscreen);
    tap(choice("Fullscreen", "Off"));
    EXPECT_FALSE(gw->window().fullscreen());
    // Outside the options: resume.
    tap({20, 20, 10, 10});
    EXPECT_FALSE(gw->paused());
    (void)vsyncWas;
}

// At a resolution scale below 100 the 3D view renders into fewer pixels and is stretched over
// the window: the target keeps its place and size, the view loses fine detail, and the UI
// drawn over it stays exactly as sharp.
TEST_F(DemoWindow, ResolutionScaleShrinksTheViewNotTheUi) {
    frames(3);
    Frame full = capture("scale_100");
    DisplayChoices d = gw->display();
    d.resolutionScale = 50;
    gw->setDisplay(d);
    Frame half = capture("scale_50");
    EXPECT_EQ(gw->renderer().stats().targetWidth, 640);
    EXPECT_EQ(gw->renderer().stats().targetHeight, 360);
    int redFull = full.count(targetRed), redHalf = half.count(targetRed);
    ASSERT_GT(redFull, 100);
    EXPECT_NEAR(redHalf, redFull, redFull * 0.1);
    EXPECT_TRUE(targetRed(half.at(640, 360)));
    // Detail: a hard edge drawn at full size is one step between two pixels; drawn at half size
    // and stretched it becomes a ramp over several, which bends less at each pixel (the sum of
    // second differences along the rows halves).
    auto sharpness = [](const Frame& f) {
        long sum = 0;
        for (int y = 100; y < 600; ++y)
            for (int x = 1; x + 1 < 800; ++x)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(2 * f.at(x, y)[c] - f.at(x - 1, y)[c] - f.at(x + 1, y)[c]);
        return sum;
    };
    EXPECT_LT(sharpness(half), sharpness(full) * 0.75);
    // The stretched picture is the full one, only softer: 32-pixel blocks under the title keep
    // their mean colour (a picture drawn upside down, shifted or over part of the window does
    // not).
    int blocks = 0, kept = 0;
    for (int by = 0; by + 32 <= 640; by += 32)
        for (int bx = 0; bx + 32 <= 1280; bx += 32) {
            double d[3] = {};
            for (int y = by; y < by + 32; ++y)
                for (int x = bx; x < bx + 32; ++x)
                    for (int c = 0; c < 3; ++c) d[c] += full.at(x, y)[c] - half.at(x, y)[c];
            ++blocks;
            kept += std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 3 * 8 * 32 * 32;
        }
    EXPECT_GT(kept, blocks * 95 / 100);
    // The bold title over the sky: the same white pixels at either scale.
    int titleFull = full.count(horde::testing::whiteish, 400, 650, 880, 710);
    int titleHalf = half.count(horde::testing::whiteish, 400, 650, 880, 710);
    EXPECT_GT(titleFull, 500);
    EXPECT_NEAR(titleHalf, titleFull, titleFull * 0.02);
}

}  // namespace
