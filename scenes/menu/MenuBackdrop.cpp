// The main menu's backdrop: Dust's solids and the slow camera over them.
#include "scenes/menu/MenuBackdrop.h"

#include <cmath>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/maps/MapData.h"

namespace horde::scenes::menu {

void BackdropFlight::place() {
    const double turns = world().time().time() / std::max(1.0f, turnSeconds);
    const float a = static_cast<float>(std::fmod(turns, 1.0) * 2 * 3.14159265358979);
    const Vec3 at{radius * std::sin(a), height, radius * std::cos(a)};
    const Vec3 target{0, 3, 0};
    gameObject().setPositionAndRotation(at, Quat::lookRotation((target - at).normalized()));
}

void buildBackdrop(World& w) {
    GameObject& root = w.createObject("MenuBackdrop");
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
    GameObject& cam = w.createObject("BackdropCamera");
    cam.addComponent<Camera>().fieldOfView = 50;
    cam.addComponent<BackdropFlight>();
}

}  // namespace horde::scenes::menu
