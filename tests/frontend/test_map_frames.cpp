// Each map drawn in a real window under Xvfb: the picture of a level is neither empty nor one
// colour, and the map's own geometry (its solids, props and decor) is what fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FrameProbe.h"
#include "XvfbDisplay.h"
#include "base/DataHandler.h"
#include "frontend/Play.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "tests/StrictWorld.h"

using namespace horde;
using namespace horde::frontend;
using horde::testing::Frame;

namespace {

constexpr double kFrame = 1.0 / 30;

// The share of the frame's pixels that its most common colour (5 bits a channel) takes.
double dominantShare(const Frame& f) {
    std::vector<int> count(1 << 15);
    for (size_t i = 0; i < f.rgba.size(); i += 4)
        ++count[(f.rgba[i] >> 3) << 10 | (f.rgba[i + 1] >> 3) << 5 | (f.rgba[i + 2] >> 3)];
    return *std::max_element(count.begin(), count.end()) / double(f.w * f.h);
}

TEST(MapFrames, EachMapIsDrawnNeitherEmptyNorOneColourAndFilledByItsGeometry) {
    horde::testing::XvfbDisplay x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb: " << x.why();
    SceneRegistry scenes;
    registerGameScenes(scenes);
    struct Case {
        const char* scene;
        int level;
    };
    std::vector<Frame> shown;
    for (Case c : {Case{"Dust", 1}, Case{"Dust", 5}, Case{"Jungle", 31}, Case{"City", 51}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.level));
        resetGameStatics();
        DataHandler::levelNumber = c.level;
        DataHandler::selectedGun = 1;
        auto store = Store::inMemory();
        World world(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world.openScene(c.scene));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        GameWindow gw(world, o);
        for (int i = 0; i < 15; ++i) gw.frame(kFrame);
        const Frame f = horde::testing::capture(
            gw, kFrame, std::string("map_") + c.scene + "_" + std::to_string(c.level));
        EXPECT_GT(f.colours(), 60);
        EXPECT_LT(dominantShare(f), 0.5);
        EXPECT_LT(f.count(horde::testing::blackish), f.w * f.h / 4);
        // Without the map's objects the picture is mostly sky: they filled much of it.
        GameObject* map = world.find("Map");
        ASSERT_NE(map, nullptr);
        map->setActive(false);
        const Frame bare = horde::testing::capture(gw, kFrame);
        EXPECT_GT(f.differing(bare), f.w * f.h / 4);
        shown.push_back(f);
    }
    // The maps look different from one another, and Dust's areas too.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_GT(shown[i].differing(shown[j]), shown[i].w * shown[i].h / 8) << i << " " << j;
}

// City drawn twice, each time by a window of its own (its meshes read again, at other
// addresses, so drawn in another order): the two pictures are the same, pixel for pixel. Faces
// lying in one plane (a kerb on its slab) made them differ by a couple of thousand pixels.
TEST(MapFrames, CityIsTheSameFrameInTwoWindows) {
    horde::testing::XvfbDisplay x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb: " << x.why();
    SceneRegistry scenes;
    registerGameScenes(scenes);
    std::vector<Frame> shown;
    std::vector<std::unique_ptr<char[]>> held;
    for (int run = 0; run < 2; ++run) {
        resetGameStatics();
        DataHandler::levelNumber = 51;
        DataHandler::selectedGun = 1;
        auto store = Store::inMemory();
        World world(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world.openScene("City"));
        PlayOptions o;
        o.window.vsync = false;
        o.audio = false;
        // Memory kept from run to run, so that the second reads its meshes elsewhere.
        held.push_back(std::make_unique<char[]>(size_t(1) << 16));
        GameWindow gw(world, o);
        for (int i = 0; i < 15; ++i) gw.frame(kFrame);
        shown.push_back(horde::testing::capture(gw, kFrame, "city_run" + std::to_string(run)));
    }
    ASSERT_EQ(shown[0].rgba.size(), shown[1].rgba.size());
    int differ = 0;
    for (size_t i = 0; i < shown[0].rgba.size(); i += 4)
        differ += !std::equal(&shown[0].rgba[i], &shown[0].rgba[i] + 3, &shown[1].rgba[i]);
    EXPECT_EQ(differ, 0);
}

}  // namespace
