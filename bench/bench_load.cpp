// Level load cost: from the main menu into a map scene, the scene's build and its navigation mesh.
//
// Each load is timed alone, in one world as in play: the main menu is opened untimed, then
// World::openScene(map) (the menu's objects destroyed, the map scene built, its navigation mesh
// built or taken from the cache) and the level's first frame (every start call: the level
// set-up) are timed together.
//
// BM_LevelLoadFirst/<map>     the mesh built: the first load of the map in a process with no
//                             cache folder (the kept meshes are forgotten before each load).
// BM_LevelLoadAgain/<map>     a later load in the same process: the mesh kept in memory.
// BM_LevelLoadFromDisk/<map>  the first load of a new process with the cache folder filled:
//                             the mesh read from its file (forgotten in memory before each load).
// BM_LevelLoadWithAssets/<map> the first load, then the files a window reads for it, from a
//                             fresh asset library: the map's props, the surface patterns, the
//                             five zombies and the starter pistol (`assets_ms_median` apart).
// <map>: 1 Dust (level 1), 2 Jungle (level 31), 3 City (level 51). The counters give the median,
// the 90th centile and the extremes in ms; `mesh_ms_median` is the part spent on the mesh alone
// (Navigation::build in the same state, timed apart).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "platform/assets/MeshSet.h"
#include "platform/assets/Model.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/maps/Props.h"

using namespace horde;

namespace {

enum class Mode { First, Again, FromDisk, WithAssets };

constexpr int kLoads = 40;

const char* mapName(int64_t i) { return i == 1 ? "Dust" : i == 2 ? "Jungle" : "City"; }
int levelOf(int64_t i) { return i == 1 ? 1 : i == 2 ? 31 : 51; }

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void setStats(benchmark::State& state, std::vector<double> ms, const char* prefix) {
    std::sort(ms.begin(), ms.end());
    const std::string p = prefix;
    state.counters[p + "_median"] = ms[ms.size() / 2];
    state.counters[p + "_p90"] = ms[ms.size() * 9 / 10];
    state.counters[p + "_min"] = ms.front();
    state.counters[p + "_max"] = ms.back();
}

void levelLoad(benchmark::State& state, Mode mode) {
    const char* map = mapName(state.range(0));
    std::filesystem::path folder;
    if (mode == Mode::FromDisk) {
        std::string t =
            (std::filesystem::temp_directory_path() / "horde-bench-load-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        folder = t;
    }
    Navigation::setCacheFolder(folder);
    Navigation::forgetKeptMeshes();
    const Navigation::MeshSource want = mode == Mode::Again      ? Navigation::MeshSource::Memory
                                        : mode == Mode::FromDisk ? Navigation::MeshSource::Disk
                                                                 : Navigation::MeshSource::Built;
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    resetGameStatics();
    auto world = std::make_unique<World>(scenes, *store);
    // One world, as in play: the menu, the map, back to the menu, the map again.
    auto toMenu = [&] {
        if (!world->openScene("MainMenu")) std::abort();
        world->run(2);
        DataHandler::levelNumber = levelOf(state.range(0));
        DataHandler::selectedGun = 1;
        if (mode != Mode::Again) Navigation::forgetKeptMeshes();
    };
    // The mesh is made once first, so that Again and FromDisk find it kept.
    toMenu();
    world->openScene(map);
    world->run(2);
    std::vector<double> loads, meshes, assets;
    int polygons = 0;
    for (auto _ : state) {
        toMenu();
        auto t0 = std::chrono::steady_clock::now();
        world->openScene(map);
        world->step();
        if (mode == Mode::WithAssets) {
            const auto a0 = std::chrono::steady_clock::now();
            AssetLibrary lib(AssetLibrary::defaultFolder());
            bool ok = lib.meshSet(maps::propAsset(map)) && lib.meshSet("surfaces") &&
                      lib.model("gun_pistel1");
            for (int k = 1; k <= 5; ++k) ok = ok && lib.model("zombie" + std::to_string(k));
            if (!ok) std::abort();  // an asset missing: not measuring what it says
            assets.push_back(msSince(a0));
        }
        double ms = msSince(t0);
        state.SetIterationTime(ms / 1000);
        loads.push_back(ms);
        Navigation& nav = world->service<Navigation>();
        if (nav.meshSource() != want) std::abort();  // not measuring what it says
        polygons = nav.polygonCount();
        // The mesh alone, in the same cache state.
        if (mode != Mode::Again) Navigation::forgetKeptMeshes();
        t0 = std::chrono::steady_clock::now();
        nav.build();
        meshes.push_back(msSince(t0));
    }
    setStats(state, loads, "load_ms");
    setStats(state, meshes, "mesh_ms");
    if (!assets.empty()) setStats(state, assets, "assets_ms");
    state.counters["polygons"] = polygons;
    state.counters["objects"] = static_cast<double>(world->objectCount());
    state.SetLabel(map);
    world.reset();
    Navigation::setCacheFolder({});
    Navigation::forgetKeptMeshes();
    if (!folder.empty()) std::filesystem::remove_all(folder);
}

void BM_LevelLoadFirst(benchmark::State& state) { levelLoad(state, Mode::First); }
void BM_LevelLoadAgain(benchmark::State& state) { levelLoad(state, Mode::Again); }
void BM_LevelLoadFromDisk(benchmark::State& state) { levelLoad(state, Mode::FromDisk); }
void BM_LevelLoadWithAssets(benchmark::State& state) { levelLoad(state, Mode::WithAssets); }
BENCHMARK(BM_LevelLoadFirst)
    ->DenseRange(1, 3)
    ->Iterations(kLoads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadAgain)
    ->DenseRange(1, 3)
    ->Iterations(kLoads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadFromDisk)
    ->DenseRange(1, 3)
    ->Iterations(kLoads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoadWithAssets)
    ->DenseRange(1, 3)
    ->Iterations(kLoads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
