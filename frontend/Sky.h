// The sky behind the world: the look's colours from horizon to zenith, the sun's disc and glow,
// and a drifting cloud layer, lit by the same sun and tone curve as the world.
#pragma once

#include <memory>

#include "frontend/Mat4.h"

namespace horde::frontend {

struct Palette;

class Sky {
public:
    Sky();  // needs the GL context current for its whole life; throws when a shader does not build
    ~Sky();
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    // Fills the pixels the depth buffer still holds at its clear value (draw it after the opaque
    // world): a camera at `eye` turned by `rotation` with a vertical field of view `fovY` degrees
    // and `aspect`, at game time `time` seconds (the clouds drift with it). One draw call.
    void draw(const Palette& look, Vec3 eye, Quat rotation, float fovY, float aspect, double time);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::frontend
