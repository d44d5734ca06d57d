// Rifle shot cost: the p90 (fire rate 15) of the player rig firing into a horde on a map with
// obstacles.
//
// The scene is built through a SceneRegistry and World::openScene: the map scenes' layer and
// navigation settings, a rolling ground with 40 box obstacles, the game's player rig
// (scenes/rig: body, HUD with the touch controls, the twelve weapons with the p90 selected)
// and n zombies from the game's templates, kinds 1 to 5 in turn (100, or 1,000 for the shot
// cases: /<n>). Frames are 1/60 s. The harness keeps the player alive (health put back each
// frame), turns the body and the camera holder towards the nearest live zombie before each
// shot, and puts a fresh zombie of the same kind at its start point once one has been removed,
// so there are always n.
//
// BM_RifleShot/<n>      Gun::Shoot timed alone (the shot: magazine, animation, sound, flash,
//                       the ray cast against the scene, damage, push, the blood or impact
//                       effect). Between shots the world runs the 4 frames of the fire
//                       interval untimed, and waits out the reloads as the game does. The
//                       physics world is up to date with the crowd, as when the weapon's
//                       step runs inside a frame.
// BM_RifleShotAfterCrowdMoved/<n>  the same, the shot fired right after a frame in which the
//                       crowd moved, its ray cast bringing in whatever the physics world has
//                       not seen (what a shot outside the frame order costs). The navigation
//                       service brings the crowd's moves in at the end of its step, so that is
//                       the harness's aim and little else.
// BM_ShotRay/<n>        the shot's ray alone (Physics::raycast along the view), in the frame
//                       order of BM_RifleShot: the physics side of a shot.
// BM_RifleFireHeldFrames  every frame timed, with fire held through the rig's controls: the
//                       cost per shot is the median frame that fired minus the median frame
//                       that did not (the removal of the effects 0.3 s later falls in the
//                       latter); both medians are given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "bench/ObstacleMap.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "player/MouseLook.h"
#include "scenes/maps/MapData.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/rig/PlayerRig.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "weapons/Gun.h"
#include "zombies/Enemy.h"

using namespace horde;
using horde::bench::groundHeight;

namespace {

constexpr int kZombies = 100;  // the held-fire case
constexpr int kRifle = 7;      // the p90: gun number of the rifle firing 15 a second
constexpr int kShots = 2000;
constexpr int kFrames = 6000;  // 100 s of fire held
constexpr float kPi = 3.14159265f;

// Zombie slot i: kind 1 to 5 in turn, spread over the corridors (bench::hordeStart).
int kindOf(int i) { return i % 5 + 1; }
const Vec3 kPlayerAt{-10, groundHeight(-10, -10) + 0.05f, -10};

void buildScene(World& w, int zombies) {
    maps::configureNavigation(w);
    maps::configureLayers(w, tuning::kPlayerLayer);
    bench::buildObstacleMap(w);
    scenes::PlayerRig rig = scenes::buildPlayerRig(w, {}, kPlayerAt, 0);
    (void)rig;
    for (int i = 0; i < zombies; ++i)
        w.instantiate(scenes::zombieTemplate(kindOf(i)), bench::hordeStart(i, zombies),
                      Quat::identity());
}

struct Range {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    Ref<GameObject> body, holder, camera;
    Ref<PlayerMovement> movement;
    Ref<MobileInputs> controls;
    Ref<Gun> rifle;
    std::vector<Ref<Enemy>> zombies;
    float pitchSign = 1;
    int respawned = 0;

    explicit Range(int n) {
        DataHandler::selectedGun = kRifle;
        DataHandler::scopeInt = 1;
        DataHandler::supressorInt = 0;
        scenes.add("Range", [n](World& w) { buildScene(w, n); });
        world = std::make_unique<World>(scenes, *store);
        if (!world->openScene("Range")) std::abort();
        if (!world->service<Navigation>().hasMesh()) std::abort();
        body = need(world->find("Player"));
        holder = need(world->find("CameraHolder"));
        camera = need(world->find("PlayerCamera"));
        movement = need(body->getComponent<PlayerMovement>());
        controls = need(world->findObjectOfType<MobileInputs>());
        for (Enemy* e : world->findObjectsOfType<Enemy>()) zombies.emplace_back(*e);
        if (static_cast<int>(zombies.size()) != n) std::abort();
        step();  // start calls: the selector shows the p90
        rifle = need(need(world->find(tuning::kGuns[kRifle - 1].name)).getComponent<Gun>());
        if (rifle->fireRate != 15) std::abort();
        // Which way a positive holder pitch turns the view: up or down.
        holder->setLocalRotation(Quat::angleAxis(-MouseLook::kLevelPitch + 10, Vec3::right()));
        pitchSign = camera->forward().y < 0 ? 1.0f : -1.0f;
        holder->setLocalRotation(Quat::angleAxis(-MouseLook::kLevelPitch, Vec3::right()));
        for (int i = 0; i < 120; ++i) step();  // 2 s: the horde notices and comes
    }

    // A frame with the harness's part around it: the player kept alive, removed zombies
    // replaced.
    void step() {
        movement->health = bench::kHealthKeptUp;
        world->step();
        for (size_t i = 0; i < zombies.size(); ++i)
            if (!zombies[i]) {
                GameObject& z = world->instantiate(scenes::zombieTemplate(kindOf(int(i))),
                                                   bench::hordeStart(int(i), int(zombies.size())),
                                                   Quat::identity());
                zombies[i] = need(z.getComponent<Enemy>());
                ++respawned;
            }
    }

    // Turns the body and the camera holder so that the view points at the chest of the
    // nearest live zombie; returns it.
    Enemy* aim() {
        const Vec3 eye = camera->position();
        Enemy* best = nullptr;
        float bestD = 1e30f;
        for (const Ref<Enemy>& e : zombies)
            if (e && !e->dead()) {
                float d = distance(e->gameObject().position(), eye);
                if (d < bestD) bestD = d, best = e.get();
            }
        if (!best) return nullptr;
        const Vec3 d = best->gameObject().position() + Vec3{0, 1.2f, 0} - eye;
        body->setRotation(Quat::angleAxis(std::atan2(d.x, d.z) * 180 / kPi, Vec3::up()));
        const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / kPi;
        holder->setLocalRotation(
            Quat::angleAxis(-MouseLook::kLevelPitch + pitchSign * pitch, Vec3::right()));
        return best;
    }
};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// `frameOrder`: as in the game's frame, everything moved before the weapon's step is already in
// the physics world when it runs (the harness syncs before the aim); the aim then turns the
// body, as the look control does. Without it the shot's ray cast brings in what moved after
// the navigation step's own sync (the crowd's moves themselves are in already).
void runShots(benchmark::State& state, bool frameOrder) {
    Range r(static_cast<int>(state.range(0)));
    Gun& g = *r.rifle;
    const Physics& grid = r.world->service<Physics>();
    std::vector<double> us;
    us.reserve(kShots);
    int hits = 0, kills = 0, frames = 0;
    uint64_t builds = 0, shotBuilds = 0;
    for (auto _ : state) {
        // The fire interval (4 frames at 60 a second), and any reload.
        const uint64_t built = grid.rayGridBuilds();
        for (int f = 0; f < 4 || g.reloading() || g.ammo() <= 0; ++f, ++frames) r.step();
        if (frameOrder) r.world->service<Physics>().syncTransforms();
        builds += grid.rayGridBuilds() - built;
        Enemy* target = r.aim();
        const float before = target ? target->health : 0;
        const uint64_t builtBefore = grid.rayGridBuilds();
        auto t0 = std::chrono::steady_clock::now();
        g.Shoot();
        auto t1 = std::chrono::steady_clock::now();
        shotBuilds += grid.rayGridBuilds() - builtBefore;
        state.SetIterationTime(seconds(t0, t1));
        us.push_back(seconds(t0, t1) * 1e6);
        if (target && target->health < before) ++hits;
        if (target && target->dead()) ++kills;
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p90_us"] = sorted[sorted.size() * 9 / 10];
    state.counters["max_us"] = sorted.back();
    state.counters["zombie_hits"] = double(hits) / double(state.iterations());
    state.counters["kills"] = kills;
    state.counters["zombies"] = double(r.zombies.size());
    // How often the ray index's grid was rebuilt: by the frames, and inside a timed shot.
    state.counters["grid_builds_a_frame"] = double(builds) / double(frames);
    state.counters["shots_rebuilding"] = double(shotBuilds) / double(state.iterations());
}
void BM_RifleShot(benchmark::State& state) { runShots(state, true); }
BENCHMARK(BM_RifleShot)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kShots)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
void BM_RifleShotAfterCrowdMoved(benchmark::State& state) { runShots(state, false); }
BENCHMARK(BM_RifleShotAfterCrowdMoved)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kShots)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The shot's ray alone (Physics::raycast along the view, as Gun::Shoot casts it), in the same
// frame order as BM_RifleShot: what the physics side of a shot costs.
void BM_ShotRay(benchmark::State& state) {
    Range r(static_cast<int>(state.range(0)));
    Physics& physics = r.world->service<Physics>();
    std::vector<double> us;
    us.reserve(kShots);
    int hits = 0;
    for (auto _ : state) {
        for (int f = 0; f < 4; ++f) r.step();
        physics.syncTransforms();
        r.aim();
        const Ray ray{r.camera->position(), r.camera->forward()};
        auto t0 = std::chrono::steady_clock::now();
        auto hit = physics.raycast(ray, r.rifle->range);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(hit);
        hits += hit && hit->gameObject->getComponent<Enemy>() != nullptr;
        state.SetIterationTime(seconds(t0, t1));
        us.push_back(seconds(t0, t1) * 1e6);
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
    state.counters["zombie_hits"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_ShotRay)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kShots)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_RifleFireHeldFrames(benchmark::State& state) {
    Range r(kZombies);
    Gun& g = *r.rifle;
    r.controls->FireDown();
    std::vector<double> firing, quiet;
    int shots = 0;
    for (auto _ : state) {
        r.aim();
        const int before = g.ammo();
        auto t0 = std::chrono::steady_clock::now();
        r.world->step();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(t0, t1));
        const bool fired = g.ammo() == before - 1;
        shots += fired;
        (fired ? firing : quiet).push_back(seconds(t0, t1) * 1e6);
        // The harness's part, untimed: the player kept alive, removed zombies replaced.
        r.movement->health = bench::kHealthKeptUp;
        for (size_t i = 0; i < r.zombies.size(); ++i)
            if (!r.zombies[i]) {
                GameObject& z =
                    r.world->instantiate(scenes::zombieTemplate(kindOf(int(i))),
                                         bench::hordeStart(int(i), kZombies), Quat::identity());
                r.zombies[i] = need(z.getComponent<Enemy>());
            }
    }
    r.controls->FireUp();
    const double mf = median(firing), mq = median(quiet);
    state.counters["shots"] = shots;
    state.counters["firing_frame_median_us"] = mf;
    state.counters["quiet_frame_median_us"] = mq;
    state.counters["per_shot_us"] = mf - mq;
}
BENCHMARK(BM_RifleFireHeldFrames)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
