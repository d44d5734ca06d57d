// Skinned figures: pose sampling and blending on the CPU, bone matrices in a float texture
// (one row a figure, three texels a joint), skinning and lighting in GLSL that ES 3.0 also runs.
// Each level of detail is one merged mesh whose vertices carry their material's colour.
#include "frontend/SkinnedFigures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Lighting.h"
#include "frontend/Palette.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Model.h"
#include "platform/render/MeshRenderer.h"

namespace horde::frontend {

namespace {

const char* kVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec4 aJoints;
in vec4 aWeights;
in vec4 aSkin;   // skin tone (linear); w: the figure's row of bone matrices
in vec4 aCloth;  // clothes colour (linear)
in vec4 aBase;   // the vertex's material colour (linear); w: its tint, 0 none, 1 skin, 2 clothes
uniform mat4 uViewProj;
uniform sampler2D uBones;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
#ifdef WITH_EFFECTS
out vec3 vLight;
uniform vec4 uLightAt[4];  // the effects' lights: xyz position, w radius (0: off)
uniform vec3 uLightColor[4];
uniform int uLightCount;
float spot(vec4 s, vec3 at, float grain) {
    float r = length(at - s.xyz) / s.w + 0.3 * (grain - 0.5);
    return 1.0 - smoothstep(0.7, 1.0, r);
}
#endif
void main() {
    int row = int(aSkin.w + 0.5);
    // The blended skinning matrix as the three rows of its affine part (three texels a joint),
    // the figure's own place in the world already folded in: it lands in world space.
    // WEIGHTS joints a vertex (the far levels of detail carry fewer, their heaviest kept);
    // with all four, most vertices follow one joint and the others are fetched only where they
    // weigh.
    int x = int(aJoints.x + 0.5) * 3;
#if WEIGHTS == 1
    vec4 r0 = texelFetch(uBones, ivec2(x, row), 0);
    vec4 r1 = texelFetch(uBones, ivec2(x + 1, row), 0);
    vec4 r2 = texelFetch(uBones, ivec2(x + 2, row), 0);
#else
    vec4 r0 = texelFetch(uBones, ivec2(x, row), 0) * aWeights.x;
    vec4 r1 = texelFetch(uBones, ivec2(x + 1, row), 0) * aWeights.x;
    vec4 r2 = texelFetch(uBones, ivec2(x + 2, row), 0) * aWeights.x;
#endif
#if WEIGHTS == 2
    x = int(aJoints.y + 0.5) * 3;
    r0 += texelFetch(uBones, ivec2(x, row), 0) * aWeights.y;
    r1 += texelFetch(uBones, ivec2(x + 1, row), 0) * aWeights.y;
    r2 += texelFetch(uBones, ivec2(x + 2, row), 0) * aWeights.y;
#elif WEIGHTS == 4
    if (aWeights.y > 0.0) {
        x = int(aJoints.y + 0.5) * 3;
        r0 += texelFetch(uBones, ivec2(x, row), 0) * aWeights.y;
        r1 += texelFetch(uBones, ivec2(x + 1, row), 0) * aWeights.y;
        r2 += texelFetch(uBones, ivec2(x + 2, row), 0) * aWeights.y;
    }
    if (aWeights.z > 0.0) {
        x = int(aJoints.z + 0.5) * 3;
        r0 += texelFetch(uBones, ivec2(x, row), 0) * aWeights.z;
        r1 += texelFetch(uBones, ivec2(x + 1, row), 0) * aWeights.z;
        r2 += texelFetch(uBones, ivec2(x + 2, row), 0) * aWeights.z;
    }
    if (aWeights.w > 0.0) {
        x = int(aJoints.w + 0.5) * 3;
        r0 += texelFetch(uBones, ivec2(x, row), 0) * aWeights.w;
        r1 += texelFetch(uBones, ivec2(x + 1, row), 0) * aWeights.w;
        r2 += texelFetch(uBones, ivec2(x + 2, row), 0) * aWeights.w;
    }
#endif
    vec4 p = vec4(aPos, 1.0);
    vec4 wp = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    vNormal = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
    vec3 tint = aBase.w < 0.5 ? vec3(1.0) : (aBase.w < 1.5 ? aSkin.rgb : aCloth.rgb);
    vColor = vec4(aBase.rgb * tint, 1.0);
    vWorld = wp.xyz;
    vShadow = shadowCoordOf(wp.xyz, vNormal);
#ifdef WITH_EFFECTS
    // Blood where the figure was hit (its colour in linear light): up to four spots in its
    // rest pose's frame (texels 120 to 123 of its row), so that they move with the limb they
    // are on; a smooth grain over the body gives them ragged edges. Worked out a vertex (the
    // figures are finely meshed), so that a marked figure costs nothing more a pixel; the
    // figures without marks, while no effect light shines, are drawn by the program built
    // without this and the lights (a software renderer runs a vertex shader's branches for
    // every vertex, taken or not).
    int spots = int(aCloth.w + 0.5);
    if (spots > 0) {
        float grain = 0.5 + 0.5 * sin(aPos.x * 61.0 + 2.0 * sin(aPos.y * 37.0)) *
                                sin(aPos.z * 53.0 + aPos.y * 23.0);
        float blood = 0.0;
        for (int i = 0; i < 4; ++i) {
            if (i >= spots) break;
            blood = max(blood, spot(texelFetch(uBones, ivec2(120 + i, row), 0), aPos, grain));
        }
        vColor.rgb = mix(vColor.rgb, vec3(0.061, 0.001, 0.0007), blood * 0.92);
    }
    // The effects' short lights (flashes, blasts), also a vertex.
    vec3 n = normalize(vNormal);
    vLight = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 to = uLightAt[i].xyz - wp.xyz;
        float k = max(1.0 - length(to) / uLightAt[i].w, 0.0);
        vLight += uLightColor[i] * (k * k * (0.3 + 0.7 * max(dot(n, normalize(to)), 0.0)));
    }
#endif
    gl_Position = uViewProj * wp;
}
)";

// The shared light with a softened sun (wrapped round the body, as skin and cloth scatter it),
// so that a figure's shaded side still reads against the ground.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
#ifdef WITH_EFFECTS
in vec3 vLight;
#endif
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float d = dot(n, uTowardSun) * 0.6 + 0.4;
    float facing = max(d, 0.0) * max(d, 0.0);
    vec3 c = lightSurface(vColor.rgb, n, facing, sunShadow(vShadow));
#ifdef WITH_EFFECTS
    c += vColor.rgb * vLight;
#endif
    oColor = toDisplay(fogged(c, vWorld), 1.0);
}
)";

}  // namespace

void keepHeaviest(float weights[4], uint8_t joints[4], int keep) {
    keep = std::clamp(keep, 1, 4);
    float in[4];
    for (int k = 0; k < 4; ++k) in[k] = std::isfinite(weights[k]) ? std::max(weights[k], 0.0f) : 0;
    int order[4] = {0, 1, 2, 3};
    // Heaviest first; ties keep their order.
    std::stable_sort(order, order + 4, [&](int a, int b) { return in[a] > in[b]; });
    float w[4] = {}, sum = 0;
    uint8_t j[4] = {};
    for (int k = 0; k < 4; ++k) {
        j[k] = joints[order[k]];
        if (k < keep) w[k] = in[order[k]], sum += w[k];
    }
    if (sum > 0)
        for (int k = 0; k < keep; ++k) w[k] /= sum;
    else
        w[0] = 1, j[0] = joints[0];
    for (int k = 0; k < 4; ++k) weights[k] = w[k], joints[k] = k < keep ? j[k] : j[0];
}

namespace {

// A queued figure: where it stands (for the view test and its distance) and what the GPU takes.
struct GpuInstance {
    float skin[4];
    float cloth[4];
};
struct Instance {
    float m[16];
    GpuInstance gpu;
};

uint32_t hash32(uint64_t v) {
    uint32_t x = static_cast<uint32_t>(v ^ (v >> 32)) * 0x9e3779b9u + 0x7f4a7c15u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
float unit(uint32_t h) { return (h & 0xffffff) / float(0x1000000); }

// How near a hit at `local` (in a figure's own frame, its feet at the origin) is to the
// figure's middle, for the figures to share the frame's hits (the nearest claims each); a
// negative score when the hit is not about a figure `sizeY` tall at all.
float hitScore(Vec3 local, float sizeY) {
    const float height = std::max(1.0f, sizeY) * 1.3f;
    if (std::fabs(local.x) > 1.2f || std::fabs(local.z) > 1.2f || local.y < -0.3f ||
        local.y > height)
        return -1;
    return local.x * local.x + local.z * local.z;
}

// The inverse of an affine column-major matrix (its 3x3 part inverted, the translation undone).
Mat4 affineInverse(const float* m) {
    Mat4 a;
    std::memcpy(a.m, m, sizeof a.m);
    const float a00 = a.at(0, 0), a01 = a.at(0, 1), a02 = a.at(0, 2);
    const float a10 = a.at(1, 0), a11 = a.at(1, 1), a12 = a.at(1, 2);
    const float a20 = a.at(2, 0), a21 = a.at(2, 1), a22 = a.at(2, 2);
    const float c00 = a11 * a22 - a12 * a21, c01 = a02 * a21 - a01 * a22,
                c02 = a01 * a12 - a02 * a11;
    const float c10 = a12 * a20 - a10 * a22, c11 = a00 * a22 - a02 * a20,
                c12 = a02 * a10 - a00 * a12;
    const float c20 = a10 * a21 - a11 * a20, c21 = a01 * a20 - a00 * a21,
                c22 = a00 * a11 - a01 * a10;
    float det = a00 * c00 + a01 * c10 + a02 * c20;
    if (std::fabs(det) < 1e-12f) return Mat4::identity();
    const float k = 1 / det;
    Mat4 r;
    const float inv[3][3] = {
        {c00 * k, c01 * k, c02 * k}, {c10 * k, c11 * k, c12 * k}, {c20 * k, c21 * k, c22 * k}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.at(i, j) = inv[i][j];
    const Vec3 t{a.at(0, 3), a.at(1, 3), a.at(2, 3)};
    for (int i = 0; i < 3; ++i) r.at(i, 3) = -(inv[i][0] * t.x + inv[i][1] * t.y + inv[i][2] * t.z);
    return r;
}

// Clothes colours a horde mixes: multipliers of the kind's own colour.
const float kClothTints[6][3] = {{1, 1, 1},          {1.25f, 0.8f, 0.7f}, {0.7f, 0.85f, 1.2f},
                                 {0.8f, 1.1f, 0.8f}, {1.2f, 1.15f, 0.8f}, {0.6f, 0.6f, 0.65f}};

// A model's GPU side: each level of detail one vertex array, its parts merged into one mesh that
// carries each vertex's material colour, so that a kind costs one call a level and camera.
struct GpuModel {
    std::shared_ptr<const Model> model;
    // Levels of detail, finest first, each with its own instance buffer.
    struct Level {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        bool wide = false;  // 32-bit indices
        GLuint ibo = 0;
        size_t capacity = 0;
        int weights = 4;  // joints a vertex: 4, or 2 or 1 (the heaviest, summing to one)
        // Scratch for one camera: the figures it shows, drawn without the effects and with them.
        std::vector<GpuInstance> visible, marked;
    };
    std::vector<Level> levels;
    std::vector<Vec3> restJoints;  // each joint's place in the rest pose (model frame)
    // The finest mesh's bounding box in the model's frame: its middle and half its diagonal,
    // for leaving out figures outside the view.
    Vec3 middle;
    float radius = 1;
    std::vector<Instance> queued;  // this frame
    std::vector<Vec3> middles;     // per queued instance: its posed middle, in its frame
    std::vector<uint32_t> layers;  // per queued instance
};

constexpr double kFlinchSeconds = 0.3;

// Past these distances (metres from the eye) a figure is drawn at its next coarser level.
constexpr float kLevelDistance[] = {4.0f, 8.0f, 14.0f};
// And the nearest this many figures at most are drawn finer than each next level.
constexpr size_t kLevelRank[] = {4, 10, 24};
// The joints a vertex follows at each level: a far figure's creases are too small to see, and a
// software renderer skins every vertex on the thread that draws.
constexpr int kLevelWeights[] = {4, 4, 2, 1};

// One figure's clip state across frames.
struct Track {
    int clip = -1;
    uint64_t serial = ~0ull;
    double stateSince = 0;  // game time its animator state began
    double hitAt = -1e9;    // its last hit, for the flinch
    Vec3 hitFrom;           // where that hit came from, in the figure's frame (horizontal)
    float spots[16] = {};   // blood: four (x, y, z, radius) in its rest pose, oldest replaced
    int spotCount = 0, nextSpot = 0;
    int spotBox[4] = {-1, -1, -1, -1};  // a stand-in's: the box each spot is on (unit-cube xyz)
    float clipTime = 0;
    double switchedAt = -1e9;
    float fade = 0;  // seconds the change blends over
    double seen = 0;
    // The pose shown last frame, and the one a change of clip blends from: a change in the
    // middle of a blend starts from what was on screen, not from the old clip.
    std::vector<JointPose> last, from;
};

// A body sinks into the ground where its state says so; a hit throws it back a moment. The
// figure's frame before its object's pose (about its feet).
Mat4 bodyMotion(const Track& t, const MeshRenderer& mr, const MeshRenderer::StateClip& entry,
                double now) {
    const double inState = now - t.stateSince;
    float down = 0;
    if (entry.sinkAfter >= 0 && inState > entry.sinkAfter)
        down = entry.sinkDepth *
               std::clamp(float(inState - entry.sinkAfter) / std::max(0.01f, entry.sinkSeconds),
                          0.0f, 1.0f);
    Mat4 flinch;
    const double sinceHit = now - t.hitAt;
    if (mr.flinchDegrees > 0 && sinceHit >= 0 && sinceHit < kFlinchSeconds) {
        const float x = float(sinceHit / kFlinchSeconds);
        // A quick throw back and a slower recovery.
        const float amount = x < 0.25f ? x / 0.25f : 1 - (x - 0.25f) / 0.75f;
        const Vec3 from =
            t.hitFrom.sqrMagnitude() > 1e-6f ? t.hitFrom.normalized() : Vec3::forward();
        Vec3 axis = cross(from, Vec3::up()).normalized();
        Quat q = Quat::angleAxis(mr.flinchDegrees * amount, axis);
        if (dot(q * Vec3::up(), from) > 0) q = Quat::angleAxis(-mr.flinchDegrees * amount, axis);
        flinch = Mat4::rotation(q);
    }
    return Mat4::translation({0, -down, 0}) * flinch;
}

}  // namespace

namespace {

// The figures' program, built with the blood and the effects' lights or without them, for 4, 2
// or 1 joints a vertex.
struct FigureProgram {
    GLuint id = 0;
    GLint uViewProj = -1, uBones = -1, uLightAt = -1, uLightColor = -1, uLightCount = -1;
    LightingUniforms light;

    void build(bool effects, int weights) {
        const std::string head = std::string(effects ? "#define WITH_EFFECTS 1\n" : "") +
                                 "#define WEIGHTS " + std::to_string(weights) + "\n";
        id =
            buildLitProgram((head + kVertex).c_str(), (head + kFragment).c_str(),
                            {"aPos", "aNormal", "aJoints", "aWeights", "aSkin", "aCloth", "aBase"});
        auto u = [&](const char* n) { return gl::GetUniformLocation(id, n); };
        uViewProj = u("uViewProj");
        uBones = u("uBones");
        light.locate(id, 2);
        uLightAt = u("uLightAt");
        uLightColor = u("uLightColor");
        uLightCount = u("uLightCount");
    }
};

}  // namespace

struct SkinnedFigures::Impl {
    AssetLibrary& assets;
    // By the joints a vertex: [0] four, [1] two, [2] one.
    FigureProgram plain[3], effects[3];
    static int variant(int weights) { return weights >= 4 ? 0 : weights == 2 ? 1 : 2; }
    GLuint bones = 0;
    std::unordered_map<std::string, GpuModel> models;
    std::unordered_map<uint64_t, Track> tracks;
    std::vector<float> boneRows;  // this frame: rows of kMaxJoints * 12 floats
    int rows = 0;
    double now = 0;
    std::vector<JointPose> a, b, mixed;
    std::vector<float> mats;
    // This frame's hits on figures, each given to the figure whose middle is nearest it.
    struct Claim {
        float score = 1e30f;
        uint64_t id = 0;
        Vec3 rest, from;
        int box = -1;  // on a stand-in: the box struck
    };
    std::vector<FigureMark> marks;
    std::vector<Claim> claims;
    float lightAt[16] = {}, lightColor[12] = {};
    bool flushAfterLevels = false;
    struct SeenFigure {
        float distance;
        GpuModel* model;
        size_t index;
    };
    std::vector<SeenFigure> seen;  // scratch for one camera
    static constexpr int kMaxJoints = 40;
    // A row: three texels a joint, then the four blood spots (the shader's texels 120 to 123).
    static constexpr int kRowTexels = kMaxJoints * 3 + 4;
    static_assert(kMaxJoints * 3 == 120);

    explicit Impl(AssetLibrary& l) : assets(l) {}
    // The model `name`, or only its piece `part` when one is named.
    GpuModel* modelFor(const std::string& name, const std::string& part);
};

SkinnedFigures::SkinnedFigures(AssetLibrary& assets) : impl_(std::make_unique<Impl>(assets)) {
    Impl& r = *impl_;
    for (int v = 0; v < 3; ++v) {
        r.plain[v].build(false, 4 >> v);
        r.effects[v].build(true, 4 >> v);
    }
    gl::GenTextures(1, &r.bones);
    gl::BindTexture(GL_TEXTURE_2D, r.bones);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

SkinnedFigures::~SkinnedFigures() {
    Impl& r = *impl_;
    for (auto& [name, g] : r.models) {
        for (auto& l : g.levels) {
            gl::DeleteVertexArrays(1, &l.vao);
            gl::DeleteBuffers(1, &l.vbo);
            gl::DeleteBuffers(1, &l.ebo);
            gl::DeleteBuffers(1, &l.ibo);
        }
    }
    gl::DeleteTextures(1, &r.bones);
    for (int v = 0; v < 3; ++v) {
        gl::DeleteProgram(r.plain[v].id);
        gl::DeleteProgram(r.effects[v].id);
    }
}

GpuModel* SkinnedFigures::Impl::modelFor(const std::string& name, const std::string& part) {
    const std::string key = part.empty() ? name : name + "#" + part;
    auto it = models.find(key);
    if (it != models.end()) return it->second.model ? &it->second : nullptr;
    GpuModel& g = models[key];
    g.model = assets.model(name);
    if (g.model && int(g.model->joints.size()) > kMaxJoints) {
        std::fprintf(stderr, "horde: asset '%s' has more than %d joints; drawing its stand-in\n",
                     name.c_str(), kMaxJoints);
        g.model.reset();
    }
    if (g.model && !part.empty() && !g.model->part(part)) {
        std::fprintf(stderr, "horde: asset '%s' has no part '%s'; drawing its stand-in\n",
                     name.c_str(), part.c_str());
        g.model.reset();
    }
    if (!g.model) return nullptr;
    for (const ModelJoint& j : g.model->joints)
        g.restJoints.push_back(affineInverse(j.inverseBind).transformPoint({}));
    std::vector<const std::vector<ModelPrimitive>*> meshes{&g.model->primitives};
    if (!part.empty())
        meshes = {&g.model->part(part)->primitives};
    else
        for (const auto& c : g.model->coarser) meshes.push_back(&c);
    // Interleaved: position, normal, weights, material colour and tint (floats), joints (4 bytes).
    struct V {
        float p[3], n[3], w[4], c[4];
        uint8_t j[4];
    };
    {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const ModelPrimitive& p : *meshes.front())
            for (size_t i = 0; i + 2 < p.positions.size(); i += 3) {
                const Vec3 v{p.positions[i], p.positions[i + 1], p.positions[i + 2]};
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        if (lo.x <= hi.x) {
            g.middle = (lo + hi) * 0.5f;
            g.radius = std::max(0.05f, (hi - lo).magnitude() * 0.5f);
        }
    }
    for (const auto* mesh : meshes) {
        const size_t li = g.levels.size();
        GpuModel::Level& level = g.levels.emplace_back();
        level.weights = kLevelWeights[std::min(li, std::size(kLevelWeights) - 1)];
        std::vector<V> verts;
        std::vector<uint32_t> idx;
        for (const ModelPrimitive& p : *mesh) {
            const size_t nv = p.positions.size() / 3;
            const size_t first = verts.size();
            const ModelMaterial& mat = g.model->materials[size_t(p.material)];
            const float tint = mat.tint == ModelTint::Skin      ? 1.0f
                               : mat.tint == ModelTint::Clothes ? 2.0f
                                                                : 0.0f;
            verts.resize(first + nv);
            for (size_t i = 0; i < nv; ++i) {
                V& v = verts[first + i];
                std::memcpy(v.p, &p.positions[i * 3], sizeof v.p);
                std::memcpy(v.n, &p.normals[i * 3], sizeof v.n);
                std::memcpy(v.w, &p.weights[i * 4], sizeof v.w);
                std::memcpy(v.j, &p.joints[i * 4], sizeof v.j);
                if (level.weights < 4) keepHeaviest(v.w, v.j, level.weights);
                v.c[0] = linearOf(mat.base.r), v.c[1] = linearOf(mat.base.g);
                v.c[2] = linearOf(mat.base.b), v.c[3] = tint;
            }
            for (uint32_t k : p.indices) idx.push_back(uint32_t(first) + k);
        }
        gl::GenBuffers(1, &level.ibo);
        gl::GenVertexArrays(1, &level.vao);
        gl::GenBuffers(1, &level.vbo);
        gl::GenBuffers(1, &level.ebo);
        gl::BindVertexArray(level.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, level.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(V)), verts.data(),
                       GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                                reinterpret_cast<const void*>(offsetof(V, n)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(V),
                                reinterpret_cast<const void*>(offsetof(V, j)));
        gl::EnableVertexAttribArray(3);
        gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                                reinterpret_cast<const void*>(offsetof(V, w)));
        gl::EnableVertexAttribArray(6);
        gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                                reinterpret_cast<const void*>(offsetof(V, c)));
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, level.ebo);
        level.wide = verts.size() > 65535;
        if (!level.wide) {
            std::vector<uint16_t> narrow(idx.begin(), idx.end());
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * 2), narrow.data(),
                           GL_STATIC_DRAW);
        } else {
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(),
                           GL_STATIC_DRAW);
        }
        level.count = GLsizei(idx.size());
        gl::BindBuffer(GL_ARRAY_BUFFER, level.ibo);
        for (int k = 0; k < 2; ++k) {
            gl::EnableVertexAttribArray(4 + k);
            gl::VertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                                    reinterpret_cast<const void*>(size_t(k) * 16));
            gl::VertexAttribDivisor(4 + k, 1);
        }
        gl::BindVertexArray(0);
    }
    return &g;
}

void SkinnedFigures::begin(double now) {
    Impl& r = *impl_;
    r.now = now;
    r.rows = 0;
    r.boneRows.clear();
    for (auto& [name, g] : r.models) {
        g.queued.clear();
        g.middles.clear();
        g.layers.clear();
    }
    // Figures not seen for a few seconds are forgotten.
    for (auto it = r.tracks.begin(); it != r.tracks.end();)
        it = now - it->second.seen > 5.0 || now < it->second.seen ? r.tracks.erase(it) : ++it;
}

bool SkinnedFigures::add(const MeshRenderer& mr, const Animator* an, const Mat4& pose,
                         uint32_t layerBit, uint64_t id) {
    Impl& r = *impl_;
    if (mr.model.empty() || mr.stateClips.empty()) return false;
    GpuModel* g = r.modelFor(mr.model, mr.part);
    if (!g) return false;
    const Model& m = *g->model;

    // The state's entry in the scene's table, and the clip's time within it.
    const MeshRenderer::StateClip* entry = &mr.stateClips.front();
    for (const auto& sc : mr.stateClips)
        if (sc.layer == 0) {
            entry = &sc;
            break;
        }
    float normalized = 0;
    uint64_t serial = 0;
    if (an && an->layerCount() > 0) {
        const std::string& state = an->currentState(0);
        for (const auto& sc : mr.stateClips)
            if (sc.layer == 0 && sc.state == state) entry = &sc;
        normalized = an->normalizedTime(0);
        serial = an->stateSerial(0);
    } else {
        normalized = float(r.now / 2.0);
    }
    const ModelClip* clip = m.clip(entry->clip);
    if (!clip) clip = m.clips.empty() ? nullptr : &m.clips.front();
    const int clipIndex = clip ? int(clip - m.clips.data()) : -1;
    float phase = entry->loop ? normalized - std::floor(normalized) : std::min(normalized, 1.0f);
    if (!std::isfinite(phase)) phase = 0;
    const float clipTime = clip ? phase * clip->duration : 0;

    Track& t = r.tracks[id];
    if (t.clip != clipIndex || t.serial != serial) {
        if (t.clip >= 0 && t.clip != clipIndex) {
            t.from = t.last;
            t.switchedAt = r.now;
            t.fade = std::max(
                0.0f, entry->crossFadeSeconds >= 0 ? entry->crossFadeSeconds : mr.crossFadeSeconds);
        }
        if (t.serial != serial) t.stateSince = r.now;
        t.clip = clipIndex;
        t.serial = serial;
    }
    t.clipTime = clipTime;
    t.seen = r.now;

    if (clip)
        sampleClip(m, *clip, clipTime, r.a);
    else
        restPose(m, r.a);
    const float w = t.fade > 0 ? float((r.now - t.switchedAt) / t.fade) : 1.0f;
    std::vector<JointPose>* final = &r.a;
    if (w < 1 && t.from.size() == r.a.size()) {
        blendPoses(t.from, r.a, w, r.mixed);
        final = &r.mixed;
    }
    t.last = *final;
    // The later layers' entries over it, while their layer plays the state.
    for (const auto& sc : mr.stateClips) {
        if (sc.layer <= 0 || !an || sc.layer >= an->layerCount()) continue;
        if (an->getLayerWeight(sc.layer) <= 0.5f || an->currentState(sc.layer) != sc.state)
            continue;
        const ModelClip* over = m.clip(sc.clip);
        if (!over) continue;
        const float n = an->normalizedTime(sc.layer);
        float at = sc.loop ? n - std::floor(n) : std::min(n, 1.0f);
        if (!std::isfinite(at)) at = 0;
        overlayClip(m, *over, at * over->duration, *final);
    }
    r.mats.clear();
    skinMatrices(m, *final, r.mats);

    // A figure of its own within its kind: a few per cent of size, its skin tone and clothes.
    const uint32_t h = hash32(id);
    const float s = mr.varied ? 0.96f + 0.08f * unit(h) : 1.0f;
    const float tone = 0.85f + 0.3f * unit(hash32(h + 1));
    const float warm = 0.08f * (unit(hash32(h + 2)) - 0.5f);
    const float* cloth = kClothTints[hash32(h + 3) % 6];
    const float shade = 0.8f + 0.35f * unit(hash32(h + 4));
    Instance in;
    const Mat4 model = pose * bodyMotion(t, mr, *entry, r.now) * Mat4::scale({s, s, s});

    // This frame's hits near the figure: each goes to the figure whose middle is nearest it,
    // as a spot on the joint nearest the hit, in the rest pose.
    if (!r.marks.empty()) {
        const Mat4 toFigure = affineInverse(model.m);
        for (size_t i = 0; i < r.marks.size(); ++i) {
            const Vec3 local = toFigure.transformPoint(r.marks[i].point);
            const float score = hitScore(local, mr.size.y);
            if (score < 0) continue;
            Impl::Claim& c = r.claims[i];
            if (score >= c.score || m.joints.empty()) continue;
            size_t best = 0;
            float bestD = 1e30f;
            for (size_t j = 0; j < m.joints.size() && j < g->restJoints.size(); ++j) {
                Mat4 skin;
                std::memcpy(skin.m, &r.mats[j * 16], sizeof skin.m);
                const float d = (skin.transformPoint(g->restJoints[j]) - local).sqrMagnitude();
                if (d < bestD) bestD = d, best = j;
            }
            Mat4 skin;
            std::memcpy(skin.m, &r.mats[best * 16], sizeof skin.m);
            c.score = score;
            c.id = id;
            c.rest = affineInverse(skin.m).transformPoint(local);
            Vec3 facing = toFigure.transformPoint(r.marks[i].point + r.marks[i].facing) - local;
            facing.y = 0;
            c.from = facing;
        }
    }
    // Each joint's skinning matrix with the figure's own place folded in (model times skin), as
    // the three rows of its affine part, padded to the texture's width: the vertex shader needs
    // no matrix of the figure's own.
    const size_t row = r.boneRows.size();
    r.boneRows.resize(row + size_t(Impl::kRowTexels) * 4, 0.0f);
    for (size_t j = 0; j < m.joints.size(); ++j) {
        const float* k = &r.mats[j * 16];
        float* out = &r.boneRows[row + j * 12];
        for (int rr = 0; rr < 3; ++rr)
            for (int c = 0; c < 4; ++c) {
                float v = c == 3 ? model.m[12 + rr] : 0.0f;
                for (int i = 0; i < 3; ++i) v += model.m[i * 4 + rr] * k[c * 4 + i];
                out[rr * 4 + c] = v;
            }
    }
    std::memcpy(&r.boneRows[row + size_t(Impl::kMaxJoints) * 12], t.spots, sizeof t.spots);
    std::memcpy(in.m, model.m, sizeof in.m);
    in.gpu.skin[0] = linearOf(tone * (1 + warm)), in.gpu.skin[1] = linearOf(tone);
    in.gpu.skin[2] = linearOf(tone * (1 - warm));
    in.gpu.skin[3] = float(r.rows);
    for (int k = 0; k < 3; ++k) in.gpu.cloth[k] = linearOf(cloth[k] * shade);
    in.gpu.cloth[3] = float(t.spotCount);
    g->queued.push_back(in);
    // The middle moved as the first joint of the pose moves it (a clip that carries the whole
    // figure, as a gun's aim does, carries its middle too).
    {
        const float* k = r.mats.data();
        const Vec3 c = g->middle;
        g->middles.push_back(r.mats.size() >= 16
                                 ? Vec3{k[0] * c.x + k[4] * c.y + k[8] * c.z + k[12],
                                        k[1] * c.x + k[5] * c.y + k[9] * c.z + k[13],
                                        k[2] * c.x + k[6] * c.y + k[10] * c.z + k[14]}
                                 : c);
    }
    g->layers.push_back(layerBit);
    ++r.rows;
    return true;
}

void SkinnedFigures::mark(const std::vector<FigureMark>& marks) {
    Impl& r = *impl_;
    r.marks = marks;
    r.claims.assign(marks.size(), {});
}

void SkinnedFigures::setFlushAfterLevels(bool on) { impl_->flushAfterLevels = on; }

void SkinnedFigures::setLights(const float* at, const float* color) {
    std::memcpy(impl_->lightAt, at, sizeof impl_->lightAt);
    std::memcpy(impl_->lightColor, color, sizeof impl_->lightColor);
}

int SkinnedFigures::bloodSpots(uint64_t id) const {
    auto it = impl_->tracks.find(id);
    return it == impl_->tracks.end() ? 0 : it->second.spotCount;
}

void SkinnedFigures::addStandIn(const MeshRenderer& mr, const Animator* an, const Mat4& pose,
                                uint64_t id, std::vector<FigureBox>& boxes) {
    Impl& r = *impl_;
    const MeshRenderer::StateClip* entry = nullptr;
    uint64_t serial = 0;
    if (an && an->layerCount() > 0) {
        const std::string& state = an->currentState(0);
        for (const auto& sc : mr.stateClips)
            if (sc.layer == 0 && sc.state == state) entry = &sc;
        serial = an->stateSerial(0);
    }
    Track& t = r.tracks[id];
    if (t.serial != serial) t.stateSince = r.now;
    t.serial = serial;
    t.seen = r.now;
    // The boxes' fall may leave limbs raised higher than a modelled body lies: a stand-in
    // sinks at least until its highest box is under the ground, on the same timing.
    MeshRenderer::StateClip sinking = entry ? *entry : MeshRenderer::StateClip{};
    if (sinking.sinkAfter >= 0) {
        float top = 0;
        for (const FigureBox& b : boxes)
            for (int c = 0; c < 8; ++c) {
                const Vec3 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
                top = std::max(top, b.model.transformPoint(corner).y);
            }
        sinking.sinkDepth = std::max(sinking.sinkDepth, top + 0.1f);
    }
    const Mat4 motion = bodyMotion(t, mr, sinking, r.now);
    const size_t parts = boxes.size();
    for (FigureBox& b : boxes) b.model = motion * b.model;

    // This frame's hits near the figure claim it as they claim a skinned one (the nearest
    // figure's middle wins), each on the box nearest the hit, on that box's face towards the
    // shot (in the box's unit cube, so that it moves with the limb).
    if (!r.marks.empty() && parts > 0) {
        const Mat4 toObject = affineInverse(pose.m);
        const Mat4 toFigure = affineInverse((pose * motion).m);
        for (size_t i = 0; i < r.marks.size(); ++i) {
            const Vec3 hit = toObject.transformPoint(r.marks[i].point);
            const Vec3 toShot = toObject.transformPoint(r.marks[i].point + r.marks[i].facing) - hit;
            const Vec3 local = toFigure.transformPoint(r.marks[i].point);
            const float score = hitScore(local, mr.size.y);
            if (score < 0) continue;
            Impl::Claim& c = r.claims[i];
            if (score >= c.score) continue;
            float bestD = 1e30f;
            for (size_t k = 0; k < parts; ++k) {
                const Mat4& m = boxes[k].model;
                Vec3 q = affineInverse(m.m).transformPoint(hit);
                q = {std::clamp(q.x, -0.5f, 0.5f), std::clamp(q.y, -0.5f, 0.5f),
                     std::clamp(q.z, -0.5f, 0.5f)};
                const float d = (m.transformPoint(q) - hit).sqrMagnitude();
                if (d >= bestD) continue;
                // The face whose outward side looks most towards the shot, clear of its edges.
                int axis = 0;
                float sign = 1, best = -1;
                for (int a = 0; a < 3; ++a) {
                    const float along = dot(m.column(a).normalized(), toShot.normalized());
                    if (std::fabs(along) > best)
                        best = std::fabs(along), axis = a, sign = along < 0 ? -1.0f : 1.0f;
                }
                float onFace[3] = {std::clamp(q.x, -0.45f, 0.45f), std::clamp(q.y, -0.45f, 0.45f),
                                   std::clamp(q.z, -0.45f, 0.45f)};
                onFace[axis] = 0.5f * sign;
                bestD = d;
                c.box = int(k);
                c.rest = {onFace[0], onFace[1], onFace[2]};
            }
            c.score = score;
            c.id = id;
            Vec3 facing = toFigure.transformPoint(r.marks[i].point + r.marks[i].facing) - local;
            facing.y = 0;
            c.from = facing;
        }
    }

    // The blood: a dark patch on the face of the box struck, a little proud of it.
    constexpr Color kBlood{0.42f, 0.02f, 0.015f, 1};
    for (int k = 0; k < t.spotCount; ++k) {
        const int box = t.spotBox[k];
        if (box < 0 || size_t(box) >= parts) continue;
        const Mat4 m = boxes[size_t(box)].model;
        const float* sp = &t.spots[k * 4];
        const Vec3 at{sp[0], sp[1], sp[2]};
        Mat4 patch = Mat4::translation(m.transformPoint(at));
        Vec3 size;
        float* sz[3] = {&size.x, &size.y, &size.z};
        for (int a = 0; a < 3; ++a) {
            const Vec3 axis = m.column(a);
            const float len = axis.magnitude();
            const Vec3 dir = len > 1e-6f ? axis * (1 / len) : Vec3{};
            patch.at(0, a) = dir.x, patch.at(1, a) = dir.y, patch.at(2, a) = dir.z;
            const float onAxis = a == 0 ? at.x : a == 1 ? at.y : at.z;
            // Across the face: about the spot's size, within the box; through it: a skin.
            *sz[a] = std::fabs(onAxis) >= 0.5f ? 0.03f : std::min(sp[3] * 0.65f, len * 0.9f);
        }
        boxes.push_back({patch * Mat4::scale(size), kBlood});
    }
}

void SkinnedFigures::upload() {
    Impl& r = *impl_;
    // The hits claimed this frame: the flinch starts, the spot shows from the next frame.
    for (size_t i = 0; i < r.claims.size(); ++i) {
        const Impl::Claim& c = r.claims[i];
        if (c.score >= 1e30f) continue;
        auto it = r.tracks.find(c.id);
        if (it == r.tracks.end()) continue;
        Track& t = it->second;
        t.hitAt = r.now;
        t.hitFrom = c.from;
        float* spot = &t.spots[t.nextSpot * 4];
        spot[0] = c.rest.x, spot[1] = c.rest.y, spot[2] = c.rest.z;
        spot[3] = 0.16f + 0.07f * unit(hash32(c.id * 31 + uint64_t(t.nextSpot)));
        t.spotBox[t.nextSpot] = c.box;
        t.nextSpot = (t.nextSpot + 1) % 4;
        t.spotCount = std::min(4, t.spotCount + 1);
    }
    r.marks.clear();
    r.claims.clear();
    if (r.rows == 0) return;
    gl::BindTexture(GL_TEXTURE_2D, r.bones);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, Impl::kRowTexels, r.rows, 0, GL_RGBA, GL_FLOAT,
                   r.boneRows.data());
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

void SkinnedFigures::draw(const Mat4& viewProj, Vec3 eye, const Palette& pal,
                          const SunShadowInput& sun, uint32_t mask, int& drawCalls, int& instances,
                          int64_t& vertices) {
    Impl& r = *impl_;
    if (r.rows == 0) return;
    // The figures in view, nearest first: a figure's level of detail is the coarser of the one
    // its distance gives and the one its rank gives, so that a crowd pressing round the camera
    // is not drawn in full detail behind its first few.
    using Seen = Impl::SeenFigure;
    std::vector<Seen>& seen = r.seen;
    seen.clear();
    for (auto& [name, g] : r.models) {
        for (auto& l : g.levels) l.visible.clear(), l.marked.clear();
        for (size_t i = 0; i < g.queued.size(); ++i) {
            if (!(g.layers[i] & mask)) continue;
            const float* m = g.queued[i].m;
            // Figures outside the view (the middle of their model, with a margin of about its
            // size: half its diagonal and half as much again) are not sent.
            const float* v = viewProj.m;
            const Vec3 c = g.middles[i];
            const float px = m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12];
            const float py = m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13];
            const float pz = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
            const float margin = 1.5f * g.radius * Vec3{m[0], m[1], m[2]}.magnitude();
            const float cx = v[0] * px + v[4] * py + v[8] * pz + v[12];
            const float cy = v[1] * px + v[5] * py + v[9] * pz + v[13];
            const float cw = v[3] * px + v[7] * py + v[11] * pz + v[15];
            // A figure round the eye (a gun in hand) is always in view.
            const bool around = (Vec3{px, py, pz} - eye).magnitude() < margin;
            if (!around && (cw < -margin || std::fabs(cx) > 1.2f * cw + margin ||
                            std::fabs(cy) > 1.2f * cw + margin))
                continue;
            seen.push_back({(Vec3{m[12], m[13], m[14]} - eye).magnitude(), &g, i});
        }
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    // While an effect light shines every figure takes the program with the effects; otherwise
    // only those carrying blood do.
    int lights = 0;
    while (lights < 4 && r.lightAt[lights * 4 + 3] > 0) ++lights;
    for (size_t rank = 0; rank < seen.size(); ++rank) {
        size_t level = 0;
        while (level < 3 &&
               (seen[rank].distance > kLevelDistance[level] || rank >= kLevelRank[level]))
            ++level;
        GpuModel& g = *seen[rank].model;
        const GpuInstance& in = g.queued[seen[rank].index].gpu;
        GpuModel::Level& l = g.levels[std::min(level, g.levels.size() - 1)];
        (lights > 0 || in.cloth[3] > 0.5f ? l.marked : l.visible).push_back(in);
    }
    // The plain figures, then the marked ones; each level by level, finest (the nearest
    // figures) first, so that the depth test spares the shading of the crowd behind them.
    size_t levels = 0;
    for (auto& [name, g] : r.models) levels = std::max(levels, g.levels.size());
    bool ready = false;
    bool set[2][3] = {};  // the programs given this camera's uniforms
    for (const bool withEffects : {false, true}) {
        const FigureProgram* inUse = nullptr;
        for (size_t li = 0; li < levels; ++li) {
            bool drew = false;
            for (auto& [name, g] : r.models) {
                if (li >= g.levels.size()) continue;
                GpuModel::Level& l = g.levels[li];
                std::vector<GpuInstance>& list = withEffects ? l.marked : l.visible;
                if (list.empty()) continue;
                if (!ready) {
                    gl::ActiveTexture(GL_TEXTURE0);
                    gl::BindTexture(GL_TEXTURE_2D, r.bones);
                    gl::Enable(GL_DEPTH_TEST);
                    gl::DepthMask(GL_TRUE);
                    gl::Disable(GL_BLEND);
                    gl::Enable(GL_CULL_FACE);
                    ready = true;
                }
                const int v = Impl::variant(l.weights);
                const FigureProgram* program = withEffects ? &r.effects[v] : &r.plain[v];
                if (program != inUse) {
                    const FigureProgram& p = *program;
                    gl::UseProgram(p.id);
                    inUse = program;
                }
                if (!set[withEffects][v]) {
                    const FigureProgram& p = *program;
                    gl::UniformMatrix4fv(p.uViewProj, 1, GL_FALSE, viewProj.m);
                    p.light.set(pal, eye, sun);
                    gl::Uniform1i(p.uBones, 0);
                    if (withEffects) {
                        gl::Uniform4fv(p.uLightAt, 4, r.lightAt);
                        gl::Uniform3fv(p.uLightColor, 4, r.lightColor);
                        gl::Uniform1i(p.uLightCount, lights);
                    }
                    set[withEffects][v] = true;
                }
                gl::BindBuffer(GL_ARRAY_BUFFER, l.ibo);
                if (list.size() > l.capacity) l.capacity = std::max(list.size(), l.capacity * 2);
                // Orphaned first, so that a second list this frame need not wait for the first.
                gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(l.capacity * sizeof(GpuInstance)),
                               nullptr, GL_STREAM_DRAW);
                gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.size() * sizeof(GpuInstance)),
                                  list.data());
                if (l.count > 0) {
                    gl::BindVertexArray(l.vao);
                    gl::DrawElementsInstanced(GL_TRIANGLES, l.count,
                                              l.wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr,
                                              GLsizei(list.size()));
                    ++drawCalls;
                    vertices += int64_t(l.count) * int64_t(list.size());
                    drew = true;
                }
                instances += int(list.size());
            }
            if (drew && r.flushAfterLevels) gl::Flush();
        }
    }
    if (ready) {
        gl::BindVertexArray(0);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::Disable(GL_CULL_FACE);
    }
}

}  // namespace horde::frontend
