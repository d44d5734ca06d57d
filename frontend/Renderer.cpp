// Instanced drawing of the world's shapes through GL 3.3 core with GLSL that ES 3.0 also runs.
#include "frontend/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/FigurePose.h"
#include "frontend/Gl.h"
#include "frontend/Lighting.h"
#include "frontend/Mat4.h"
#include "frontend/MeshAssets.h"
#include "frontend/Palette.h"
#include "frontend/ParticleFx.h"
#include "frontend/ScaledTarget.h"
#include "frontend/SkinnedFigures.h"
#include "frontend/Sky.h"
#include "frontend/SunShadow.h"
#include "frontend/SurfaceSource.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Model.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "platform/render/MeshRenderer.h"

namespace horde::frontend {

namespace {

const char* kVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aM0;
in vec4 aM1;
in vec4 aM2;
in vec4 aM3;
in vec4 aColor;  // linear
in vec2 aSurface;  // layer of the surface patterns, repeats a metre (0: plain)
in vec2 aUv;       // the mesh's own texture coordinates (a file's props), else 0
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
flat out vec2 vSurface;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 wp = m * vec4(aPos, 1.0);
    vWorld = wp.xyz;
    // Normals of a rotation times a scale: M S^-2 n (the inverse transpose without inverting).
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vColor = aColor;
    vWorld = wp.xyz;
    vShadow = shadowCoordOf(wp.xyz, vNormal);
    vSurface = aSurface;
    vUv = aUv;
    gl_Position = uViewProj * wp;
}
)";

// The generated world shapes (boxes, ramps, trunks) have no texture coordinates: the surface
// pattern is projected along the world axis the surface faces most (one sample; the boxes of the
// maps face the axes), its relief bending the normal in that plane. A mesh from a file lays the
// pattern along its own coordinates instead (uFileUv), or shows its material's own base colour
// picture (uBaseMap) in place of the pattern; its normal picture (uNormalMap, tangent space, +y
// up the picture's v) bends the normal in the frame the coordinates span on screen, so no
// tangents are needed.
const char* kFragment = R"(
in vec2 vUv;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
flat in vec2 vSurface;
uniform sampler2DArray uSurfaces;
uniform sampler2D uBase;
uniform sampler2D uNormalPicture;
uniform float uFileUv;
uniform float uBaseMap;
uniform float uNormalMap;
// The directions in which u and v grow across the surface at this pixel, each of the larger's
// length 1 (0 where the coordinates do not change).
void uvFrame(vec3 n, out vec3 t, out vec3 b) {
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 du1 = dFdx(vUv), du2 = dFdy(vUv);
    vec3 p2 = cross(dp2, n), p1 = cross(n, dp1);
    t = p2 * du1.x + p1 * du2.x;
    b = p2 * du1.y + p1 * du2.y;
    float m = max(dot(t, t), dot(b, b));
    float k = m > 0.0 ? inversesqrt(m) : 0.0;
    t *= k;
    b *= k;
}
#ifdef WITH_EFFECTS
uniform vec4 uLightAt[4];  // the effects' lights: xyz position, w radius (0: off)
uniform vec3 uLightColor[4];
uniform int uLightCount;
#endif
uniform float uTwoSided;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 ft = vec3(0.0), fb = vec3(0.0);
    if (uFileUv > 0.5) uvFrame(n, ft, fb);
    if (uTwoSided > 0.5 && dot(n, uEye - vWorld) < 0.0) n = -n;
    vec3 albedo = vColor.rgb;
    float alpha = vColor.a;
    if (uNormalMap > 0.5) {
        vec3 m = texture(uNormalPicture, vUv).xyz * 2.0 - 1.0;
        n = normalize(ft * m.x + fb * m.y + n * max(m.z, 0.0));
    }
    if (uBaseMap > 0.5) {
        vec4 p = texture(uBase, vUv);
        albedo *= p.rgb;
        alpha *= p.a;
    } else if (vSurface.y > 0.0) {
        vec3 a = abs(n);
        vec2 uv;
        vec3 t;
        vec3 b;
        if (uFileUv > 0.5) {
            uv = vUv;
            t = ft;
            b = fb;
        } else if (a.y >= a.x && a.y >= a.z) {
            uv = vWorld.xz;
            t = vec3(1.0, 0.0, 0.0);
            b = vec3(0.0, 0.0, 1.0);
        } else if (a.x >= a.z) {
            uv = vWorld.zy;
            t = vec3(0.0, 0.0, 1.0);
            b = vec3(0.0, 1.0, 0.0);
        } else {
            uv = vWorld.xy;
            t = vec3(1.0, 0.0, 0.0);
            b = vec3(0.0, 1.0, 0.0);
        }
        vec4 p = texture(uSurfaces, vec3(uv * vSurface.y, vSurface.x));
        vec2 bend = p.rg * 2.0 - 1.0;
        n = normalize(n + t * bend.x + b * bend.y);
        albedo *= p.b * 2.0;
    }
    float facing = max(dot(n, uTowardSun), 0.0);
    // Faces turned from the sun need no shadow tap.
    float shadow = facing > 0.0 ? sunShadow(vShadow) : 1.0;
    vec3 c = lightSurface(albedo, n, facing, shadow);
#ifdef WITH_EFFECTS
    // The effects' short lights (flashes, blasts), in linear light like the sun. Built into
    // the program drawn while one shines: a software renderer runs a loop's first pass for
    // every pixel even when it has no light to add.
    for (int i = 0; i < uLightCount; ++i) {
        vec3 to = uLightAt[i].xyz - vWorld;
        float k = max(1.0 - length(to) / uLightAt[i].w, 0.0);
        float toward = max(dot(n, normalize(to)), 0.0);
        c += albedo * uLightColor[i] * (k * k * (0.3 + 0.7 * toward));
    }
#endif
    oColor = toDisplay(fogged(c, vWorld), alpha);
}
)";

struct Vertex {
    float p[3];
    float n[3];
    float uv[2] = {0, 0};
};

struct Instance {
    float m[16];
    float c[4];
    float surface[2];  // layer, repeats a metre
};

// Unit meshes, each as a triangle list with outward normals wound counter-clockwise as seen
// from outside (through the renderer's projection, see Mat4::perspective).
struct MeshBuilder {
    std::vector<Vertex> v;
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc) {
        Vec3 face = na + nb + nc;
        // On screen, counter-clockwise means cross(b - a, c - a) points away from the viewer.
        if (dot(cross(b - a, c - a), face) > 0) {
            std::swap(b, c);
            std::swap(nb, nc);
        }
        for (auto [p, n] : {std::pair{a, na}, std::pair{b, nb}, std::pair{c, nc}})
            v.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {0, 0}});
    }
    void flat(Vec3 a, Vec3 b, Vec3 c, Vec3 n) { tri(a, b, c, n, n, n); }
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        flat(a, b, c, n);
        flat(a, c, d, n);
    }
};

std::vector<Vertex> boxMesh() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n{axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0};
            Vec3 u{axis == 1 ? 1.0f : 0, axis == 2 ? 1.0f : 0, axis == 0 ? 1.0f : 0};
            Vec3 w = cross(n, u);
            Vec3 c = n * 0.5f;
            u = u * 0.5f;
            w = w * 0.5f;
            b.quad(c - u - w, c + u - w, c + u + w, c - u + w, n);
        }
    return b.v;
}

std::vector<Vertex> sphereMesh(int slices = 14, int stacks = 9) {
    MeshBuilder b;
    auto at = [&](int i, int j) {
        float th = kPi * j / stacks, ph = 2 * kPi * i / slices;
        return Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            Vec3 a = at(i, j), bb = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (j > 0) b.tri(a * 0.5f, bb * 0.5f, c * 0.5f, a, bb, c);
            if (j < stacks - 1) b.tri(a * 0.5f, c * 0.5f, d * 0.5f, a, c, d);
        }
    return b.v;
}

std::vector<Vertex> cylinderMesh(int sides = 14) {
    MeshBuilder b;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        Vec3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
        Vec3 up{0, 0.5f, 0};
        b.tri(p0 - up, p1 - up, p1 + up, n0, n1, n1);
        b.tri(p0 - up, p1 + up, p0 + up, n0, n1, n0);
        b.flat(up, p0 + up, p1 + up, Vec3::up());
        b.flat(-up, p1 - up, p0 - up, Vec3::down());
    }
    return b.v;
}

// Footprint x, z in [-0.5, 0.5]; the slope climbs from y = -0.5 at z = -0.5 to y = 0.5 at
// z = 0.5 (the shape's bounding box is centred on the origin).
std::vector<Vertex> rampMesh() {
    MeshBuilder b;
    Vec3 l0{-0.5f, -0.5f, -0.5f}, r0{0.5f, -0.5f, -0.5f};
    Vec3 l1{-0.5f, -0.5f, 0.5f}, r1{0.5f, -0.5f, 0.5f};
    Vec3 lt{-0.5f, 0.5f, 0.5f}, rt{0.5f, 0.5f, 0.5f};
    b.quad(l0, r0, r1, l1, Vec3::down());
    b.quad(l1, r1, rt, lt, Vec3::forward());
    b.quad(l0, lt, rt, r0, Vec3{0, 1, -1}.normalized());
    b.flat(l0, l1, lt, Vec3::left());
    b.flat(r0, rt, r1, Vec3::right());
    return b.v;
}

// A mesh's vertices as the GPU takes them. With a normal a vertex the vertices stay shared and
// `indices` lists the triangles (the driver shades a shared vertex once, not once a corner);
// without, each triangle gets its own three vertices with its face's normal and `indices`
// stays empty. Texture coordinates go with their vertices when the mesh has one a vertex.
// Triangles naming a vertex that is not there are left out.
std::vector<Vertex> triangleMesh(const TriangleMesh& m, std::vector<uint32_t>& indices) {
    std::vector<Vertex> out;
    indices.clear();
    const int n = static_cast<int>(m.vertices.size());
    const bool smooth = m.normals.size() == m.vertices.size();
    const bool uv = m.uvs.size() == m.vertices.size();
    auto uvOf = [&](int i) { return uv ? m.uvs[size_t(i)] : Vec2{}; };
    if (smooth) {
        out.reserve(m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vec3 p = m.vertices[i], q = m.normals[i];
            const Vec2 t = uvOf(int(i));
            out.push_back({{p.x, p.y, p.z}, {q.x, q.y, q.z}, {t.x, t.y}});
        }
        indices.reserve(m.indices.size());
    } else {
        out.reserve(m.indices.size());
    }
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        int ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        if (smooth) {
            indices.insert(indices.end(), {uint32_t(ia), uint32_t(ib), uint32_t(ic)});
            continue;
        }
        Vec3 nn = cross(m.vertices[ib] - m.vertices[ia], m.vertices[ic] - m.vertices[ia]);
        nn = nn.normalized();
        for (int k : {ia, ib, ic}) {
            const Vec3 p = m.vertices[size_t(k)];
            const Vec2 t = uvOf(k);
            out.push_back({{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {t.x, t.y}});
        }
    }
    return out;
}

// The sphere round a mesh's vertices (in its own frame): the middle of their box and the
// farthest vertex from it.
void boundsOf(const std::vector<Vertex>& verts, Vec3& middle, float& radius) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : verts) {
        lo = {std::min(lo.x, v.p[0]), std::min(lo.y, v.p[1]), std::min(lo.z, v.p[2])};
        hi = {std::max(hi.x, v.p[0]), std::max(hi.y, v.p[1]), std::max(hi.z, v.p[2])};
    }
    if (verts.empty()) lo = hi = {};
    middle = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const Vertex& v : verts)
        r2 = std::max(r2, (Vec3{v.p[0], v.p[1], v.p[2]} - middle).sqrMagnitude());
    radius = std::sqrt(r2);
}

// The six planes of a view-projection's frustum (a x + b y + c z + d >= 0 inside), for leaving
// out what cannot be seen.
struct Frustum {
    float plane[6][4];
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = i % 2 ? -1.0f : 1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) plane[i][c] = vp.at(3, c) + sign * vp.at(row, c);
            for (int c = 0; c < 3; ++c) len += plane[i][c] * plane[i][c];
            len = std::sqrt(len);
            if (len > 0)
                for (float& v : plane[i]) v /= len;
        }
    }
    // False only when the sphere lies wholly outside one plane.
    bool touches(Vec3 c, float radius) const {
        for (const auto& p : plane)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
float unit(uint32_t h) { return (h & 0xffffff) / float(0x1000000); }

// A drawable batch: one vertex array with its instance buffer.
struct Batch {
    GLuint vao = 0, vbo = 0, ibo = 0, ebo = 0;
    GLsizei vertexCount = 0;  // vertices drawn an instance: the indices when there are any
    bool indexed = false;
    size_t instanceCapacity = 0;
    std::vector<Instance> opaque, transparent;

    void create(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices = {}) {
        gl::GenVertexArrays(1, &vao);
        gl::GenBuffers(1, &vbo);
        gl::GenBuffers(1, &ibo);
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(),
                       GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offsetof(Vertex, n)));
        gl::EnableVertexAttribArray(8);
        gl::VertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        gl::BindBuffer(GL_ARRAY_BUFFER, ibo);
        for (int k = 0; k < 5; ++k) {
            gl::EnableVertexAttribArray(2 + k);
            gl::VertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<const void*>(size_t(k) * 16));
            gl::VertexAttribDivisor(2 + k, 1);
        }
        gl::EnableVertexAttribArray(7);
        gl::VertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<const void*>(offsetof(Instance, surface)));
        gl::VertexAttribDivisor(7, 1);
        vertexCount = static_cast<GLsizei>(verts.size());
        indexed = !indices.empty();
        if (indexed) {
            gl::GenBuffers(1, &ebo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                           indices.data(), GL_STATIC_DRAW);
            vertexCount = static_cast<GLsizei>(indices.size());
        }
        gl::BindVertexArray(0);
    }
    void destroy() {
        if (vao) gl::DeleteVertexArrays(1, &vao);
        if (vbo) gl::DeleteBuffers(1, &vbo);
        if (ibo) gl::DeleteBuffers(1, &ibo);
        if (ebo) gl::DeleteBuffers(1, &ebo);
        vao = vbo = ibo = ebo = 0;
        indexed = false;
    }
    // Sends `list` and draws it. Returns the instances drawn.
    int drawList(std::vector<Instance>& list, int& calls, int64_t* vertices = nullptr) {
        if (list.empty() || vertexCount == 0) return 0;
        if (vertices) *vertices += int64_t(vertexCount) * int64_t(list.size());
        gl::BindVertexArray(vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, ibo);
        size_t bytes = list.size() * sizeof(Instance);
        if (list.size() > instanceCapacity) {
            instanceCapacity = std::max(list.size(), instanceCapacity * 2);
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(Instance)),
                           nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for the previous draw.
            gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity * sizeof(Instance)),
                           nullptr, GL_STREAM_DRAW);
        }
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.data());
        if (indexed)
            gl::DrawElementsInstanced(GL_TRIANGLES, vertexCount, GL_UNSIGNED_INT, nullptr,
                                      GLsizei(list.size()));
        else
            gl::DrawArraysInstanced(GL_TRIANGLES, 0, vertexCount, GLsizei(list.size()));
        ++calls;
        int n = static_cast<int>(list.size());
        list.clear();
        return n;
    }
};

enum Kind { kBox, kSphere, kCylinder, kRamp, kKinds };

// One thing to draw this frame, in world space.
struct Item {
    int kind;                  // a Kind, or -1 for a triangle mesh
    const TriangleMesh* mesh;  // for kind -1
    Mat4 model;
    Color color;
    uint32_t layerBit;
    float surface = 0, perMetre = 0;  // the surface pattern's layer and repeats a metre
    bool caster = false;              // drawn into the sun's shadow map
};

// The unit shapes fit in the cube of side 1 round the origin.
constexpr float kUnitRadius = 0.8661f;

// FNV-1a over raw bytes: the shadow map's digests of its casters.
uint64_t digest(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}

// The layers of the surface patterns, one per SurfacePattern, read (or made) when the renderer
// starts.
GLuint makeSurfaceTextures(AssetLibrary& assets) {
    constexpr int kSize = 256;
    const std::vector<uint8_t> all = surfaceLayers(assets, kSize);
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D_ARRAY, t);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSize, kSize, kSurfaceCount, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, all.data());
    gl::mipmapRepeating(GL_TEXTURE_2D_ARRAY);
    gl::BindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return t;
}

// The world's program, built with the effects' lights or without them.
struct WorldProgram {
    GLuint id = 0;
    GLint uViewProj = -1, uTwoSided = -1, uSurfaces = -1, uLightAt = -1, uLightColor = -1,
          uLightCount = -1, uBase = -1, uNormalPicture = -1, uFileUv = -1, uBaseMap = -1,
          uNormalMap = -1;
    LightingUniforms light;

    void build(bool effects) {
        const std::string head = effects ? "#define WITH_EFFECTS 1\n" : "";
        id = buildLitProgram(
            kVertex, (head + kFragment).c_str(),
            {"aPos", "aNormal", "aM0", "aM1", "aM2", "aM3", "aColor", "aSurface", "aUv"});
        auto u = [&](const char* n) { return gl::GetUniformLocation(id, n); };
        uViewProj = u("uViewProj");
        uTwoSided = u("uTwoSided");
        uSurfaces = u("uSurfaces");
        light.locate(id, 2);
        uLightAt = u("uLightAt");
        uLightColor = u("uLightColor");
        uLightCount = u("uLightCount");
        uBase = u("uBase");
        uNormalPicture = u("uNormalPicture");
        uFileUv = u("uFileUv");
        uBaseMap = u("uBaseMap");
        uNormalMap = u("uNormalMap");
    }
    // How the meshes drawn next take their texture coordinates and pictures (all off: the
    // generated shapes' axis-laid patterns).
    void setMeshLook(bool fileUv, bool baseMap, bool normalMap) const {
        gl::Uniform1f(uFileUv, fileUv ? 1.0f : 0.0f);
        gl::Uniform1f(uBaseMap, baseMap ? 1.0f : 0.0f);
        gl::Uniform1f(uNormalMap, normalMap ? 1.0f : 0.0f);
    }
};

}  // namespace

struct Renderer::Impl {
    WorldProgram plain, effects;  // without the effects' lights, with them
    GLuint surfaces = 0;          // the surface patterns, a texture array
    std::unique_ptr<Sky> sky;
    std::unique_ptr<SunShadow> shadow;
    int lightCount = 0;
    std::unique_ptr<ParticleFx> fx;
    // This frame's effect lights as the shaders take them (four, radius 0 where unused).
    float lightAt[16] = {}, lightColor[12] = {};
    Batch kinds[kKinds];
    struct MeshEntry {
        std::weak_ptr<const TriangleMesh> owner;
        Batch batch;
        uint64_t lastFrame = 0;
        Vec3 middle;  // the sphere round its vertices, in its own frame
        float radius = 0;
        // A file's mesh: drawn along its own texture coordinates, with its material's pictures
        // (0: none).
        bool fileUv = false;
        GLuint base = 0, normal = 0;
    };
    std::unordered_map<const TriangleMesh*, MeshEntry> meshes;
    // The meshes a camera draws, in the order the scene first names them this frame: never the
    // order of their addresses, so that where two faces meet in depth the same one wins in
    // every run.
    std::vector<MeshEntry*> meshOrder;
    std::vector<Item> items;
    std::vector<FigureBox> figure;
    // The pictures of the files' materials as textures, made when a mesh first needs them and
    // kept while the renderer lives (a map's props hold a few).
    std::unordered_map<const Picture*, GLuint> pictures;
    GLuint textureOf(const Picture& p, bool colour);
    MeshEntry& entryOf(const std::shared_ptr<const TriangleMesh>& mesh,
                       const MeshSetMaterial* material);
    AssetLibrary assets{AssetLibrary::defaultFolder()};
    MeshAssets meshAssets{assets};
    std::unique_ptr<SkinnedFigures> figures;
    Stats stats;
    uint64_t frame = 0;
    // The off-screen target of a resolution scale below 100 (its framebuffer while it has one).
    int scale = 100;
    std::unique_ptr<ScaledTarget> scaled;
    GLuint fbo = 0;

    bool ensureTarget(int w, int h);
    void freeTarget();

    void gather(World& world, const Palette& pal);
    void gatherParticles(World& world);
    void updateShadow(const Palette& pal, uint32_t mask, GLuint framebuffer);
    void drawCamera(const Camera& cam, const Palette& pal, PictureArea area, bool withSky,
                    double time);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.plain.build(false);
    r.effects.build(true);
    r.surfaces = makeSurfaceTextures(r.assets);
    r.sky = std::make_unique<Sky>();
    r.shadow = std::make_unique<SunShadow>();
    r.scaled = std::make_unique<ScaledTarget>();
    r.fx = std::make_unique<ParticleFx>();
    r.kinds[kBox].create(boxMesh());
    r.kinds[kSphere].create(sphereMesh());
    r.kinds[kCylinder].create(cylinderMesh());
    r.kinds[kRamp].create(rampMesh());
    r.figures = std::make_unique<SkinnedFigures>(r.assets);
    // Mesa's llvmpipe sets up (bins) a frame's triangles on this thread and rasterises them on
    // its own threads only at a flush: handing it the figures level by level lets the two work
    // at once (Dust level 30's horde frame, runs side by side: 48 frames a second became 56 to
    // 63). Other GPUs keep one flush a frame.
    const auto* name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    r.figures->setFlushAfterLevels(name && std::strstr(name, "llvmpipe"));
}

bool Renderer::Impl::ensureTarget(int w, int h) {
    if (!scaled->ensure(w, h)) return false;
    fbo = scaled->framebuffer();
    return true;
}

void Renderer::Impl::freeTarget() {
    scaled->release();
    fbo = 0;
}

void Renderer::setResolutionScale(int percent) { impl_->scale = std::clamp(percent, 25, 100); }
int Renderer::resolutionScale() const { return impl_->scale; }

// A material's picture as a mipmapped, repeating texture: a base colour in sRGB (the sampler
// gives linear values), a normal picture as it is. 0 for an empty picture.
GLuint Renderer::Impl::textureOf(const Picture& p, bool colour) {
    if (p.width <= 0 || p.height <= 0) return 0;
    auto [it, fresh] = pictures.try_emplace(&p, 0);
    if (!fresh) return it->second;
    const std::vector<uint8_t>& px = p.pixels();
    if (px.size() != size_t(p.width) * size_t(p.height) * 4) return 0;
    gl::GenTextures(1, &it->second);
    gl::BindTexture(GL_TEXTURE_2D, it->second);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows top down, as glTF's v runs: v = 0 is the picture's first row.
    gl::TexImage2D(GL_TEXTURE_2D, 0, colour ? GL_SRGB8_ALPHA8 : GL_RGBA8, p.width, p.height, 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    gl::mipmapRepeating(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    return it->second;
}

// The batch of `mesh`, made (or made again, when its owner is gone) on first use.
Renderer::Impl::MeshEntry& Renderer::Impl::entryOf(const std::shared_ptr<const TriangleMesh>& mesh,
                                                   const MeshSetMaterial* material) {
    auto& e = meshes[mesh.get()];
    if (e.owner.expired() || e.owner.lock() != mesh) {
        e.batch.destroy();
        std::vector<uint32_t> indices;
        const std::vector<Vertex> verts = triangleMesh(*mesh, indices);
        e.batch.create(verts, indices);
        boundsOf(verts, e.middle, e.radius);
        e.owner = mesh;
        e.fileUv = material && mesh->uvs.size() == mesh->vertices.size();
        e.base = e.fileUv ? textureOf(material->baseColor, true) : 0;
        e.normal = e.fileUv ? textureOf(material->normal, false) : 0;
    }
    e.lastFrame = frame;
    return e;
}

Renderer::~Renderer() {
    impl_->freeTarget();
    for (auto& [k, t] : impl_->pictures)
        if (t) gl::DeleteTextures(1, &t);
    for (Batch& b : impl_->kinds) b.destroy();
    for (auto& [k, e] : impl_->meshes) e.batch.destroy();
    impl_->figures.reset();
    impl_->sky.reset();
    impl_->shadow.reset();
    gl::DeleteTextures(1, &impl_->surfaces);
    impl_->fx.reset();
    gl::DeleteProgram(impl_->plain.id);
    gl::DeleteProgram(impl_->effects.id);
}

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

void Renderer::Impl::gather(World& world, const Palette& pal) {
    items.clear();
    fx->sim().update(world);
    figures->begin(world.time().time());
    figures->mark(fx->sim().marks());
    for (MeshRenderer* mr : world.findObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const GameObject& o = mr->gameObject();
        const Mat4 pose = Mat4::pose(o.position(), o.rotation());
        const uint32_t bit = 1u << (o.layer & 31);
        const Color col = pal.colorOf(mr->material, mr->color);
        const RenderMaterial* mat = pal.material(mr->material);
        const float layer = mat ? float(int(mat->surface)) : 0.0f;
        const float perMetre =
            mat && mat->surface != SurfacePattern::Plain && mat->tileMetres > 0.01f
                ? 1.0f / mat->tileMetres
                : 0.0f;
        const bool caster = mr->castShadows && col.a > 0.999f;
        const Vec3 s = mr->size;
        auto add = [&](int kind, Vec3 center, Vec3 scale) {
            items.push_back({kind, nullptr, pose * Mat4::translation(center) * Mat4::scale(scale),
                             col, bit, layer, perMetre, caster});
        };
        switch (mr->shape) {
            case MeshRenderer::Shape::Box:
                add(kBox, mr->offset, s);
                break;
            case MeshRenderer::Shape::Sphere:
                add(kSphere, mr->offset, {s.x, s.x, s.x});
                break;
            case MeshRenderer::Shape::Cylinder:
                add(kCylinder, mr->offset, {s.x, s.y, s.x});
                break;
            case MeshRenderer::Shape::Ramp:
                add(kRamp, mr->offset, s);
                break;
            case MeshRenderer::Shape::Capsule: {
                float d = s.x, body = std::max(0.0f, s.y - s.x);
                add(kCylinder, mr->offset, {d, body, d});
                add(kSphere, mr->offset + Vec3{0, body * 0.5f, 0}, {d, d, d});
                add(kSphere, mr->offset - Vec3{0, body * 0.5f, 0}, {d, d, d});
                break;
            }
            case MeshRenderer::Shape::Mesh: {
                const Mat4 at = pose * Mat4::translation(mr->offset);
                if (const std::vector<AssetPart>* parts = meshAssets.partsOf(*mr)) {
                    // A file's parts: each in its material's base colour (a display colour
                    // here, as the look's are), the look's pattern of the same name over it.
                    for (const AssetPart& p : *parts) {
                        const MeshSetMaterial* fm = p.fileMaterial;
                        Color pc = pal.colorOf(p.material, mr->color);
                        if (fm) {
                            auto display = [fm](float c) {
                                return std::pow(c, 1 / 2.2f) * fm->brightness;
                            };
                            pc = {display(fm->baseColorFactor[0]), display(fm->baseColorFactor[1]),
                                  display(fm->baseColorFactor[2]),
                                  (fm->blend ? fm->baseColorFactor[3] : 1) * mr->color.a};
                        }
                        const RenderMaterial* pm = pal.material(p.material);
                        const float pl = pm ? float(int(pm->surface)) : 0.0f;
                        const float pr =
                            pm && pm->surface != SurfacePattern::Plain && pm->tileMetres > 0.01f
                                ? 1.0f / pm->tileMetres
                                : 0.0f;
                        entryOf(p.mesh, fm);
                        items.push_back({-1, p.mesh.get(), at, pc, bit, pl, pr,
                                         mr->castShadows && pc.a > 0.999f});
                    }
                } else if (mr->mesh) {
                    entryOf(mr->mesh, nullptr);
                    items.push_back({-1, mr->mesh.get(), at, col, bit, layer, perMetre, caster});
                } else if (mr->boxStandIn && !mr->model.empty()) {
                    add(kBox, mr->offset, s);
                }
                break;
            }
            case MeshRenderer::Shape::Figure: {
                const Animator* an = o.getComponentInParent<Animator>();
                if (figures->add(*mr, an, pose, bit, o.creationOrder())) {
                    ++stats.skinnedFigures;
                    stats.bloodSpots += figures->bloodSpots(o.creationOrder());
                    break;
                }
                if (mr->boxStandIn) {
                    add(kBox, mr->offset, s);
                    break;
                }
                // The stand-in of boxes, moving as the scene's entry for the state says.
                const FigureState st = standInState(*mr, an, world.time().time());
                figure.clear();
                poseFigure(st, s, mr->offset, col, figure);
                figures->addStandIn(*mr, an, pose, o.creationOrder(), figure);
                stats.bloodSpots += figures->bloodSpots(o.creationOrder());
                for (const FigureBox& fb : figure)
                    items.push_back({kBox, nullptr, pose * fb.model, fb.color, bit});
                break;
            }
        }
    }
    figures->upload();
    // Meshes not drawn for a while are freed (their owner may be gone).
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastFrame > 120) {
            it->second.batch.destroy();
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    gatherParticles(world);
    std::fill(std::begin(lightAt), std::end(lightAt), 0.0f);
    std::fill(std::begin(lightColor), std::end(lightColor), 0.0f);
    const auto& lights = fx->sim().lights();
    lightCount = static_cast<int>(std::min<size_t>(lights.size(), 4));
    for (size_t i = 0; i < size_t(lightCount); ++i) {
        const EffectLight& l = lights[i];
        lightAt[i * 4] = l.position.x, lightAt[i * 4 + 1] = l.position.y;
        lightAt[i * 4 + 2] = l.position.z, lightAt[i * 4 + 3] = l.radius;
        lightColor[i * 3] = l.color.r, lightColor[i * 3 + 1] = l.color.g;
        lightColor[i * 3 + 2] = l.color.b;
    }
    figures->setLights(lightAt, lightColor);
}

// Effects without a style (the scenes give every effect of the game one; ParticleFx draws
// those), as small lit cubes drifting out from the effect in its colour: each effect's emission
// is replayed from its clock (particle i leaves at i / rate seconds), with directions from a
// hash of the effect and the index, so the picture is the same at the same game time.
void Renderer::Impl::gatherParticles(World& world) {
    auto* ps = world.findService<Particles>();
    if (!ps) return;
    for (const Particles::Drawn& e : ps->drawn()) {
        if (!e.alive || !e.style->empty()) continue;
        const float life = std::max(0.05f, e.startLifetime);
        const double now = e.time;
        const float rate = std::max(1.0f, e.rate);
        const double first = std::max(0.0, now - life);
        const int i0 = static_cast<int>(std::ceil(first * rate));
        const int i1 = static_cast<int>(std::floor(now * rate));
        const int count = std::min(i1 - i0 + 1, 200);
        constexpr float speed = 1.5f;  // m/s
        const uint32_t seed = hash32(static_cast<uint32_t>(e.order * 7919u + e.serial));
        for (int k = 0; k < count; ++k) {
            int i = i1 - k;
            if (i < 0) break;
            float age = static_cast<float>(now - i / rate);
            if (age < 0 || age > life) continue;
            uint32_t h = hash32(seed ^ static_cast<uint32_t>(i) * 2654435761u);
            Vec3 d{unit(h) * 2 - 1, unit(hash32(h)) * 2 - 1, unit(hash32(h + 1)) * 2 - 1};
            d = d.normalized();
            Vec3 p = e.position + d * speed * age;
            float t = age / life;
            float sz = e.size * (1 - 0.5f * t);
            Color c = e.color;
            c.a *= 1 - t * t;
            items.push_back({kBox, nullptr,
                             Mat4::pose(p, Quat::euler(unit(h >> 3) * 90, unit(h >> 7) * 90, 0)) *
                                 Mat4::scale({sz, sz, sz}),
                             c, 1u << (e.layer & 31)});
        }
    }
}

void Renderer::Impl::drawCamera(const Camera& cam, const Palette& pal, PictureArea area,
                                bool withSky, double time) {
    const GameObject& o = cam.gameObject();
    float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    float nearP = std::max(0.001f, cam.nearClipPlane);
    float farP = std::max(nearP * 1.01f, cam.farClipPlane);
    float aspect =
        cam.aspectOverride > 0 ? cam.aspectOverride : static_cast<float>(area.width) / area.height;
    Vec3 eye = o.position();
    const Quat shake =
        cam.shakeDegrees == Vec3{} ? Quat::identity() : Quat::euler(cam.shakeDegrees);
    Mat4 vp = Mat4::perspective(fov, aspect, nearP, farP) * Mat4::view(eye, o.rotation() * shake);

    const SunShadowInput sun = shadow->input();
    const WorldProgram& world = lightCount > 0 ? effects : plain;
    const GLint uTwoSided = world.uTwoSided;
    auto useWorldProgram = [&] {
        gl::UseProgram(world.id);
        gl::UniformMatrix4fv(world.uViewProj, 1, GL_FALSE, vp.m);
        world.light.set(pal, eye, sun);
        if (lightCount > 0) {
            gl::Uniform4fv(world.uLightAt, 4, lightAt);
            gl::Uniform3fv(world.uLightColor, 4, lightColor);
            gl::Uniform1i(world.uLightCount, lightCount);
        }
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
        gl::Uniform1i(world.uSurfaces, 1);
        gl::Uniform1i(world.uBase, 3);
        gl::Uniform1i(world.uNormalPicture, 4);
        gl::ActiveTexture(GL_TEXTURE0);
        world.setMeshLook(false, false, false);
    };
    // The meshes' `opaque` or `transparent` lists, each with its own coordinates and pictures.
    auto drawMeshes = [&](bool opaque) {
        for (MeshEntry* entry : meshOrder) {
            MeshEntry& e = *entry;
            std::vector<Instance>& list = opaque ? e.batch.opaque : e.batch.transparent;
            if (list.empty()) continue;
            world.setMeshLook(e.fileUv, e.base != 0, e.normal != 0);
            if (e.base) {
                gl::ActiveTexture(GL_TEXTURE3);
                gl::BindTexture(GL_TEXTURE_2D, e.base);
            }
            if (e.normal) {
                gl::ActiveTexture(GL_TEXTURE4);
                gl::BindTexture(GL_TEXTURE_2D, e.normal);
            }
            gl::ActiveTexture(GL_TEXTURE0);
            stats.instances += e.batch.drawList(list, stats.drawCalls, &stats.vertices);
        }
        world.setMeshLook(false, false, false);
    };

    // Only what can be seen goes through the vertex shaders: each shape's sphere against the
    // view's frustum.
    const Frustum view(vp);
    meshOrder.clear();
    for (const Item& it : items) {
        if (!(it.layerBit & cam.cullingMask)) continue;
        MeshEntry* entry = it.kind >= 0 ? nullptr : &meshes[it.mesh];
        const Mat4& m = it.model;
        const float scale =
            std::max({m.column(0).magnitude(), m.column(1).magnitude(), m.column(2).magnitude()});
        if (!view.touches(m.transformPoint(entry ? entry->middle : Vec3{}),
                          scale * (entry ? entry->radius : kUnitRadius)))
            continue;
        Batch* b = entry ? &entry->batch : &kinds[it.kind];
        if (entry && b->opaque.empty() && b->transparent.empty()) meshOrder.push_back(entry);
        Instance in;
        std::memcpy(in.m, it.model.m, sizeof in.m);
        in.c[0] = linearOf(it.color.r), in.c[1] = linearOf(it.color.g);
        in.c[2] = linearOf(it.color.b), in.c[3] = it.color.a;
        in.surface[0] = it.surface, in.surface[1] = it.perMetre;
        (it.color.a < 0.999f ? b->transparent : b->opaque).push_back(in);
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    // The figures first: the horde hides much of what stands behind it.
    figures->draw(vp, eye, pal, sun, cam.cullingMask, stats.drawCalls, stats.instances,
                  stats.vertices);
    useWorldProgram();
    gl::Uniform1f(uTwoSided, 0);
    gl::Enable(GL_CULL_FACE);
    for (Batch& b : kinds)
        stats.instances += b.drawList(b.opaque, stats.drawCalls, &stats.vertices);
    gl::Disable(GL_CULL_FACE);
    gl::Uniform1f(uTwoSided, 1);
    drawMeshes(true);
    // The sky where nothing opaque stands, before what can be seen through.
    if (withSky) {
        sky->draw(pal, eye, o.rotation() * shake, fov, aspect, time);
        ++stats.drawCalls;
        useWorldProgram();
        gl::Uniform1f(uTwoSided, 1);
        gl::Enable(GL_DEPTH_TEST);
    }
    // Transparent shapes after the opaque ones, without writing depth.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    drawMeshes(false);
    gl::Enable(GL_CULL_FACE);
    gl::Uniform1f(uTwoSided, 0);
    for (Batch& b : kinds)
        stats.instances += b.drawList(b.transparent, stats.drawCalls, &stats.vertices);
    // The styled effects last: smoke, blood and fire over the world, one call a camera.
    fx->draw(vp, eye, o.rotation() * shake, cam.cullingMask, stats.drawCalls, stats.particles);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_CULL_FACE);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D_ARRAY, 0);
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE4}) {
        gl::ActiveTexture(unit);
        gl::BindTexture(GL_TEXTURE_2D, 0);
    }
    gl::ActiveTexture(GL_TEXTURE0);
}

// The casters the main camera sees, drawn into the sun's map when they or the sun have changed.
void Renderer::Impl::updateShadow(const Palette& pal, uint32_t mask, GLuint framebuffer) {
    uint64_t layout = 0xcbf29ce484222325ull, poses = layout;
    int count = 0;
    layout = digest(layout, &pal.towardSun, sizeof pal.towardSun);
    for (const Item& it : items) {
        if (!it.caster || !(it.layerBit & mask)) continue;
        ++count;
        poses = digest(poses, it.model.m, sizeof it.model.m);
        poses = digest(poses, &it.mesh, sizeof it.mesh);
        // Where the caster stands to the metre: a new scene, or a caster gone far, redraws at once.
        const int32_t at[4] = {int32_t(std::floor(it.model.m[12])),
                               int32_t(std::floor(it.model.m[13])),
                               int32_t(std::floor(it.model.m[14])), it.kind};
        layout = digest(layout, at, sizeof at);
    }
    layout = digest(layout, &count, sizeof count);
    if (count == 0) {
        shadow->clear();
        return;
    }
    if (!shadow->wants(layout, poses, frame)) return;
    // The box round the casters: each unit shape's corners, each mesh's vertices.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto grow = [&](Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (const Item& it : items) {
        if (!it.caster || !(it.layerBit & mask)) continue;
        if (it.kind >= 0) {
            for (int c = 0; c < 8; ++c)
                grow(it.model.transformPoint(
                    {c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f}));
        } else {
            for (const Vec3& v : it.mesh->vertices) grow(it.model.transformPoint(v));
        }
    }
    // A play area is a few hundred metres at most: casters beyond that are not worth the texels.
    const Vec3 mid = (lo + hi) * 0.5f;
    const Vec3 halfMax{200, 60, 200};
    lo = {std::max(lo.x, mid.x - halfMax.x), std::max(lo.y, mid.y - halfMax.y),
          std::max(lo.z, mid.z - halfMax.z)};
    hi = {std::min(hi.x, mid.x + halfMax.x), std::min(hi.y, mid.y + halfMax.y),
          std::min(hi.z, mid.z + halfMax.z)};
    shadow->begin(lo, hi, pal.towardSun, layout, poses, frame);
    for (const Item& it : items) {
        if (!it.caster || !(it.layerBit & mask)) continue;
        Batch* b = it.kind >= 0 ? &kinds[it.kind] : &meshes[it.mesh].batch;
        Instance in{};
        std::memcpy(in.m, it.model.m, sizeof in.m);
        b->opaque.push_back(in);
    }
    int calls = 0;
    for (Batch& b : kinds) b.drawList(b.opaque, calls);
    for (auto& [k, e] : meshes) e.batch.drawList(e.batch.opaque, calls);
    stats.drawCalls += calls;
    ++stats.shadowRedraws;
    shadow->end(framebuffer);
}

void Renderer::draw(World& world, PictureArea area, int drawableWidth, int drawableHeight) {
    Impl& r = *impl_;
    ++r.frame;
    r.stats = {};
    const Palette pal = paletteOf(world);
    gl::Viewport(0, 0, drawableWidth, drawableHeight);
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::FrontFace(GL_CCW);
    gl::CullFace(GL_BACK);
    gl::DepthFunc(GL_LEQUAL);

    std::vector<Camera*> cams;
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (c->enabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // The cameras' target: the area itself, or an off-screen picture of the scaled size
    // (whose own origin is the area's corner).
    PictureArea target = area;
    bool offscreen = false;
    if (r.scale < 100) {
        int w = std::max(1, (area.width * r.scale + 50) / 100);
        int h = std::max(1, (area.height * r.scale + 50) / 100);
        if (r.ensureTarget(w, h)) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, r.fbo);
            target = {0, 0, w, h};
            offscreen = true;
        }
    }
    r.stats.targetWidth = target.width;
    r.stats.targetHeight = target.height;
    gl::Viewport(target.x, target.y, target.width, target.height);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(target.x, target.y, target.width, target.height);
    gl::ClearColor(pal.sky.r, pal.sky.g, pal.sky.b, 1);
    if (cams.empty()) {
        gl::ClearColor(pal.sky.r * 0.5f, pal.sky.g * 0.5f, pal.sky.b * 0.5f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT);
    } else {
        r.gather(world, pal);
        r.updateShadow(pal, cams.front()->cullingMask, offscreen ? r.fbo : 0);
        gl::Viewport(target.x, target.y, target.width, target.height);
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(target.x, target.y, target.width, target.height);
        bool first = true;
        for (Camera* c : cams) {
            const bool full = first || !c->clearDepthOnly;
            if (full)
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            else
                gl::Clear(GL_DEPTH_BUFFER_BIT);
            first = false;
            r.drawCamera(*c, pal, area, full, world.time().time());
            ++r.stats.cameras;
        }
    }
    gl::Disable(GL_SCISSOR_TEST);
    if (offscreen) r.scaled->present(area.x, area.y, area.width, area.height);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Viewport(0, 0, drawableWidth, drawableHeight);
    gl::BindVertexArray(0);
}

}  // namespace horde::frontend
