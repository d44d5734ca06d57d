// Navigation speed: 100 agents chasing a moving target with their 100 capsule bodies; mesh build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Store.h"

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

void BM_BuildNavMesh(benchmark::State& state) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store);
    map(w);
    Navigation& nav = w.service<Navigation>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.build());
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace
