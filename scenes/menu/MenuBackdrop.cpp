// The main menu's backdrop: Dust's compound gate with its zombies and the slow camera before it.
#include "scenes/menu/MenuBackdrop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLook.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::scenes::menu {

namespace {
constexpr double kTwoPi = 2 * 3.14159265358979;
}

Vec3 backdropGate() {
    for (const maps::Solid& s : maps::dustMap().solids)
        if (s.kind == maps::SolidKind::Gate)
            return {s.position.x - s.size.x * 0.5f - 1.0f, 0, s.position.z};
    return {};
}

void BackdropFlight::place() {
    const double t = world().time().time() / std::max(1.0f, periodSeconds);
    double a = 0;
    if (arcDegrees >= 360) {
        a = std::fmod(t, 1.0) * kTwoPi + heading * kDeg2Rad;
    } else {
        a = (heading + 0.5 * arcDegrees * std::sin(std::fmod(t, 1.0) * kTwoPi)) * kDeg2Rad;
    }
    const float af = static_cast<float>(a);
    const Vec3 at = target + Vec3{radius * std::sin(af), height - target.y, radius * std::cos(af)};
    gameObject().setPositionAndRotation(at, Quat::lookRotation((target - at).normalized()));
}

void BackdropWalk::place() {
    const float r = std::max(0.5f, radius);
    const float a =
        phase + static_cast<float>(std::fmod(world().time().time() * speed / r, kTwoPi));
    const Vec3 at = centre + Vec3{r * std::sin(a), 0, r * std::cos(a)};
    // Anticlockwise seen from above: the way ahead is the circle's tangent.
    const Vec3 ahead{std::cos(a), 0, -std::sin(a)};
    gameObject().setPositionAndRotation(at, Quat::lookRotation(ahead));
}

void buildBackdrop(World& w) {
    GameObject& root = w.createObject("MenuBackdrop");
    root.addComponent<SceneLook>().look = maps::mapLook(maps::dustMap().name);
    // Drawn only: the menu needs neither the colliders nor the navigation mesh of the map.
    maps::buildScenery(w, maps::dustMap(), root);
    const Vec3 gate = backdropGate();
    auto figure = [&](int i, const tuning::ZombieKind& k) -> GameObject& {
        GameObject& z = w.createObject("BackdropZombie" + std::to_string(i), &root);
        GameObject& model = w.createObject("Model", &z);
        model.addComponent<Animator>(zombieAnimations(k)).setBool("ChaseRun", i > 1);
        dressZombieFigure(model.addComponent<MeshRenderer>(), k);
        return z;
    };
    // The one at the gate stands idle, looking out (west) towards the camera.
    GameObject& idler = figure(1, tuning::kZombieKinds[0]);
    idler.setPositionAndRotation(gate, Quat::lookRotation({-1, 0, 0.15f}));
    // The others shamble round the sand before it: the kinds that walk when they chase.
    std::vector<const tuning::ZombieKind*> walkers;
    for (const tuning::ZombieKind& k : tuning::kZombieKinds)
        if (k.speed < tuning::kShambleBelowSpeed) walkers.push_back(&k);
    if (walkers.empty()) walkers.push_back(&tuning::kZombieKinds[0]);
    for (int i = 2; i <= 5; ++i) {
        const tuning::ZombieKind& k = *walkers[static_cast<size_t>(i) % walkers.size()];
        GameObject& z = figure(i, k);
        auto& walk = z.addComponent<BackdropWalk>();
        walk.centre = gate + Vec3{-5, 0, 0};
        walk.radius = 2.0f + 1.2f * static_cast<float>(i % 3);
        walk.speed = std::min(k.speed, 1.4f) * 0.7f;
        walk.phase = static_cast<float>(i) * 1.3f;
    }
    GameObject& cam = w.createObject("BackdropCamera");
    cam.addComponent<Camera>().fieldOfView = 50;
    auto& flight = cam.addComponent<BackdropFlight>();
    flight.target = gate + Vec3{0, 1.6f, 0};
    flight.radius = 17;
    flight.height = 3.5f;
    flight.heading = -90;  // west of the gate, looking east at it
    flight.arcDegrees = 60;
    flight.periodSeconds = 40;
}

}  // namespace horde::scenes::menu
