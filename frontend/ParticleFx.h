// The styled effects' particles as camera-facing sprites: one texture of soft shapes painted
// by code, every particle of a camera in one instanced, back-to-front draw.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/Mat4.h"
#include "frontend/ParticleSim.h"

namespace horde::frontend {

class ParticleFx {
public:
    // Needs the GL context current for its whole life; throws std::runtime_error when its
    // shader does not build.
    ParticleFx();
    ~ParticleFx();
    ParticleFx(const ParticleFx&) = delete;
    ParticleFx& operator=(const ParticleFx&) = delete;

    ParticleSim& sim();
    // Draws the particles on the layers of `cullingMask` as seen from `eye` turned by
    // `rotation`. Depth tested, not written. Adds to the counters.
    void draw(const Mat4& viewProj, Vec3 eye, Quat rotation, uint32_t cullingMask, int& drawCalls,
              int& instances);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The sprite sheet's coverage (0 to 1) at texel (x, y) of a `size` square tile of `sprite`:
// what the window uploads, kept here so that a test can see each shape is drawn.
float spriteCoverage(ParticleSprite sprite, int x, int y, int size);
inline constexpr int kSpriteTile = 64;
inline constexpr int kSpriteColumns = 8;

}  // namespace horde::frontend
