// The effects in a window: blood where a zombie was hit and a body that sinks before it is
// removed (on the skinned figure and on its stand-in of boxes when the assets are missing), the
// blast's fire and light, a shot's flash. The pictures
// (horde_frontend_<name>.png in the test temp folder) are the README's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/weapons/EffectStyles.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "zombies/Enemy.h"

using namespace horde;
using namespace horde::frontend;

namespace {

// A sandy floor (solid, for the pools and the ring), a camera at eye height and one shambler
// 3 m ahead facing it, a second further off to the side.
Ref<GameObject> zombie;
void yard(World& w) {
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.5f, 8});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {40, 1, 40};
    mr.color = {0.62f, 0.54f, 0.4f, 1};
    floor.addComponent<BoxCollider>(Vec3{40, 1, 40});
    GameObject& eye = w.createObject("Eye");
    eye.setPositionAndRotation({0, 1.5f, 0}, Quat::euler(8, 0, 0));
    eye.addComponent<Camera>().fieldOfView = 55;
    zombie = w.instantiate(scenes::zombieTemplate(1), {0, 0, 3}, Quat::euler(0, 180, 0));
    w.instantiate(scenes::zombieTemplate(4), {-2.2f, 0, 6.5f}, Quat::euler(0, 150, 0));
}

bool bloodRed(const uint8_t* p) { return p[0] > 45 && p[0] > 3 * p[1] && p[0] > 3 * p[2]; }
bool fiery(const uint8_t* p) { return p[0] > 220 && p[1] > 120; }

struct EffectsWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    void SetUp() override {
        x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
        resetGameStatics();
        scenes.add("Yard", yard);
        world = std::make_unique<World>(scenes, *store);
        ASSERT_TRUE(world->openScene("Yard"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        gw = std::make_unique<GameWindow>(*world, o);
        run(0.5);
    }
    void TearDown() override {
        gw.reset();
        world.reset();
        x.reset();
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) gw->frame(1.0 / 60);
    }
    // Shows or hides the near zombie's figures, nothing else.
    void showNearFigure(bool on) {
        const Enemy* near = zombie->getComponent<Enemy>();
        for (MeshRenderer* mr : world->findObjectsOfType<MeshRenderer>())
            if (mr->shape == MeshRenderer::Shape::Figure &&
                mr->gameObject().getComponentInParent<Enemy>() == near)
                mr->setEnabled(on);
    }
    // The near zombie's figure shown (into `shown`), and which of its pixels change when that
    // figure alone is hidden: what it covers. Game time stands still meanwhile.
    std::vector<bool> nearFigure(horde::testing::Frame& shown) {
        shown = horde::testing::capture(*gw, 1e-6);
        showNearFigure(false);
        const horde::testing::Frame hidden = horde::testing::capture(*gw, 1e-6);
        showNearFigure(true);
        std::vector<bool> mask(size_t(shown.w) * shown.h);  // rows from the bottom, as at()
        for (int y = 0; y < shown.h; ++y)
            for (int x = 0; x < shown.w; ++x)
                mask[size_t(y) * shown.w + x] = shown.differing(hidden, x, y, x + 1, y + 1) > 0;
        return mask;
    }
    int figurePixels() {
        horde::testing::Frame shown;
        int n = 0;
        for (bool b : nearFigure(shown)) n += b;
        return n;
    }
    // Killed, the near zombie falls and lies on the ground, then sinks into it before it is
    // removed at 3 s.
    void fallAndSink() {
        ASSERT_TRUE(zombie);
        const int standing = figurePixels();
        zombie->getComponent<Enemy>()->TakeDamage(1e6f);
        run(1.5);
        const int lying = figurePixels();
        EXPECT_GT(lying, 2000);      // on the ground, seen
        EXPECT_LT(lying, standing);  // lower than when it stood
        run(1.35);
        ASSERT_TRUE(zombie);
        const int sunk = figurePixels();
        EXPECT_LT(sunk, lying / 4) << standing << " " << lying << " " << sunk;
    }
    // Shots into the near zombie's chest and belly, from the camera's side.
    void hit(int shots) {
        for (int i = 0; i < shots; ++i) {
            const Vec3 at{-0.16f + 0.16f * float(i % 3), 1.25f + 0.22f * float(i % 2), 2.85f};
            GameObject& fx = world->instantiate(scenes::bloodEffectTemplate(), at,
                                                Quat::lookRotation(Vec3::back()));
            world->destroy(fx, 0.3f);
            run(0.1);
        }
    }
};

// Hits leave blood on the body where they struck (spots that stay on the figure after the
// spray is gone) and a pool on the floor below.
TEST_F(EffectsWindow, HitsLeaveBloodOnTheZombieAndAPoolBelow) {
    const horde::testing::Frame before = horde::testing::capture(*gw, 1.0 / 60);
    hit(3);
    run(0.8);
    const horde::testing::Frame after = horde::testing::capture(*gw, 1.0 / 60, "blood_on_zombie");
    EXPECT_EQ(gw->renderer().stats().bloodSpots, 3);
    // The zombie's middle third of the picture: far more blood-red than before the hits.
    const int x0 = after.w / 3, x1 = 2 * after.w / 3;
    const int red0 = before.count(bloodRed, x0, 0, x1, before.h);
    const int red1 = after.count(bloodRed, x0, 0, x1, after.h);
    EXPECT_GT(red1, red0 + 500) << red0 << " -> " << red1;
    // A fourth and fifth hit: still at most four spots a figure.
    hit(2);
    run(0.1);
    gw->frame(1.0 / 60);
    EXPECT_EQ(gw->renderer().stats().bloodSpots, 4);
}

// A killed zombie falls, lies on the ground, then sinks into it before it is removed at 3 s.
TEST_F(EffectsWindow, AFallenBodySinksBeforeItIsRemoved) { fallAndSink(); }

// The blast: a fireball bright over a good part of the view, in one draw call for all its
// particles, within the frame's budget of calls.
TEST_F(EffectsWindow, TheBlastFillsTheViewWithFireInOneCall) {
    const horde::testing::Frame calm = horde::testing::capture(*gw, 1.0 / 60);
    const int callsBefore = gw->renderer().stats().drawCalls;
    world->instantiate(scenes::explosionEffectTemplate(), {1.2f, 0.6f, 7}, Quat::identity());
    run(0.15);
    const horde::testing::Frame f = horde::testing::capture(*gw, 1.0 / 60, "explosion");
    const auto& s = gw->renderer().stats();
    EXPECT_GT(s.particles, 60);
    EXPECT_EQ(s.drawCalls, callsBefore + 1);
    EXPECT_GT(f.count(fiery), calm.count(fiery) + f.w * f.h / 40);
    EXPECT_GT(f.colours(), 300);
}

// A blast behind the eye: its fire stays out of the picture while its light reaches ahead,
// brightening the zombie (a figure without blood) and the floor.
TEST_F(EffectsWindow, ABlastsLightFallsOnTheFiguresAndTheFloorAhead) {
    ASSERT_TRUE(zombie);
    const horde::testing::Frame calm = horde::testing::capture(*gw, 1e-6);
    showNearFigure(false);
    const horde::testing::Frame hidden = horde::testing::capture(*gw, 1e-6);
    showNearFigure(true);
    world->instantiate(scenes::explosionEffectTemplate(), {0, 1.5f, -4}, Quat::identity());
    gw->frame(1.0 / 60);
    const horde::testing::Frame lit = horde::testing::capture(*gw, 1e-6);
    EXPECT_EQ(gw->renderer().stats().bloodSpots, 0);
    // Mean brightness over the zombie's pixels (those that change when it is hidden) and over
    // the floor's bottom rows, before the blast and in its light.
    auto brightness = [&](const horde::testing::Frame& f, bool figure) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const uint8_t *a = calm.at(x, y), *b = hidden.at(x, y), *p = f.at(x, y);
                const bool onFigure =
                    std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
                if (figure ? !onFigure : (onFigure || y > f.h / 8)) continue;
                sum += p[0] + p[1] + p[2];
                ++n;
            }
        return n ? sum / (3 * n) : 0.0;
    };
    ASSERT_GT(calm.differing(hidden), 2000);
    EXPECT_GT(brightness(lit, true), brightness(calm, true) + 20);
    EXPECT_GT(brightness(lit, false), brightness(calm, false) + 8);
}

// A shot's flash at the muzzle of a gun held before the camera, with its tracer and its light
// on the floor and the zombie ahead.
TEST_F(EffectsWindow, AShotFlashesAtTheMuzzle) {
    GameObject* eye = world->find("Eye");
    ASSERT_TRUE(eye);
    GameObject& gun = world->createObject("Gun", eye);
    gun.setLocalPosition({0.22f, -0.22f, 0.45f});
    auto& model = gun.addComponent<MeshRenderer>();
    model.size = {0.06f, 0.11f, 0.55f};
    model.color = {0.18f, 0.18f, 0.2f, 1};
    GameObject& muzzle = world->createObject("Muzzle", &gun);
    muzzle.setLocalPosition({0, 0.03f, 0.32f});
    auto& flash = muzzle.addComponent<ParticleEffect>();
    flash.duration = 0.05f;
    flash.style = scenes::muzzleFlashStyle(tuning::GunKind::Rifle);
    const horde::testing::Frame dark = horde::testing::capture(*gw, 1.0 / 60);
    flash.play();
    const horde::testing::Frame lit = horde::testing::capture(*gw, 1.0 / 60, "muzzle_flash");
    EXPECT_GT(lit.count(fiery), dark.count(fiery) + 400);
    EXPECT_GT(lit.mean(), dark.mean());  // the light falls on the scene
}

// Without the zombie assets (an empty assets folder) the figures are the stand-in of boxes, and
// hits and deaths show on it as on the skinned figure.
struct StandInWindow : EffectsWindow {
    void SetUp() override {
        const std::string empty = ::testing::TempDir() + "horde_no_assets";
        std::filesystem::create_directories(empty);
        setenv("HORDE_ASSETS", empty.c_str(), 1);
        EffectsWindow::SetUp();
    }
    void TearDown() override {
        EffectsWindow::TearDown();
        unsetenv("HORDE_ASSETS");
    }
    // The mean x of the top third of the near figure: where its head and shoulders are.
    double shoulders() {
        horde::testing::Frame shown;
        const std::vector<bool> mask = nearFigure(shown);
        int bottom = shown.h, top = -1;  // rows from the bottom of the frame
        for (int y = 0; y < shown.h; ++y)
            for (int x = 0; x < shown.w; ++x)
                if (mask[size_t(y) * shown.w + x]) bottom = std::min(bottom, y), top = y;
        double sum = 0;
        int n = 0;
        for (int y = top - (top - bottom) / 3; y <= top && y >= 0; ++y)
            for (int x = 0; x < shown.w; ++x)
                if (mask[size_t(y) * shown.w + x]) sum += x, ++n;
        return n ? sum / n : -1;
    }
};

// A shot from the figure's left (the camera's right) throws it over to the other side for a
// moment; it stands straight again once the flinch is over.
TEST_F(StandInWindow, AHitStandInLeansAwayFromTheShot) {
    if (IsSkipped()) return;
    ASSERT_EQ(gw->renderer().stats().skinnedFigures, 0);
    const double before = shoulders();
    GameObject& fx = world->instantiate(scenes::bloodEffectTemplate(), Vec3{0.1f, 1.3f, 2.9f},
                                        Quat::lookRotation(Vec3::right()));
    world->destroy(fx, 0.3f);
    run(5.0 / 60);
    const double leaning = shoulders();
    run(0.5);
    const double after = shoulders();
    // The frame's x runs to the right: the lean is to the left, 9 degrees at 3 m.
    EXPECT_LT(leaning, before - 12) << before << " " << leaning << " " << after;
    EXPECT_NEAR(after, before, 4);
}

// Hits leave blood on the stand-in's boxes where they struck, up to four spots, that stay after
// the spray is gone.
TEST_F(StandInWindow, HitsLeaveBloodOnTheStandIn) {
    if (IsSkipped()) return;
    ASSERT_EQ(gw->renderer().stats().skinnedFigures, 0);
    auto redOnFigure = [&] {
        horde::testing::Frame shown;
        const std::vector<bool> mask = nearFigure(shown);
        int n = 0;
        for (int y = 0; y < shown.h; ++y)
            for (int x = 0; x < shown.w; ++x)
                n += mask[size_t(y) * shown.w + x] && bloodRed(shown.at(x, y));
        return n;
    };
    const int clean = redOnFigure();
    hit(3);
    run(0.8);
    horde::testing::capture(*gw, 1e-6, "blood_on_stand_in");
    EXPECT_EQ(gw->renderer().stats().bloodSpots, 3);
    const int bloody = redOnFigure();
    EXPECT_GT(bloody, clean + 600) << clean << " -> " << bloody;
    hit(2);
    run(0.1);
    gw->frame(1.0 / 60);
    EXPECT_EQ(gw->renderer().stats().bloodSpots, 4);
}

TEST_F(StandInWindow, AFallenStandInSinksBeforeItIsRemoved) {
    if (IsSkipped()) return;
    ASSERT_EQ(gw->renderer().stats().skinnedFigures, 0);
    fallAndSink();
}

}  // namespace
