// The 3D renderer: every camera of a world, its MeshRenderer shapes, figures and particles.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/Window.h"

namespace horde {
class World;
}

namespace horde::frontend {

// Draws what a World holds, whatever scene it runs: the enabled cameras on active objects in
// ascending depth, each showing the objects on the layers of its culling mask; a camera with
// clearDepthOnly draws over the ones before it (the weapon in hand with its own field of view).
// Shapes are drawn instanced (one draw call per shape kind and camera) with the surface pattern
// of their material, lit by the scene look's sun (with a shadow map of the static shapes, drawn
// again only when they or the sun change) and its sky and ground light, fogged towards its
// horizon, in linear light tone mapped to the screen; the sky with its sun and clouds fills
// what stays empty. The look is the scene's SceneLook. Needs the GL context current for its
// whole life.
class Renderer {
public:
    Renderer();  // throws std::runtime_error when a shader does not build
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the drawable (drawableWidth x drawableHeight pixels) to black and draws the world's
    // cameras inside `area`. Leaves the GL state as the UI drawer expects it (depth test off,
    // blending on, viewport the whole drawable).
    void draw(World& world, PictureArea area, int drawableWidth, int drawableHeight);

    // Below 100 the cameras draw into an off-screen picture of that percentage of the area's
    // width and height, stretched (filtered) over the area afterwards: fewer pixels to shade on
    // a slow GPU. Clamped to [25, 100]; 100 (the default) draws straight into the window.
    void setResolutionScale(int percent);
    int resolutionScale() const;

    struct Stats {
        int cameras = 0;
        int instances = 0;  // shape instances sent, over every camera
        int drawCalls = 0;
        int64_t vertices = 0;    // vertices sent through the vertex shaders, over every camera
        int skinnedFigures = 0;  // figures drawn from their model assets (not stand-ins)
        int particles = 0;       // styled effects' particles sent, over every camera
        int bloodSpots = 0;      // blood spots on the figures drawn (hits they carry)
        int targetWidth = 0, targetHeight = 0;  // pixels the cameras drew into
        int shadowRedraws = 0;                  // 1 in a frame that drew the sun's shadow map anew
    };
    const Stats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::frontend
