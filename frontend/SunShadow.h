// The sun's shadow map over the play area: one small depth texture, drawn only when what casts
// into it (the look's sun, the static shapes and where they stand) has changed.
#pragma once

#include <cstdint>

#include "frontend/Gl.h"
#include "frontend/Lighting.h"
#include "frontend/Mat4.h"

namespace horde::frontend {

class SunShadow {
public:
    static constexpr int kSize = 1024;  // texels a side (16-bit depth: 2 MiB)

    SunShadow();  // needs the GL context current for its whole life; throws when a shader fails
    ~SunShadow();
    SunShadow(const SunShadow&) = delete;
    SunShadow& operator=(const SunShadow&) = delete;

    // Whether the map is missing or stale, given the frame number. `layout` digests the sun and
    // which casters there are (a change, such as another scene, redraws at once); `poses`
    // digests where they stand: a map stale by its poses alone is redrawn at most every
    // `kRedrawFrames` frames, so that a moving caster costs a redraw now and then, not every
    // frame.
    bool wants(uint64_t layout, uint64_t poses, uint64_t frame) const;
    static constexpr uint64_t kRedrawFrames = 30;

    // Starts drawing the casters that fill the box [lo, hi] (world space) lit from `towardSun`:
    // binds the depth target and the caster program (the world's shape attributes: aPos at 0,
    // the instance matrix at 2 to 5), sets the viewport. Draw the casters, then end().
    void begin(Vec3 lo, Vec3 hi, Vec3 towardSun, uint64_t layout, uint64_t poses, uint64_t frame);
    // Back to the default framebuffer `restoreFramebuffer` with depth writes on.
    void end(GLuint restoreFramebuffer);
    // No shadow until the next begin() (a scene without casters).
    void clear();

    // What the lit shaders read (a zero texture while there is no map).
    SunShadowInput input() const;

private:
    GLuint texture_ = 0, fbo_ = 0, program_ = 0;
    GLint uLightViewProj_ = -1;
    bool valid_ = false;
    uint64_t layout_ = 0, poses_ = 0, builtFrame_ = 0;
    Mat4 toShadow_;
    float texelMetres_ = 0.2f;
};

}  // namespace horde::frontend
