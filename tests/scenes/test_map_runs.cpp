// Whole level runs on the real Dust scene: the same seed gives the same state, frame for frame,
// whether the navigation mesh was built, kept in memory or read from the cache folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "zombies/Enemy.h"

namespace horde {
namespace {

namespace fs = std::filesystem;
using Source = Navigation::MeshSource;

struct LevelRun {
    Source source = Source::None;
    std::vector<uint64_t> hashes;  // the state hash at every game second
    float farthestWalk = 0;        // m, the longest way a zombie went from where it was first seen
    size_t zombies = 0;
};

// Dust level 30 (area 3, the densest) with seed 7: the player stands at the level's start while
// the horde spawns, chases and strikes.
LevelRun play(bool useCache) {
    resetGameStatics();
    DataHandler::levelNumber = 30;
    DataHandler::selectedGun = 1;
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    WorldOptions wo;
    wo.seed = 7;
    World w(scenes, *store, wo);
    w.service<Navigation>().setUseMeshCache(useCache);
    EXPECT_TRUE(w.openScene("Dust"));
    LevelRun r;
    r.source = w.service<Navigation>().meshSource();
    std::map<const Enemy*, Vec3> firstSeen;
    for (int second = 0; second < 20; ++second) {
        for (int f = 0; f < 60; ++f) {
            w.step();
            for (Enemy* e : w.findObjectsOfType<Enemy>()) {
                Vec3 p = e->gameObject().position();
                auto [it, added] = firstSeen.try_emplace(e, p);
                r.farthestWalk = std::max(r.farthestWalk, distance(it->second, p));
            }
        }
        r.hashes.push_back(w.stateHash());
    }
    r.zombies = firstSeen.size();
    return r;
}

TEST(MapRuns, SameSeedSameStateHashWithAndWithoutTheKeptNavigationMesh) {
    std::string t = (fs::temp_directory_path() / "horde-runs-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    Navigation::setCacheFolder(t);
    Navigation::forgetKeptMeshes();

    LevelRun without = play(false);
    LevelRun built = play(true);
    LevelRun memory = play(true);
    Navigation::forgetKeptMeshes();  // as the next process starts
    LevelRun disk = play(true);

    Navigation::setCacheFolder({});
    Navigation::forgetKeptMeshes();
    std::error_code ec;
    fs::remove_all(t, ec);

    EXPECT_EQ(without.source, Source::Built);
    EXPECT_EQ(built.source, Source::Built);
    EXPECT_EQ(memory.source, Source::Memory);
    EXPECT_EQ(disk.source, Source::Disk);
    // The run is one the mesh shapes: zombies came and walked a fair way on it.
    EXPECT_GE(without.zombies, 5u);
    EXPECT_GT(without.farthestWalk, 5.0f);
    for (const LevelRun* r : {&built, &memory, &disk}) {
        EXPECT_EQ(r->hashes, without.hashes);
        EXPECT_EQ(r->zombies, without.zombies);
    }
}

}  // namespace
}  // namespace horde
