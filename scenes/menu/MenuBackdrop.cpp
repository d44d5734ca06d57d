// The main menu's backdrop: Dust's solids and the slow camera over them.
#include "scenes/menu/MenuBackdrop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLook.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLook.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::scenes::menu {

void BackdropFlight::place() {
    const double turns = world().time().time() / std::max(1.0f, turnSeconds);
    const float a = static_cast<float>(std::fmod(turns, 1.0) * 2 * 3.14159265358979);
    const Vec3 at{radius * std::sin(a), height, radius * std::cos(a)};
    const Vec3 target{0, 1.5f, 0};
    gameObject().setPositionAndRotation(at, Quat::lookRotation((target - at).normalized()));
}

void BackdropWalk::place() {
    const float r = std::max(0.5f, radius);
    const float a = phase + static_cast<float>(
                                std::fmod(world().time().time() * speed / r, 2 * 3.14159265358979));
    const Vec3 at{r * std::sin(a), 0, r * std::cos(a)};
    // Anticlockwise seen from above: the way ahead is the circle's tangent.
    const Vec3 ahead{std::cos(a), 0, -std::sin(a)};
    gameObject().setPositionAndRotation(at, Quat::lookRotation(ahead));
}

void buildBackdrop(World& w) {
    GameObject& root = w.createObject("MenuBackdrop");
    root.addComponent<SceneLook>().look = maps::mapLook(maps::dustMap().name);
    // Drawn only: the menu needs neither the colliders nor the navigation mesh of the map.
    for (const maps::Solid& s : maps::dustMap().solids) {
        GameObject& o = w.createObject(std::string(s.name), &root);
        o.setPositionAndRotation(s.position, Quat::euler(0, s.yaw, 0));
        auto& r = o.addComponent<MeshRenderer>();
        r.material = std::string(maps::materialOf(s));
        r.size = s.size;
        if (auto mesh = maps::solidMesh(s)) {
            r.shape = MeshRenderer::Shape::Mesh;
            r.mesh = std::move(mesh);
        }
        r.castShadows = s.kind != maps::SolidKind::Ground;
    }
    // A small horde running round the open sand at the centre, every kind in turn.
    for (int i = 0; i < 8; ++i) {
        const tuning::ZombieKind& k = tuning::kZombieKinds[i % tuning::kZombieKinds.size()];
        GameObject& z = w.createObject("BackdropZombie" + std::to_string(i + 1), &root);
        auto& walk = z.addComponent<BackdropWalk>();
        walk.radius = 6.0f + 2.5f * (i % 3);
        walk.speed = std::min(k.speed, 3.0f) * 0.8f;
        walk.phase = i * 0.8f;
        GameObject& model = w.createObject("Model", &z);
        model.addComponent<Animator>(zombieAnimations(k)).setBool("ChaseRun", true);
        dressZombieFigure(model.addComponent<MeshRenderer>(), k);
    }
    GameObject& cam = w.createObject("BackdropCamera");
    cam.addComponent<Camera>().fieldOfView = 50;
    cam.addComponent<BackdropFlight>();
}

}  // namespace horde::scenes::menu
