// Frames per second and CPU milliseconds per frame of the window at 1280x720 under Xvfb (Mesa's
// software renderer): the frontend's demo room, alone and with 100 running figures (stand-ins of
// boxes); the main menu; Dust level 30 with its horde in view and a gun in hand, at full and at
// half resolution scale, and with blasts and blood among the horde.
//
// Each frame is timed whole: pump, step, drawing and glFinish (the software renderer's work),
// without the swap. The CPU column is the game thread's CPU time (Mesa's vertex work on that
// thread included, its rasteriser threads not); cpu_ms_per_frame is GameWindow's own wall-clock
// figure for pump, step and draw calls, which includes waits inside the driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "base/DataHandler.h"
#include "base/PlayerManager.h"
#include "frontend/DemoScene.h"
#include "frontend/Gl.h"
#include "frontend/Play.h"
#include "frontend/Renderer.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "player/PlayerMovement.h"
#include "scenes/Scenes.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/frontend/XvfbDisplay.h"
#include "zombies/Enemy.h"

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
        mr.stateClips = {
            {.state = "ChaseRun", .clip = "ChaseRun", .standIn = MeshRenderer::StandInMotion::Run}};
        auto& a = z.addComponent<Animator>(controller);
        a.play("ChaseRun", 0, (i % 7) / 7.0f);
    }
}

// True, with the benchmark marked skipped, when no Xvfb server could be started.
bool skippedWithoutDisplay(benchmark::State& state, const horde::testing::XvfbDisplay& x) {
    if (x.ok()) return false;
    state.SkipWithError(("no Xvfb: " + x.why()).c_str());
    return true;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Times window frames of `world` (its scene open); `beforeFrame` runs before each one.
template <class BeforeFrame>
void timeFrames(benchmark::State& state, World& world, BeforeFrame beforeFrame,
                int resolutionScale = 100) {
    frontend::PlayOptions o;
    o.window.vsync = false;
    o.audio = false;
    o.resolutionScale = resolutionScale;
    frontend::GameWindow gw(world, o);
    for (int i = 0; i < 10; ++i) {  // warm the shaders and buffers
        beforeFrame();
        gw.frame(1.0 / 60);
    }
    double cpu = 0, processCpu = 0;
    std::vector<double> frameMs;
    frameMs.reserve(size_t(state.max_iterations));
    int drawCalls = 0, shadowRedraws = 0;
    double vertices = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double p0 = processCpuMs();
        beforeFrame();
        gw.frame(1.0 / 60);
        gl::Finish();  // count the software renderer's work in this frame
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        processCpu += processCpuMs() - p0;
        cpu += gw.lastCpuMilliseconds();
        drawCalls = std::max(drawCalls, gw.renderer().stats().drawCalls);
        shadowRedraws += gw.renderer().stats().shadowRedraws;
        vertices += double(gw.renderer().stats().vertices);
    }
    // Frames that drew the sun's shadow map anew (it is kept while its casters stand still).
    state.counters["shadow_redraws"] = shadowRedraws;
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = cpu / double(state.iterations());
    // Every thread's CPU time in a frame, the renderer's rasteriser threads included: the work
    // a frame takes whatever else the machine runs.
    state.counters["process_cpu_ms"] = processCpu / double(state.iterations());
    state.counters["instances"] = gw.renderer().stats().instances;
    // Vertices a frame sent through the vertex shaders (indices of indexed draws), in thousands.
    state.counters["kvertices"] = vertices / 1e3 / double(state.iterations());
    // The most draw calls any timed frame made, and the frame times' median and 90th percentile.
    state.counters["draw_calls_max"] = drawCalls;
    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        const double median = frameMs[frameMs.size() / 2];
        state.counters["median_fps"] = median > 0 ? 1000.0 / median : 0;
        state.counters["p90_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 9 / 10)];
    }
}

void renderFrames(benchmark::State& state) {
    horde::testing::XvfbDisplay x;
    if (skippedWithoutDisplay(state, x)) return;
    SceneRegistry scenes;
    frontend::addDemoScene(scenes);
    auto store = Store::inMemory();
    World world(scenes, *store);
    world.openScene(frontend::kDemoSceneName);
    addFigures(world, static_cast<int>(state.range(0)));
    timeFrames(state, world, [] {});
}
BENCHMARK(renderFrames)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The main menu of a returning player (no welcome panel): the main screen's canvas.
void renderMainMenu(benchmark::State& state) {
    horde::testing::XvfbDisplay x;
    if (skippedWithoutDisplay(state, x)) return;
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    store->setInt("welcome", 1);
    World world(scenes, *store);
    world.openScene("MainMenu");
    timeFrames(state, world, [] {});
}
BENCHMARK(renderMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The player kept alive, as an invulnerable player: health put back before every frame.
void keepPlayerAlive() {
    PlayerManager* pm = PlayerManager::instance.get();
    if (!pm || !pm->player) return;
    if (auto* m = pm->player->getComponent<PlayerMovement>()) m->health = tuning::kPlayerHealth;
}

struct Horde {
    int alive = 0;   // zombies not dead
    int inView = 0;  // of them, those whose chest is inside the player camera's picture
    Vec3 centre;     // mean position of the living ones
};

Horde countHorde(World& w) {
    Horde h;
    GameObject* camObj = w.find("PlayerCamera");
    Camera* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    for (Enemy* e : w.findObjectsOfType<Enemy>()) {
        if (e->dead()) continue;
        Vec3 p = e->gameObject().position();
        ++h.alive;
        h.centre = h.centre + p;
        if (!cam) continue;
        Vec3 v = cam->worldToViewportPoint(p + Vec3{0, 1.2f, 0});
        h.inView += v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
    if (h.alive) h.centre = h.centre * (1.0f / float(h.alive));
    return h;
}

constexpr int kHordeGun = 10;

// Dust level 30 (area 3, the compound): the world runs headless until the five spawners (20
// zombies each, one every 5 s) and the compound's survival spawners have put out their horde
// around the standing player, who is then turned towards it, the m416 in hand; frames are timed
// in the window.
// Arguments: the game seconds before timing, the resolution scale in percent. With `effects`,
// a rocket's blast goes off in the horde every half second and one zombie in twenty is hit (its
// blood) every frame, so that every timed frame draws a blast in progress.
void dustHorde(benchmark::State& state, bool effects) {
    horde::testing::XvfbDisplay x;
    if (skippedWithoutDisplay(state, x)) return;
    resetGameStatics();
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    DataHandler::levelNumber = 30;
    // The gun in hand, as the shop hands it to the level: the m416 with the sight and suppressor
    // a new save fits (the iron sight, none), drawn by the weapon camera with the arms.
    DataHandler::selectedGun = kHordeGun;
    World world(scenes, *store);
    world.service<Screen>().setSize({1280, 720});
    world.openScene("Dust");
    const double seconds = state.range(0);
    while (world.time().time() < seconds) {
        keepPlayerAlive();
        world.step();
    }
    auto turn = [&] {
        PlayerManager* pm = PlayerManager::instance.get();
        if (!pm || !pm->player) return;
        Vec3 to = countHorde(world).centre - pm->player->position();
        float yaw = std::atan2(to.x, to.z) * 180.0f / 3.14159265f;
        pm->player->setRotation(Quat::angleAxis(yaw, Vec3::up()));
    };
    int frame = 0;
    auto blast = [&] {
        if (!effects) return;
        const Horde h = countHorde(world);
        if (frame % 30 == 0)
            world.instantiate(scenes::explosionEffectTemplate(), h.centre + Vec3{0, 0.5f, 0},
                              Quat::identity());
        int k = 0;
        for (Enemy* e : world.findObjectsOfType<Enemy>()) {
            if (e->dead() || (k++ + frame) % 40 > 1) continue;
            GameObject& fx =
                world.instantiate(scenes::bloodEffectTemplate(),
                                  e->gameObject().position() + Vec3{0, 1.2f, 0}, Quat::identity());
            world.destroy(fx, 0.3f);
        }
        ++frame;
    };
    turn();
    Horde before = countHorde(world);
    timeFrames(
        state, world,
        [&] {
            keepPlayerAlive();
            turn();
            blast();
        },
        static_cast<int>(state.range(1)));
    Horde after = countHorde(world);
    // 1 while the gun is shown (the weapon camera draws it with the arms).
    state.counters["gun_in_hand"] = world.find(tuning::gunTuning(kHordeGun)->name) != nullptr;
    state.counters["zombies_alive"] = after.alive;
    state.counters["zombies_in_view_first"] = before.inView;
    state.counters["zombies_in_view_last"] = after.inView;
}

void renderDustHorde(benchmark::State& state) { dustHorde(state, false); }
void renderDustHordeBlast(benchmark::State& state) { dustHorde(state, true); }
BENCHMARK(renderDustHorde)
    ->Args({110, 100})
    ->Args({110, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);
BENCHMARK(renderDustHordeBlast)
    ->Args({110, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);

}  // namespace
