// Physics speed: 50 m rays against a 20,000-triangle level mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

// A rolling 100 m x 100 m terrain of 100 x 100 quads: 20,000 triangles.
MeshCollider& terrain(World& w) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    const int n = 100;
    // Both bounds are inclusive, so 100 quads a side get 101 x 101 vertices, and neighbouring
    // quads share theirs.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x - 50.0f, 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f), z - 50.0f});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices: for x = 2, z = 1 the corners are a = 103, b = 104, c =
            // 204, d = 205. Both triangles wind so that their right-hand normal points up.
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    GameObject& o = w.createObject("level");
    return o.addComponent<MeshCollider>(std::move(v), std::move(idx));
}

void BM_Raycast50mAgainstLevelMesh(benchmark::State& state) {
    SceneRegistry scenes;
    auto store = Store::inMemory();
    World w(scenes, *store);
    terrain(w);
    Physics& physics = w.service<Physics>();
    Random rnd(7);
    std::vector<std::pair<Vec3, Vec3>> rays;
    // The rays are made before the timed loop, so drawing and normalising them is not measured.
    for (int i = 0; i < 4096; ++i) {
        // The ground peaks at 1.5 m, so no ray starts below it, and each starts at least 5 m
        // inside the map's edge.
        Vec3 o{rnd.range(-45, 45), rnd.range(1.5f, 3), rnd.range(-45, 45)};
        Vec3 d = Vec3{rnd.range(-1, 1), rnd.range(-0.3f, 0.05f), rnd.range(-1, 1)}.normalized();
        rays.push_back({o, d});
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The mask works because 4096 is a power of two: ray 4096 wraps to 0.
        auto& r = rays[i++ & 4095];
        auto h = physics.raycast(r.first, r.second, 50);
        hits += h.has_value();
        benchmark::DoNotOptimize(h);
    }
    // kIsRate divides the count by the elapsed time.
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast50mAgainstLevelMesh);

}  // namespace
