// Frames per second and CPU milliseconds per frame of the window at 1280x720 under Xvfb (Mesa's
// software renderer): the frontend's demo room, alone and with 100 running figures.
#include <benchmark/benchmark.h>

#include <memory>

#include "frontend/DemoScene.h"
#include "frontend/Gl.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "tests/frontend/XvfbDisplay.h"

namespace {

using namespace horde;

// Figures spread over a 10 x 10 grid in view, each on the run cycle at its own phase.
void addFigures(World& w, int count) {
    AnimatorControllerDef d;
    d.name = "BenchZombie";
    d.layers.push_back({"Base", 1, "ChaseRun", {{"ChaseRun", 0.7f, true}}, {}});
    auto controller = AnimatorController::make(d);
    for (int i = 0; i < count; ++i) {
        auto& z = w.createObject("BenchFigure");
        z.setPositionAndRotation({-9.0f + 2 * (i % 10), 0, 2.0f + 2 * (i / 10)},
                                 Quat::euler(0, 180, 0));
        auto& mr = z.addComponent<MeshRenderer>();
        mr.shape = MeshRenderer::Shape::Figure;
        mr.size = {0.55f, 1.8f, 0.3f};
        mr.offset = {0, 0.9f, 0};
        mr.material = i % 2 ? "zombie1" : "zombie3";
        auto& a = z.addComponent<Animator>(controller);
        a.play("ChaseRun", 0, (i % 7) / 7.0f);
    }
}

void renderFrames(benchmark::State& state) {
    horde::testing::XvfbDisplay x;
    if (!x.ok()) {
        state.SkipWithError(("no Xvfb: " + x.why()).c_str());
        return;
    }
    SceneRegistry scenes;
    frontend::addDemoScene(scenes);
    auto store = Store::inMemory();
    World world(scenes, *store);
    world.openScene(frontend::kDemoSceneName);
    addFigures(world, static_cast<int>(state.range(0)));
    frontend::PlayOptions o;
    o.window.vsync = false;
    o.audio = false;
    frontend::GameWindow gw(world, o);
    for (int i = 0; i < 10; ++i) gw.frame(1.0 / 60);  // warm the shaders and buffers
    double cpu = 0;
    for (auto _ : state) {
        gw.frame(1.0 / 60);
        gl::Finish();  // count the software renderer's work in this frame
        cpu += gw.lastCpuMilliseconds();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = cpu / double(state.iterations());
    state.counters["instances"] = gw.renderer().stats().instances;
}
BENCHMARK(renderFrames)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
