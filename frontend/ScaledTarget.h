// The off-screen picture the 3D view draws into below full resolution, and its drawing over the
// screen's area: a quad of two triangles sampling it with a linear filter.
#pragma once

#include "frontend/Gl.h"

namespace horde::frontend {

class ScaledTarget {
public:
    // Needs the GL context current for its whole life; throws std::runtime_error when its
    // shader does not build.
    ScaledTarget();
    ~ScaledTarget();
    ScaledTarget(const ScaledTarget&) = delete;
    ScaledTarget& operator=(const ScaledTarget&) = delete;

    // Makes (or keeps) a colour and depth target `w` x `h` pixels; false when the driver does
    // not complete it (the caller then draws at full resolution).
    bool ensure(int w, int h);
    GLuint framebuffer() const { return fbo_; }
    // Draws the picture stretched over the bound framebuffer's rectangle (x, y, w, h), without
    // depth, blending or culling; leaves the viewport there and framebuffer 0 bound.
    void present(int x, int y, int w, int h);
    void release();

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0, program_ = 0, vao_ = 0;
    GLint uPicture_ = -1;
    int w_ = 0, h_ = 0;
};

}  // namespace horde::frontend
