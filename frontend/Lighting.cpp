// The shared light: one GLSL snippet for the world's shapes, the figures and the sky.
#include "frontend/Lighting.h"

#include <cmath>
#include <string>

#include "frontend/Palette.h"

namespace horde::frontend {

// Holds the light, shadow, fog and tone-curve GLSL shared by lit programs, and feeds its uniforms.
// buildLitProgram puts the snippets ahead of a program's own shader bodies, locate looks up the
// uniforms in the linked program, and set uploads the palette, eye and shadow map. locate has to
// run before set, and the program must be current during set, since glUniform calls write to the
// current program. Light and fog are worked out in linear values, so toDisplay belongs last.
const char* const kLightingGlsl = R"(
#ifdef GL_ES
precision highp sampler2DShadow;
precision highp sampler2DArray;
#endif
uniform vec3 uTowardSun;
uniform vec3 uSunLight;     // linear, the sun's light on a surface facing it
uniform vec3 uSkyLight;     // linear, on a surface facing up
uniform vec3 uGroundLight;  // linear, on a surface facing down
uniform vec3 uFogColor;     // linear
uniform vec2 uFogRange;
uniform vec3 uEye;
uniform float uExposure;
uniform float uShadowOn;
uniform sampler2DShadow uShadowMap;

float sunShadow(vec3 s) {
    if (uShadowOn < 0.5 || s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0)
        return 1.0;
    // Beyond the far side of the casters the reference clamps to 1: behind any caster, shadow.
    return texture(uShadowMap, s);
}
vec3 lightSurface(vec3 albedo, vec3 n, float sunFacing, float shadow) {
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    return albedo * (ambient + uSunLight * (sunFacing * shadow));
}
vec3 fogged(vec3 c, vec3 world) {
    float d = length(world - uEye);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
}
// A filmic curve (after Hejl and Burgess-Dawson) whose output is already display-encoded:
// mid grey 0.18 comes out near 0.5, highlights roll off instead of clipping.
vec4 toDisplay(vec3 c, float alpha) {
    vec3 x = max(vec3(0.0), c * uExposure - 0.004);
    return vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), alpha);
}
)";

// Moving the point along its normal before projecting it keeps a lit surface from shadowing itself
// through the depth map's limited resolution.
const char* const kLightingVertexGlsl = R"(
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
vec3 shadowCoordOf(vec3 world, vec3 normal) {
    // The shadow map is an orthographic view, so its coordinates interpolate exactly.
    return (uShadowMatrix * vec4(world + normal * uShadowOffset, 1.0)).xyz;
}
)";

namespace {

// Display colour to linear light by a 2.2 power. Negative channels are cut to 0 first, as pow
// would give NaN for them; k scales after the curve, so results may pass 1: 0.5 with k = 2.2 gives
// about 0.218 * 2.2 = 0.48.
Vec3 linear(Color c, float k = 1) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f) * k, std::pow(std::max(c.g, 0.0f), 2.2f) * k,
            std::pow(std::max(c.b, 0.0f), 2.2f) * k};
}

}  // namespace

// A uniform the linked program doesn't use gets location -1, which glUniform calls ignore, so set
// needs no checks for it.
void LightingUniforms::locate(GLuint program, int shadowUnit) {
    auto u = [&](const char* n) { return gl::GetUniformLocation(program, n); };
    towardSun_ = u("uTowardSun");
    sun_ = u("uSunLight");
    sky_ = u("uSkyLight");
    ground_ = u("uGroundLight");
    fog_ = u("uFogColor");
    fogRange_ = u("uFogRange");
    eye_ = u("uEye");
    exposure_ = u("uExposure");
    shadow_ = u("uShadowMap");
    shadowOn_ = u("uShadowOn");
    shadowMatrix_ = u("uShadowMatrix");
    shadowOffset_ = u("uShadowOffset");
    unit_ = shadowUnit;
}

void LightingUniforms::set(const Palette& p, Vec3 eye, const SunShadowInput& shadow) const {
    const Vec3 s = p.towardSun;
    // The look's colours are what a lit, unshadowed white surface and a shaded one show; the
    // sun is brighter than the sky in linear light.
    const Vec3 sun = linear(p.sun, 2.2f), sky = linear(p.ambient, 1.1f),
               ground = linear(p.groundLight, 1.1f), fog = linear(p.sky);
    gl::Uniform3f(towardSun_, s.x, s.y, s.z);
    gl::Uniform3f(sun_, sun.x, sun.y, sun.z);
    gl::Uniform3f(sky_, sky.x, sky.y, sky.z);
    gl::Uniform3f(ground_, ground.x, ground.y, ground.z);
    gl::Uniform3f(fog_, fog.x, fog.y, fog.z);
    // With a start of 50 and an end of 150, a point 75 away has f = 0.25 and takes about 16% fog.
    gl::Uniform2f(fogRange_, p.fogStart, p.fogEnd);
    gl::Uniform3f(eye_, eye.x, eye.y, eye.z);
    gl::Uniform1f(exposure_, p.exposure);
    // Without a depth texture the flag is 0 and sunShadow returns fully lit before sampling.
    gl::Uniform1f(shadowOn_, shadow.depthTexture ? 1.0f : 0.0f);
    gl::UniformMatrix4fv(shadowMatrix_, 1, GL_FALSE, shadow.worldToShadow.m);
    // One and a half shadow texels, in world units: texels of 0.04 give 0.06.
    gl::Uniform1f(shadowOffset_, shadow.texelMetres * 1.5f);
    // The sampler takes the plain unit index, while ActiveTexture takes GL_TEXTURE0 plus it.
    gl::Uniform1i(shadow_, unit_);
    gl::ActiveTexture(GL_TEXTURE0 + GLenum(unit_));
    gl::BindTexture(GL_TEXTURE_2D, shadow.depthTexture);
    // Back to unit 0, so that a later bind which doesn't choose a unit can't replace the shadow
    // map.
    gl::ActiveTexture(GL_TEXTURE0);
}

// The snippets come first because GLSL needs functions and uniforms declared before the bodies use
// them.
GLuint buildLitProgram(const char* vertexBody, const char* fragmentBody,
                       std::initializer_list<const char*> attributes) {
    const std::string vs = std::string(kLightingVertexGlsl) + vertexBody;
    const std::string fs = std::string(kLightingGlsl) + fragmentBody;
    return gl::buildProgram(vs.c_str(), fs.c_str(), attributes);
}

}  // namespace horde::frontend
