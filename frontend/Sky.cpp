// The sky: one triangle over the screen at the far plane, its view ray per pixel from the
// camera's frame; the clouds a generated texture projected on a plane high above the eye.
#include "frontend/Sky.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Lighting.h"
#include "frontend/Palette.h"
#include "frontend/SurfaceImages.h"

namespace horde::frontend {

namespace {

// Corners come from gl_VertexID alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen without a diagonal seam. With z equal to w, each pixel lands at
// depth 1, the far plane.
const char* kVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half-width of the view at unit distance
uniform vec3 uUp;     // scaled by its half-height
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDir = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kFragment = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uCloudColor;
uniform float uCover;
uniform vec2 uWind;
uniform sampler2D uClouds;
out vec4 oColor;
void main() {
    vec3 d = normalize(vDir);
    float up = d.y;
    vec3 c = mix(uFogColor, uZenith, sqrt(clamp(up, 0.0, 1.0)));
    c = mix(c, uGroundLight * 0.8, clamp(-up * 3.0, 0.0, 1.0));
    float s = max(dot(d, uTowardSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
    float s256 = s16 * s16;
    s256 *= s256;
    float disc = smoothstep(0.9994, 0.9997, s);
    c += uSunLight * (disc * 8.0 + s256 * 0.6 + s16 * 0.12);
    if (up > 0.015 && uCover > 0.0) {
        vec2 uv = d.xz * (0.35 / (up + 0.12)) + uWind;
        float density = texture(uClouds, uv).r;
        float cover = smoothstep(1.0 - uCover, 1.25 - uCover * 0.75, density);
        cover *= smoothstep(0.015, 0.2, up);
        vec3 cloud = uCloudColor * (uSkyLight * 0.9 + uSunLight * (0.28 + 0.25 * s4))
                     * (1.0 - 0.35 * density * uCover);
        c = mix(c, cloud, cover * 0.92);
    }
    oColor = toDisplay(c, 1.0);
}
)";

// Undoes a 2.2 display gamma, so 0.5 becomes about 0.22. Negative channels are cut to zero first,
// since pow of a negative base with a fractional exponent is NaN; values above one stay above one.
Vec3 linear(Color c) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
            std::pow(std::max(c.b, 0.0f), 2.2f)};
}

}  // namespace

struct Sky::Impl {
    GLuint program = 0, vao = 0, clouds = 0;
    GLint uForward = -1, uRight = -1, uUp = -1, uZenith = -1, uCloudColor = -1, uCover = -1,
          uWind = -1, uClouds = -1;
    LightingUniforms light;
};

Sky::Sky() : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.program = buildLitProgram(kVertex, kFragment, {});
    auto u = [&](const char* n) { return gl::GetUniformLocation(r.program, n); };
    r.uForward = u("uForward");
    r.uRight = u("uRight");
    r.uUp = u("uUp");
    r.uZenith = u("uZenith");
    r.uCloudColor = u("uCloudColor");
    r.uCover = u("uCover");
    r.uWind = u("uWind");
    r.uClouds = u("uClouds");
    r.light.locate(r.program, 2);
    // Stays without attributes: the vertex shader needs only gl_VertexID.
    gl::GenVertexArrays(1, &r.vao);
    const int size = 256;
    const std::vector<uint8_t> img = cloudImage(size);
    gl::GenTextures(1, &r.clouds);
    gl::BindTexture(GL_TEXTURE_2D, r.clouds);
    // Rows of single bytes are packed without padding. A width of 256 divides by four anyway, but
    // another size might not. GL's default of 4 is put back for later uploads.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, img.data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::mipmapRepeating(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

Sky::~Sky() {
    gl::DeleteTextures(1, &impl_->clouds);
    gl::DeleteVertexArrays(1, &impl_->vao);
    gl::DeleteProgram(impl_->program);
}

void Sky::draw(const Palette& look, Vec3 eye, Quat rotation, float fovY, float aspect,
               double time) {
    Impl& r = *impl_;
    // Half extents of the view at unit distance: 60 degrees at an aspect of 1.78 gives ty 0.577
    // and tx 1.03, so p of 1 in the shader meets the screen's edge.
    const float ty = std::tan(fovY * kDeg2Rad * 0.5f), tx = ty * aspect;
    const Vec3 f = rotation * Vec3::forward(), rt = rotation * Vec3::right() * tx,
               up = rotation * Vec3::up() * ty;
    // Uniform calls write to the program in use, so this must come before them.
    gl::UseProgram(r.program);
    r.light.set(look, eye, {});
    gl::Uniform3f(r.uForward, f.x, f.y, f.z);
    gl::Uniform3f(r.uRight, rt.x, rt.y, rt.z);
    gl::Uniform3f(r.uUp, up.x, up.y, up.z);
    const Vec3 z = linear(look.zenith), c = linear(look.clouds);
    gl::Uniform3f(r.uZenith, z.x, z.y, z.z);
    gl::Uniform3f(r.uCloudColor, c.x, c.y, c.z);
    gl::Uniform1f(r.uCover, std::clamp(look.cloudCover, 0.0f, 1.0f));
    // The clouds drift a tile in about seven minutes (kept small so the float stays exact).
    const double drift = std::fmod(time / 420.0, 1.0);
    gl::Uniform2f(r.uWind, float(drift), float(drift * 0.4));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, r.clouds);
    gl::Uniform1i(r.uClouds, 0);
    gl::Enable(GL_DEPTH_TEST);
    // The sky's depth equals the clear value exactly; GL_LESS would reject every pixel of it.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(r.vao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    // glClear obeys the depth mask, so leaving it off would keep the next depth clear from
    // working. Blending and culling stay off and the depth test stays at GL_LEQUAL for whatever
    // draws next.
    gl::DepthMask(GL_TRUE);
}

}  // namespace horde::frontend
