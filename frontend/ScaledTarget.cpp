// The stretch was a glBlitFramebuffer; drawn as a textured quad instead, Dust's horde frame at
// half resolution under Mesa's software renderer (llvmpipe) ran 9 to 25 % faster in runs side by
// side, with the same picture.
#include "frontend/ScaledTarget.h"

namespace horde::frontend {

namespace {

// The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0 to 3 give (-1,-1),
// (1,-1), (-1,1), (1,1), the order a triangle strip takes. Id 2, for instance, gets vUv (0, 1).
const char* kVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 || gl_VertexID == 3 ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 oColor;
void main() {
    oColor = vec4(texture(uPicture, vUv).rgb, 1.0);
}
)";

}  // namespace

ScaledTarget::ScaledTarget() {
    program_ = gl::buildProgram(kVertex, kFragment, {});
    uPicture_ = gl::GetUniformLocation(program_, "uPicture");
    // Holds no attributes, but a core profile context still needs a vertex array bound to draw.
    gl::GenVertexArrays(1, &vao_);
}

ScaledTarget::~ScaledTarget() {
    release();
    gl::DeleteVertexArrays(1, &vao_);
    gl::DeleteProgram(program_);
}

bool ScaledTarget::ensure(int w, int h) {
    // The same size again costs nothing; after a failure fbo_ is 0, so the next call tries anew.
    if (fbo_ && w_ == w && h_ == h) return true;
    release();
    gl::GenFramebuffers(1, &fbo_);
    gl::GenTextures(1, &color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps, and with only level 0 here the texture would be
    // incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, the linear filter would blend the opposite edge into the picture's border.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Zeroes the names too, so framebuffer() then gives 0, the default framebuffer.
        release();
        return false;
    }
    w_ = w, h_ = h;
    return true;
}

// Needs a picture from a successful ensure(). Depth test, blending and culling stay off
// afterwards, so a caller that wants them must turn them on again.
void ScaledTarget::present(int x, int y, int w, int h) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(x, y, w, h);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(program_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::Uniform1i(uPicture_, 0);
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

// Frees only what depends on the size; the program and vertex array stay, so ensure() can build a
// new target. Zeroed names make a second call do nothing.
void ScaledTarget::release() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (color_) gl::DeleteTextures(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    w_ = h_ = 0;
}

}  // namespace horde::frontend
