// The shadow map: an orthographic view along the sun fitted round the casters' box, 16-bit
// depth compared in hardware (a 2 x 2 filtered tap where the shaders read it).
#include "frontend/SunShadow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace horde::frontend {

namespace {

// Each caster's model matrix arrives as four column attributes, aM0 to aM3, and places the vertex
// in the world before the light's view is applied.
const char* kVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aM0;
in vec4 aM1;
in vec4 aM2;
in vec4 aM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0));
}
)";

// The framebuffer has no colour target, so this output goes nowhere; only depth is kept.
const char* kFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

}  // namespace

SunShadow::SunShadow() {
    program_ =
        gl::buildProgram(kVertex, kFragment, {"aPos", "aNormal", "aM0", "aM1", "aM2", "aM3"});
    uLightViewProj_ = gl::GetUniformLocation(program_, "uLightViewProj");
    gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSize, kSize, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of comparing a reference depth with the stored one:
    // lit where the reference is no farther from the sun. Linear filtering then blends the results
    // of neighbouring texels.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, drawing and reading colour are both turned off.
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Without a depth target the world is drawn unshadowed.
        gl::DeleteFramebuffers(1, &fbo_);
        // Zero makes wants() refuse from here on, so no redraw is asked for.
        fbo_ = 0;
    }
}

SunShadow::~SunShadow() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    gl::DeleteTextures(1, &texture_);
    gl::DeleteProgram(program_);
}

bool SunShadow::wants(uint64_t layout, uint64_t poses, uint64_t frame) const {
    if (!fbo_) return false;
    // A missing map or a changed layout redraws at once. Changed poses alone wait until
    // kRedrawFrames frames after the last build, which limits the cost of moving casters.
    if (!valid_ || layout != layout_) return true;
    return poses != poses_ && frame >= builtFrame_ + kRedrawFrames;
}

// Fits the light's view to the box and leaves the GL state ready for the caller to draw the
// casters, then call end(). Call it only when wants() agrees: with fbo_ at 0 it would clear the
// default framebuffer's depth. `towardSun` must not be zero.
void SunShadow::begin(Vec3 lo, Vec3 hi, Vec3 towardSun, uint64_t layout, uint64_t poses,
                      uint64_t frame) {
    // The light's frame: f along the light's travel, r and u across it.
    const Vec3 f = -towardSun.normalized();
    // Within about 18 degrees of vertical, up is nearly parallel to f and their cross product
    // shrinks towards zero, so another axis takes over.
    const Vec3 helper = std::fabs(f.y) > 0.95f ? Vec3::forward() : Vec3::up();
    const Vec3 r = cross(helper, f).normalized();
    const Vec3 u = cross(f, r);
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 5 takes hi.x, lo.y and hi.z.
        const Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const float c[3] = {dot(p, r), dot(p, u), dot(p, f)};
        for (int k = 0; k < 3; ++k) mn[k] = std::min(mn[k], c[k]), mx[k] = std::max(mx[k], c[k]);
    }
    // A margin of a little over a texel, and depth room in front for nothing to be clipped.
    for (int k = 0; k < 3; ++k) {
        mn[k] -= 0.5f, mx[k] += 0.5f;
    }
    // f points away from the sun, so lowering the minimum adds room on the sun's side.
    mn[2] -= 5;
    const Vec3 axes[3] = {r, u, f};
    Mat4 proj;
    for (int k = 0; k < 3; ++k) {
        const float half = std::max((mx[k] - mn[k]) * 0.5f, 0.01f);
        const float mid = (mx[k] + mn[k]) * 0.5f;
        // Maps the range to -1..1: for -10 to 30, half is 20 and mid is 10, so 30 becomes 1 and
        // -10 becomes -1. Depth grows away from the sun, so GL_LEQUAL keeps the nearest caster.
        proj.at(k, 0) = axes[k].x / half;
        proj.at(k, 1) = axes[k].y / half;
        proj.at(k, 2) = axes[k].z / half;
        proj.at(k, 3) = -mid / half;
    }
    // Moves -1..1 to the 0..1 of texture coordinates and stored depth.
    Mat4 bias;
    for (int k = 0; k < 3; ++k) {
        bias.at(k, k) = 0.5f;
        bias.at(k, 3) = 0.5f;
    }
    toShadow_ = bias * proj;
    texelMetres_ = std::max(mx[0] - mn[0], mx[1] - mn[1]) / float(kSize);
    layout_ = layout;
    poses_ = poses;
    builtFrame_ = frame;
    valid_ = true;

    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Viewport(0, 0, kSize, kSize);
    // Scissoring and the depth mask both limit glClear, so they are set before it.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on steep slopes, so that surfaces do not shadow
    // themselves.
    gl::PolygonOffset(1.5f, 2.0f);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::UseProgram(program_);
    gl::UniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, proj.m);
}

// Restores only the offset and the framebuffer; the viewport is still the map's, so the caller
// must set its own.
void SunShadow::end(GLuint restoreFramebuffer) {
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, restoreFramebuffer);
}

// Makes input() return its defaults and lets wants() ask for a rebuild without the frame delay.
void SunShadow::clear() { valid_ = false; }

SunShadowInput SunShadow::input() const {
    SunShadowInput in;
    if (!valid_) return in;
    in.depthTexture = texture_;
    in.worldToShadow = toShadow_;
    in.texelMetres = texelMetres_;
    return in;
}

}  // namespace horde::frontend
