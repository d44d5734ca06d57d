// One frame of a large scene: 10,000 objects, each with a small per-frame step and a timed routine;
// finding a component by type among them.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/store/Store.h"

using namespace horde;

namespace {

class Bobber : public Component {
public:
    int ticks = 0;

protected:
    void start() override { startRoutine(tick(), "tick"); }
    void update() override {
        Vec3 p = gameObject().localPosition();
        p.y += 0.1f * world().time().deltaTime();
        gameObject().setLocalPosition(p);
    }
    Routine tick() {
        for (;;) {
            co_await WaitSeconds{0.5};
            ++ticks;
        }
    }
};

void BM_Frame10kObjects(benchmark::State& state) {
    SceneRegistry scenes;
    scenes.add("Big", [](World& w) {
        for (int i = 0; i < 10000; ++i) {
            auto& o = w.createObject("obj");
            o.setLocalPosition({float(i % 100), 0, float(i / 100)});
            o.addComponent<Bobber>();
        }
    });
    auto store = Store::inMemory();
    World world(scenes, *store);
    world.openScene("Big");
    world.run(2);  // past the start calls
    for (auto _ : state) world.step();
    state.counters["objects"] = double(world.objectCount());
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMicrosecond);

// The autopilot's kind of lookup: the one component of its class among 10,000 objects with
// three components each, the last object created.
class Wanted : public Component {};
class Filler : public Component {};
void BM_FindObjectOfTypeAmong10kObjects(benchmark::State& state) {
    SceneRegistry scenes;
    scenes.add("Big", [](World& w) {
        for (int i = 0; i < 10000; ++i) {
            auto& o = w.createObject("obj");
            o.addComponent<Bobber>();
            o.addComponent<Filler>();
            o.addComponent<Filler>();
        }
        w.createObject("wanted").addComponent<Wanted>();
    });
    auto store = Store::inMemory();
    World world(scenes, *store);
    world.openScene("Big");
    for (auto _ : state) benchmark::DoNotOptimize(world.findObjectOfType<Wanted>());
}
BENCHMARK(BM_FindObjectOfTypeAmong10kObjects)->Unit(benchmark::kNanosecond);

}  // namespace
