// The maps' props in a window: drawn from the map's props file as the file has them (a file of
// one's own in its own colours and pictures), and, without the file, each solid as its plain
// shape (a box, a trunk's prism) so that the map stays whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "FrameProbe.h"
#include "OwnPropsFile.h"
#include "XvfbDisplay.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/maps/MapData.h"

using namespace horde;
using namespace horde::frontend;

namespace {

// Dust's first house and first palm, 12 m ahead of the eye, on a floor.
void housePalm(World& w) {
    static maps::MapData map;
    map.name = "Dust";
    map.solids.clear();
    for (const maps::Solid& s : maps::dustMap().solids) {
        const bool house = s.prop == maps::Prop::House, palm = s.prop == maps::Prop::Palm;
        bool have = false;
        for (const maps::Solid& t : map.solids) have = have || t.prop == s.prop;
        if ((house || palm) && !have) {
            maps::Solid c = s;
            c.position = house ? Vec3{-3, s.size.y / 2, 14} : Vec3{5, 0, 12};
            c.yaw = 20;
            map.solids.push_back(c);
        }
    }
    GameObject& floor = w.createObject("Floor");
    floor.setPosition({0, -0.05f, 10});
    auto& mr = floor.addComponent<MeshRenderer>();
    mr.size = {40, 0.1f, 40};
    mr.color = {0.45f, 0.45f, 0.45f, 1};
    GameObject& eye = w.createObject("Eye");
    eye.setPositionAndRotation({0, 2, 0}, Quat::euler(5, 0, 0));
    eye.addComponent<Camera>().fieldOfView = 60;
    GameObject& root = w.createObject("Map");
    maps::buildScenery(w, map, root);
}

struct PropWindow : ::testing::Test {
    std::unique_ptr<horde::testing::XvfbDisplay> x;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    std::unique_ptr<GameWindow> gw;

    // The picture with the props, and how many pixels they cover (it against the floor alone).
    horde::testing::Frame draw(const char* name, int& covered) {
        if (!x) x = std::make_unique<horde::testing::XvfbDisplay>();
        if (!x->ok()) return {};
        scenes.add("HousePalm", housePalm);
        world = std::make_unique<World>(scenes, *store);
        EXPECT_TRUE(world->openScene("HousePalm"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        gw = std::make_unique<GameWindow>(*world, o);
        for (int i = 0; i < 3; ++i) gw->frame(1.0 / 60);
        horde::testing::Frame shown = horde::testing::capture(*gw, 1.0 / 60, name);
        world->find("Map")->setActive(false);
        covered = shown.differing(horde::testing::capture(*gw, 0));
        gw.reset();
        world.reset();
        return shown;
    }
    void TearDown() override {
        unsetenv("HORDE_ASSETS");
        gw.reset();
        world.reset();
        x.reset();
    }
};

TEST_F(PropWindow, PropsDrawFromTheirFileElseAsTheSolidsPlainShapes) {
    int modelled = 0, plain = 0;
    const horde::testing::Frame withFile = draw("props_from_file", modelled);
    if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
    setenv("HORDE_ASSETS", "/nonexistent/horde-assets", 1);
    const horde::testing::Frame without = draw("props_stand_in", plain);
    // Both pictures show the house and the palm over a good part of the view, and they differ:
    // the models' roofs, beams and fronds against a plain box and a bare prism.
    EXPECT_GT(modelled, 1280 * 720 / 20);
    EXPECT_GT(plain, 1280 * 720 / 30);
    EXPECT_GT(withFile.differing(without), 1280 * 720 / 100);
}

// A file of one's own replaces the generated house: its block shows in the file's red, not the
// map's adobe, and its sign's picture along the sign's own coordinates, magenta on the left and
// green on the right as modelled. The file names no parts; the generated file shows neither.
TEST_F(PropWindow, AFileOfOnesOwnDrawsInItsColoursAndPicturesAlongItsCoordinates) {
    int covered = 0;
    const horde::testing::Frame built = draw("props_built", covered);
    if (!x->ok()) GTEST_SKIP() << "no Xvfb: " << x->why();
    const std::string own = ::testing::TempDir() + "horde_own_props";
    horde::testing::writeOwnPropsFile(own);
    setenv("HORDE_ASSETS", own.c_str(), 1);
    const horde::testing::Frame mine = draw("props_own", covered);
    using horde::testing::greenish, horde::testing::magentaish, horde::testing::reddish;
    EXPECT_LT(built.count(reddish), 50);
    EXPECT_LT(built.count(magentaish), 50);
    EXPECT_GT(mine.count(reddish), 1280 * 720 / 100);
    const int magenta = mine.count(magentaish), green = mine.count(greenish);
    EXPECT_GT(magenta, 1280 * 720 / 200);
    EXPECT_GT(green, 1280 * 720 / 200);
    // Where each half lies: the mean column of its pixels.
    auto meanX = [&](auto pred) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < mine.h; ++y)
            for (int px = 0; px < mine.w; ++px)
                if (pred(mine.at(px, y))) sum += px, ++n;
        return n ? sum / n : 0.0;
    };
    EXPECT_LT(meanX(magentaish) + 40, meanX(greenish));

    // The same block with a normal picture that turns its normals along its faces: lit
    // otherwise, so its red pixels are of another brightness.
    horde::testing::writeOwnPropsFile(own, true);
    const horde::testing::Frame bent = draw("props_own_bent", covered);
    auto meanRed = [](const horde::testing::Frame& f) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int px = 0; px < f.w; ++px)
                if (const uint8_t* p = f.at(px, y); reddish(p)) sum += p[0], ++n;
        return n ? sum / n : 0.0;
    };
    EXPECT_GT(bent.count(reddish), 1280 * 720 / 100);
    EXPECT_GT(std::abs(meanRed(bent) - meanRed(mine)), 15) << meanRed(bent) << " " << meanRed(mine);
}

}  // namespace
