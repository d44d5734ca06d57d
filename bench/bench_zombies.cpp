// Zombie frame cost: a horde of the five kinds chasing a moving player on a map with obstacles.
//
// The scene is built through a SceneRegistry and World::openScene, so the navigation mesh comes
// from the map's static colliders at load, with the map scenes' navigation and layer settings.
// The zombies are the game's templates (scenes/zombies), the player the game's body recipe
// (scenes/player), registered through PlayerManager. Each frame is 20 ms of game time (one
// physics step); the player is carried along a closed path at the aiming walk (3 m/s) and kept
// alive (its health is put back each frame: the harness plays an invulnerable player).
//
// BM_ZombieFrame/<n>        the whole frame with n zombies (100, 200, 400, 1,000, 2,000): physics,
//                           crowd, zombie logic, animation, player. `us_per_zombie` is the median
//                           frame over n: flat when the cost grows linearly.
// BM_ZombieFrameNoLogic     the same scene without EnemyController: the harness hands each
//                           agent within its kind's look radius the player's place twice a
//                           second (the path requests stay in the timed frame), so the
//                           difference is the rest of the zombies' logic (state machine
//                           parameters, sounds, their routines).
// BM_ZombieFramePlayerStanding/<n>  the whole frame with the player standing still: the horde
//                           closes in and swings.
// The other two run 100 zombies.
// Times are per frame, measured one by one; the counters give the median and the 90th centile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/PlayerManager.h"
#include "bench/ObstacleMap.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "scenes/maps/MapData.h"
#include "scenes/player/PlayerBody.h"
#include "scenes/player/PlayerTuning.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "zombies/Enemy.h"
#include "zombies/EnemyController.h"

using namespace horde;
using horde::bench::groundHeight;

namespace {

constexpr double kFrameSeconds = 0.02;  // one physics step per frame
constexpr int kZombies = 100;           // the cases without a count
constexpr int kWarmUpFrames = 250;      // 5 s: every zombie in reach has noticed the player
constexpr int kTimedFrames = 3000;      // 60 s: two laps of the path
constexpr float kPlayerSpeed = 3;       // m/s, the aiming walk

// The player's lap: a 20 m x 23 m rectangle in the corridors between the block columns, 86 m.
constexpr std::array<Vec3, 4> kLap = {{{-10, 0, -10}, {10, 0, -10}, {10, 0, 13}, {-10, 0, 13}}};

struct PathPoint {
    Vec3 at;
    float yaw;  // degrees, facing the way of travel
};
PathPoint onLap(float metres) {
    float perimeter = 0;
    for (size_t i = 0; i < kLap.size(); ++i)
        perimeter += distance(kLap[i], kLap[(i + 1) % kLap.size()]);
    float s = std::fmod(metres, perimeter);
    for (size_t i = 0;; i = (i + 1) % kLap.size()) {
        Vec3 a = kLap[i], b = kLap[(i + 1) % kLap.size()];
        float len = distance(a, b);
        if (s <= len) {
            Vec3 p = a + (b - a) * (s / len);
            p.y = groundHeight(p.x, p.z) + 0.05f;
            Vec3 d = b - a;
            return {p, std::atan2(d.x, d.z) * 180.0f / 3.14159265f};
        }
        s -= len;
    }
}

void buildScene(World& w, bool zombieLogic, int zombies) {
    maps::configureNavigation(w);
    maps::configureLayers(w, tuning::kPlayerLayer);
    bench::buildObstacleMap(w);
    GameObject& hud = w.createObject("HUD");
    hud.addComponent<Canvas>();
    PathPoint start = onLap(0);
    scenes::buildPlayerBody(w, nullptr, hud, {}, start.at, start.yaw);
    for (int i = 0; i < zombies; ++i) {
        Vec3 at = bench::hordeStart(i, zombies);
        GameObject& z = w.instantiate(scenes::zombieTemplate(i % 5 + 1), at,
                                      Quat::angleAxis(180.0f * (i % 2), Vec3::up()));
        if (!zombieLogic) w.destroy(need(z.getComponent<EnemyController>()));
    }
}

struct Scene {
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;
    Ref<GameObject> player;
    Ref<PlayerMovement> movement;
    std::vector<NavAgent*> agents;
    std::vector<Animator*> zombieAnims;
    int frame = 0;
    float speed;

    Scene(bool zombieLogic, float playerSpeed, int zombies) : speed(playerSpeed) {
        scenes.add("Chase",
                   [zombieLogic, zombies](World& w) { buildScene(w, zombieLogic, zombies); });
        WorldOptions opt;
        opt.fixedFrameTime = kFrameSeconds;
        world = std::make_unique<World>(scenes, *store, opt);
        if (!world->openScene("Chase")) std::abort();
        if (!world->service<Navigation>().hasMesh()) std::abort();
        player = need(PlayerManager::instance.get()).player;
        movement = need(player->getComponent<PlayerMovement>());
        agents = world->findObjectsOfType<NavAgent>();
        for (Enemy* e : world->findObjectsOfType<Enemy>()) zombieAnims.push_back(e->anim.get());
        if (static_cast<int>(agents.size()) != zombies) std::abort();
    }

    // The harness's part of a frame before the step: the player carried along its lap, health
    // put back.
    void placePlayer() {
        PathPoint p = onLap(speed * static_cast<float>(frame * kFrameSeconds));
        player->setPositionAndRotation(p.at, Quat::angleAxis(p.yaw, Vec3::up()));
        movement->health = bench::kHealthKeptUp;
    }
    // Without the zombies' logic: the destination request they would make, twice a second,
    // for each zombie within its kind's look radius.
    void requestPaths() {
        if (frame % 25 != 0) return;
        const Vec3 target = player->position();
        for (size_t i = 0; i < agents.size(); ++i) {
            const tuning::ZombieKind& k = tuning::kZombieKinds[i % 5];
            if (distance(target, agents[i]->gameObject().position()) <= k.lookRadius)
                agents[i]->setDestination(target);
        }
    }
    void step(bool harnessPaths) {
        placePlayer();
        if (harnessPaths) requestPaths();
        world->step();
        ++frame;
    }
};

void reportFrames(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
    state.counters["max_us"] = us.back();
}

void runChase(benchmark::State& state, bool zombieLogic, float playerSpeed, int zombies) {
    Scene s(zombieLogic, playerSpeed, zombies);
    for (int i = 0; i < kWarmUpFrames; ++i) s.step(!zombieLogic);
    std::vector<double> us;
    us.reserve(kTimedFrames);
    double chasing = 0, attacking = 0, onMesh = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s.step(!zombieLogic);
        auto t1 = std::chrono::steady_clock::now();
        double sec = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(sec);
        us.push_back(sec * 1e6);
        for (Animator* a : s.zombieAnims) {
            chasing += a->currentState(0) == "ChaseRun";
            attacking += a->currentState(0) == "AttackPlayer";
        }
        for (NavAgent* a : s.agents) onMesh += a->isOnNavMesh();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["zombies"] = double(s.agents.size());
    state.counters["running"] = chasing / frames;
    state.counters["swinging"] = attacking / frames;
    state.counters["on_mesh"] = onMesh / frames;
    state.counters["polygons"] = s.world->service<Navigation>().polygonCount();
    reportFrames(state, us);
    if (!us.empty()) state.counters["us_per_zombie"] = us[us.size() / 2] / zombies;
}

void BM_ZombieFrame(benchmark::State& state) {
    runChase(state, true, kPlayerSpeed, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ZombieFrame)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ZombieFrameNoLogic(benchmark::State& state) {
    runChase(state, false, kPlayerSpeed, kZombies);
}
BENCHMARK(BM_ZombieFrameNoLogic)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The crowded case: the player stands at the lap's first corner and the horde closes in.
void BM_ZombieFramePlayerStanding(benchmark::State& state) {
    runChase(state, true, 0, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ZombieFramePlayerStanding)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
