// The demo room in a real window under Xvfb: what is drawn, and how input and pause change it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "XvfbDisplay.h"
#include "frontend/AudioOut.h"
#include "frontend/DemoScene.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"

using namespace horde;
using namespace horde::frontend;

namespace {

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Pixel (x, y) with y from the bottom, as engine screen coordinates run.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(h - 1 - y) * w + x) * 4]; }
    template <class F>
    int count(F pred, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
    double mean() const {
        double s = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) s += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return s / (rgba.size() / 4 * 3);
    }
    int differing(const Frame& o) const {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            n += std::abs(rgba[i] - o.rgba[i]) + std::abs(rgba[i + 1] - o.rgba[i + 1]) +
                         std::abs(rgba[i + 2] - o.rgba[i + 2]) > 24;
        return n;
    }
};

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
        world = std::make_unique<World>(scenes, *store);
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
        gw->captureNextFrame();
        gw->frame(1.0 / 60);
        Frame f{gw->capturedRgba(), gw->capturedWidth(), gw->capturedHeight()};
        if (!name.empty()) writePng(::testing::TempDir() + "horde_frontend_" + name + ".png", f.rgba, f.w, f.h);
        return f;
    }
    // Screen point (origin bottom-left) to SDL window coordinates (origin top-left).
    void mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(gw->window().drawableHeight() - at.y);
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
    Vec2 centreOf(const char* name) { return RectTransform::screenRectOf(need(world->find(name))).center(); }
};

TEST_F(DemoWindow, DrawsTheRoomItsFiguresAndItsWidgets) {
    frames(5);
    Frame f = capture("room");
    // Not blank: sky, floor, walls, figures and widgets give many different colours.
    std::vector<bool> seen(1 << 15);
    int colours = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        int k = (f.rgba[i] >> 3) << 10 | (f.rgba[i + 1] >> 3) << 5 | (f.rgba[i + 2] >> 3);
        if (!seen[k]) seen[k] = true, ++colours;
    }
    EXPECT_GT(colours, 200);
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
    EXPECT_EQ(p1.differing(p2), 0);             // nothing moves while paused
    EXPECT_LT(p1.mean(), running.mean() * 0.7);  // behind the dimming overlay
    if (Mixer* m = gw->audio() ? gw->audio()->mixer() : nullptr) {
        VoiceState v;
        v.id = 1;
        v.clip = std::make_shared<const AudioClip>(AudioClip{"tone", 1, 48000, 1, std::vector<float>(48000, 0.5f)});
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
    mouse(SDL_MOUSEBUTTONDOWN, {640, 360});
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, {640, 360});
    frames(1);
    EXPECT_FALSE(gw->paused());
}

}  // namespace
