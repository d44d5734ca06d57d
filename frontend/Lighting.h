// The light every 3D shader shares: the sun with its shadow, the ambient light from sky and
// ground, fog and the tone mapping to the screen, as one GLSL snippet and its uniforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/Gl.h"
#include "frontend/Mat4.h"

namespace horde::frontend {

struct Palette;

// GLSL ES 3.00 put before a fragment shader's body. It declares the uniforms below and:
//   float sunShadow(vec3 shadowCoord)   1 lit, 0 in shadow (hardware-filtered, one tap);
//   vec3 lightSurface(vec3 albedo, vec3 n, float sunFacing, float shadow)   linear light;
//   vec3 fogged(vec3 c, vec3 world)      towards the fog colour with distance from uEye;
//   vec4 toDisplay(vec3 linear, float alpha)   exposure, filmic tone curve, display encoding.
// Colours arrive in linear light: the callers turn their display colours with linearOf() on
// the CPU (once a mesh or an instance, not once a vertex).
extern const char* const kLightingGlsl;

// GLSL put before a vertex shader's body: vec3 shadowCoordOf(vec3 world, vec3 normal) (the sun's
// shadow map coordinates, with the position pushed off the surface along its normal against
// acne). Declares uShadowMatrix.
extern const char* const kLightingVertexGlsl;

// A display colour channel in linear light (gamma 2.2; values above 1, glowing things, stay
// above 1).
inline float linearOf(float display) { return std::pow(std::max(display, 0.0f), 2.2f); }

// The sun's shadow for the shaders: its depth texture (0 for none) and the matrix from world
// space to the texture's [0, 1] cube.
struct SunShadowInput {
    GLuint depthTexture = 0;
    Mat4 worldToShadow = Mat4::identity();
    float texelMetres = 0.2f;  // one shadow texel on the ground, for the normal offset
};

// The locations of the snippet's uniforms in one program.
class LightingUniforms {
public:
    // Finds the uniforms in `program`; `shadowUnit` is the texture unit the shadow map uses.
    void locate(GLuint program, int shadowUnit);
    // Sets them from the look (the program in use) and binds the shadow map.
    void set(const Palette& look, Vec3 eye, const SunShadowInput& shadow) const;

private:
    GLint towardSun_ = -1, sun_ = -1, sky_ = -1, ground_ = -1, fog_ = -1, fogRange_ = -1, eye_ = -1,
          shadow_ = -1, shadowOn_ = -1, shadowMatrix_ = -1, shadowOffset_ = -1, exposure_ = -1;
    int unit_ = 0;
};

// A program whose fragment shader starts with the snippet.
GLuint buildLitProgram(const char* vertexBody, const char* fragmentBody,
                       std::initializer_list<const char*> attributes);

}  // namespace horde::frontend
