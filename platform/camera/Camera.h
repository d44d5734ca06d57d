// A camera: a perspective view from its object's transform, and rays through viewport points.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde {

// Looks along its object's +z (forward) with +y up and +x right. A scene may hold several: the
// renderer draws the enabled ones on active objects in ascending `depth`, each showing the
// layers in its `cullingMask`; one with clearDepthOnly draws over the ones before it (the
// weapon camera over the view camera).
//
// Viewport coordinates: (0, 0) is the bottom-left corner of the picture, (1, 1) the top-right,
// (0.5, 0.5) the centre; points outside [0, 1] are allowed and lie off the picture.
class Camera : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees; clamped to [1, 179] when used
    float nearClipPlane = 0.3f;  // metres, > 0
    float farClipPlane = 1000;   // metres, > near
    int depth = 0;
    uint32_t cullingMask = 0xffffffffu;
    bool clearDepthOnly = false;
    // A turn of the drawn picture only, in degrees (x pitch, y yaw, z roll), on top of the
    // object's rotation: a screen shake. Rays through the viewport do not see it.
    Vec3 shakeDegrees;

    // Width over height of the picture. 0 (the default) follows the world's Screen.
    float aspectOverride = 0;
    float aspect() const;

    // The ray from the point of the near plane that shows `viewport`, away from the camera.
    // Its direction is unit length. The centre gives the camera's forward ray, starting
    // nearClipPlane metres ahead of its position.
    Ray viewportPointToRay(Vec2 viewport) const;
    // The world point seen at `viewport` (x, y) at `viewport.z` metres ahead along forward.
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    // Viewport x, y of a world point and its distance ahead along forward in z (negative
    // behind the camera, where x and y mean nothing).
    Vec3 worldToViewportPoint(Vec3 world) const;
    // Screen pixels (origin bottom-left) to viewport, using the world's Screen.
    Vec2 screenToViewportPoint(Vec2 screen) const;
    Ray screenPointToRay(Vec2 screen) const {
        return viewportPointToRay(screenToViewportPoint(screen));
    }

private:
    // Half extents of the view at one metre ahead.
    Vec2 halfExtentAtOne() const;
};

}  // namespace horde
