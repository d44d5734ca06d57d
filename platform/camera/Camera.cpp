// Camera geometry: the perspective frustum of a camera and the conversions through it.
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Screen.h"

namespace horde {

// Turns viewport points into world points or rays and back, scaling by the view's half extents one
// metre ahead and then applying the object's pose. Screen pixels are first divided by the Screen's
// size; shakeDegrees plays no part.
float Camera::aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    return world().service<Screen>().aspect();
}

Vec2 Camera::halfExtentAtOne() const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float halfH = std::tan(fov * 0.5f * kDeg2Rad);
    return {halfH * aspect(), halfH};
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    Vec2 e = halfExtentAtOne();
    Vec3 local{(viewport.x * 2 - 1) * e.x, (viewport.y * 2 - 1) * e.y, 1};  // one metre ahead
    float nearD = std::max(nearClipPlane, 1e-4f);
    const GameObject& o = gameObject();
    Quat rot = o.rotation();
    // The local point is scaled before normalising, while its z is still 1, so rays start on the
    // flat near plane: 0.3 gives z = 0.3 at the corners too.
    Vec3 onNear = rot * (local * nearD);
    return {o.position() + onNear, (rot * local).normalized()};
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    Vec2 e = halfExtentAtOne();
    Vec3 local{(viewport.x * 2 - 1) * e.x * viewport.z, (viewport.y * 2 - 1) * e.y * viewport.z,
               viewport.z};
    return gameObject().transformPoint(local);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 local = gameObject().rotation().inverse() * (world - gameObject().position());
    // A point level with the camera would divide by zero, so it yields the centre and its tiny z.
    if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    Vec2 e = halfExtentAtOne();
    return {0.5f + local.x / (local.z * e.x) * 0.5f, 0.5f + local.y / (local.z * e.y) * 0.5f,
            local.z};
}

Vec2 Camera::screenToViewportPoint(Vec2 screen) const {
    Vec2 s = world().service<Screen>().size();
    return {screen.x / s.x, screen.y / s.y};
}

}  // namespace horde
