// Navigation speed: 100 agents chasing a moving target with their 100 capsule bodies; a crowd of
// up to 2,048 agents chasing it; mesh build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/ObstacleMap.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"
#include "scenes/maps/MapData.h"

using namespace horde;

namespace {

// The 100 m x 100 m map: a 20,000-triangle rolling ground and 40 box obstacles.
void map(World& w) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = 100;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x - 50.0f, 0.4f * std::sin(x * 0.21f) * std::cos(z * 0.17f), z - 50.0f});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    w.createObject("ground").addComponent<MeshCollider>(std::move(v), std::move(idx));
    for (int i = 0; i < 40; ++i) {
        GameObject& o = w.createObject("block" + std::to_string(i));
        o.setPosition({-40.0f + 20.0f * (i % 5), 1, -42.0f + 12.0f * (i / 5) + 3.0f * (i % 2)});
        o.setRotation(Quat::euler(0, 23.0f * i, 0));
        o.addComponent<BoxCollider>(Vec3{4, 3, 1.5f});
    }
}

void BM_HundredAgentsChaseWithBodies(benchmark::State& state) {
    SceneRegistry scenes;
    scenes.add("Map", [](World& w) {
        map(w);
        for (int i = 0; i < 100; ++i) {
            GameObject& z = w.createObject("zombie" + std::to_string(i));
            z.setPosition({-45.0f + 9.0f * (i % 10), 0, -45.0f + 9.0f * (i / 10) + 1.5f});
            auto& a = z.addComponent<NavAgent>();
            a.speed = 3.5f;
            a.stoppingDistance = 1.5f;
            z.addComponent<RigidBody>();
            z.addComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        }
    });
    auto store = Store::inMemory();
    WorldOptions opt;
    opt.fixedFrameTime = 0.02;  // one physics step per frame
    World w(scenes, *store, opt);
    w.openScene("Map");
    std::vector<NavAgent*> agents = w.findObjectsOfType<NavAgent>();
    int frame = 0;
    for (auto _ : state) {
        float t = frame * 0.02f;
        Vec3 target{20 * std::cos(t * 0.3f), 0, 20 * std::sin(t * 0.3f)};
        if (frame % 30 == 0)  // zombies look for the player twice a second
            for (NavAgent* a : agents) a->setDestination(target);
        w.step();
        ++frame;
    }
    state.counters["agents"] = double(agents.size());
}
BENCHMARK(BM_HundredAgentsChaseWithBodies)->Unit(benchmark::kMillisecond);

// N agents (radius 0.4 m, 3.5 m/s) on the obstacle map, placed on the mesh on a 1.9 m grid
// around the centre, all chasing a target that circles the middle (20 m out); each is given the
// target's place twice a second, as zombies look for the player. No bodies: the crowd alone.
// Frames of 20 ms are timed one by one after 3 s of warm-up; the counters give the median, the
// 90th centile and the extremes in ms, and the median per agent in µs.
void BM_CrowdChase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SceneRegistry scenes;
    scenes.add("Map", [](World& w) {
        NavMeshSettings s;
        s.agentRadius = 0.4f;
        s.sourceLayers = 1u << maps::kGeometryLayer;
        w.service<Navigation>().setSettings(s);
        bench::buildObstacleMap(w);
    });
    auto store = Store::inMemory();
    WorldOptions opt;
    opt.fixedFrameTime = 0.02;
    World w(scenes, *store, opt);
    w.openScene("Map");
    Navigation& nav = w.service<Navigation>();
    std::vector<Vec3> grid;
    for (int gz = -26; gz <= 26; ++gz)
        for (int gx = -26; gx <= 26; ++gx)
            grid.push_back({1.9f * gx, bench::groundHeight(1.9f * gx, 1.9f * gz), 1.9f * gz});
    auto flat = [](Vec3 v) { return v.x * v.x + v.z * v.z; };
    std::stable_sort(grid.begin(), grid.end(), [&](Vec3 a, Vec3 b) { return flat(a) < flat(b); });
    std::vector<NavAgent*> agents;
    for (Vec3 at : grid) {
        if (static_cast<int>(agents.size()) == n) break;
        auto on = nav.samplePosition(at, 0.3f);
        if (!on) continue;
        GameObject& z = w.createObject("agent");
        z.setPosition(*on);
        auto& a = z.addComponent<NavAgent>();
        a.radius = 0.4f;
        a.speed = 3.5f;
        a.stoppingDistance = 1.5f;
        agents.push_back(&a);
    }
    if (nav.crowdSize() != n) std::abort();  // every agent must be in the crowd
    int frame = 0;
    auto frameAt = [&] {
        float t = frame * 0.02f;
        Vec3 target{20 * std::cos(t * 0.3f), 0, 20 * std::sin(t * 0.3f)};
        if (frame % 25 == 0)
            for (NavAgent* a : agents) a->setDestination(target);
        w.step();
        ++frame;
    };
    for (int i = 0; i < 150; ++i) frameAt();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frameAt();
        double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                       .count();
        state.SetIterationTime(d / 1000);
        ms.push_back(d);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["agents"] = nav.crowdSize();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["min_ms"] = ms.front();
    state.counters["max_ms"] = ms.back();
    state.counters["us_per_agent"] = 1000 * ms[ms.size() / 2] / n;
}
BENCHMARK(BM_CrowdChase)
    ->Arg(100)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BuildNavMesh(benchmark::State& state) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store);
    map(w);
    Navigation& nav = w.service<Navigation>();
    nav.setUseMeshCache(false);  // every build from the triangles
    for (auto _ : state) benchmark::DoNotOptimize(nav.build());
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
