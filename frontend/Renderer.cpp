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
#include "frontend/Mat4.h"
#include "frontend/Palette.h"
#include "frontend/SkinnedFigures.h"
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
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vColor;
out float vDist;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 wp = m * vec4(aPos, 1.0);
    // Normals of a rotation times a scale: M S^-2 n (the inverse transpose without inverting).
    vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vColor = aColor;
    vDist = length(wp.xyz - uEye);
    gl_Position = uViewProj * wp;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec4 vColor;
in float vDist;
uniform vec3 uTowardSun;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform float uTwoSided;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float d = dot(n, uTowardSun);
    d = uTwoSided > 0.5 ? abs(d) : max(d, 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 c = vColor.rgb * (uAmbient * (0.75 + 0.25 * sky) + uSun * d);
    float f = clamp((vDist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    oColor = vec4(mix(c, uFog, f), vColor.a);
}
)";

struct Vertex {
    float p[3];
    float n[3];
};

struct Instance {
    float m[16];
    float c[4];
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
            v.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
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

std::vector<Vertex> triangleMesh(const TriangleMesh& m) {
    std::vector<Vertex> out;
    out.reserve(m.indices.size());
    const int n = static_cast<int>(m.vertices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        int ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        Vec3 a = m.vertices[ia], b = m.vertices[ib], c = m.vertices[ic];
        Vec3 nn = cross(b - a, c - a).normalized();
        for (Vec3 p : {a, b, c}) out.push_back({{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}});
    }
    return out;
}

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
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei vertexCount = 0;
    size_t instanceCapacity = 0;
    std::vector<Instance> opaque, transparent;

    void create(const std::vector<Vertex>& verts) {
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
        gl::BindBuffer(GL_ARRAY_BUFFER, ibo);
        for (int k = 0; k < 5; ++k) {
            gl::EnableVertexAttribArray(2 + k);
            gl::VertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<const void*>(size_t(k) * 16));
            gl::VertexAttribDivisor(2 + k, 1);
        }
        gl::BindVertexArray(0);
        vertexCount = static_cast<GLsizei>(verts.size());
    }
    void destroy() {
        if (vao) gl::DeleteVertexArrays(1, &vao);
        if (vbo) gl::DeleteBuffers(1, &vbo);
        if (ibo) gl::DeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
    }
    // Sends `list` and draws it. Returns the instances drawn.
    int drawList(std::vector<Instance>& list, int& calls) {
        if (list.empty() || vertexCount == 0) return 0;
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
};

}  // namespace

struct Renderer::Impl {
    GLuint program = 0;
    GLint uViewProj = -1, uEye = -1, uTowardSun = -1, uSun = -1, uAmbient = -1, uFog = -1,
          uFogRange = -1, uTwoSided = -1;
    Batch kinds[kKinds];
    struct MeshEntry {
        std::weak_ptr<const TriangleMesh> owner;
        Batch batch;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<const TriangleMesh*, MeshEntry> meshes;
    std::vector<Item> items;
    std::vector<FigureBox> figure;
    AssetLibrary assets{AssetLibrary::defaultFolder()};
    std::unique_ptr<SkinnedFigures> figures;
    Stats stats;
    uint64_t frame = 0;
    // The off-screen target of a resolution scale below 100: colour and depth render buffers.
    int scale = 100;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int fboW = 0, fboH = 0;

    bool ensureTarget(int w, int h);
    void freeTarget();

    void gather(World& world, const Palette& pal);
    void gatherParticles(World& world);
    void drawCamera(const Camera& cam, const Palette& pal, PictureArea area);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.program = gl::buildProgram(kVertex, kFragment,
                                 {"aPos", "aNormal", "aM0", "aM1", "aM2", "aM3", "aColor"});
    auto u = [&](const char* n) { return gl::GetUniformLocation(r.program, n); };
    r.uViewProj = u("uViewProj");
    r.uEye = u("uEye");
    r.uTowardSun = u("uTowardSun");
    r.uSun = u("uSun");
    r.uAmbient = u("uAmbient");
    r.uFog = u("uFog");
    r.uFogRange = u("uFogRange");
    r.uTwoSided = u("uTwoSided");
    r.kinds[kBox].create(boxMesh());
    r.kinds[kSphere].create(sphereMesh());
    r.kinds[kCylinder].create(cylinderMesh());
    r.kinds[kRamp].create(rampMesh());
    r.figures = std::make_unique<SkinnedFigures>(r.assets);
}

bool Renderer::Impl::ensureTarget(int w, int h) {
    if (fbo && fboW == w && fboH == h) return true;
    freeTarget();
    gl::GenFramebuffers(1, &fbo);
    gl::GenRenderbuffers(1, &colorRb);
    gl::GenRenderbuffers(1, &depthRb);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorRb);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        freeTarget();
        return false;
    }
    fboW = w, fboH = h;
    return true;
}

void Renderer::Impl::freeTarget() {
    if (fbo) gl::DeleteFramebuffers(1, &fbo);
    if (colorRb) gl::DeleteRenderbuffers(1, &colorRb);
    if (depthRb) gl::DeleteRenderbuffers(1, &depthRb);
    fbo = colorRb = depthRb = 0;
    fboW = fboH = 0;
}

void Renderer::setResolutionScale(int percent) { impl_->scale = std::clamp(percent, 25, 100); }
int Renderer::resolutionScale() const { return impl_->scale; }

Renderer::~Renderer() {
    impl_->freeTarget();
    for (Batch& b : impl_->kinds) b.destroy();
    for (auto& [k, e] : impl_->meshes) e.batch.destroy();
    impl_->figures.reset();
    gl::DeleteProgram(impl_->program);
}

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

void Renderer::Impl::gather(World& world, const Palette& pal) {
    items.clear();
    figures->begin(world.time().time());
    for (MeshRenderer* mr : world.findObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const GameObject& o = mr->gameObject();
        const Mat4 pose = Mat4::pose(o.position(), o.rotation());
        const uint32_t bit = 1u << (o.layer & 31);
        const Color col = pal.colorOf(mr->material, mr->color);
        const Vec3 s = mr->size;
        auto add = [&](int kind, Vec3 center, Vec3 scale) {
            items.push_back(
                {kind, nullptr, pose * Mat4::translation(center) * Mat4::scale(scale), col, bit});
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
            case MeshRenderer::Shape::Mesh:
                if (mr->mesh) {
                    auto& e = meshes[mr->mesh.get()];
                    if (e.owner.expired() || e.owner.lock() != mr->mesh) {
                        e.batch.destroy();
                        e.batch.create(triangleMesh(*mr->mesh));
                        e.owner = mr->mesh;
                    }
                    e.lastFrame = frame;
                    items.push_back(
                        {-1, mr->mesh.get(), pose * Mat4::translation(mr->offset), col, bit});
                }
                break;
            case MeshRenderer::Shape::Figure: {
                const Animator* an = o.getComponentInParent<Animator>();
                if (figures->add(*mr, an, pose, bit, o.creationOrder())) {
                    ++stats.skinnedFigures;
                    break;
                }
                if (mr->boxStandIn) {
                    add(kBox, mr->offset, s);
                    break;
                }
                // The stand-in of boxes, posed by the clip that the scene names for the state.
                FigureState st;
                st.idleClock = static_cast<float>(world.time().time()) +
                               static_cast<float>(o.creationOrder() % 97) * 0.37f;
                if (an && an->layerCount() > 0) {
                    for (const MeshRenderer::StateClip& sc : mr->stateClips)
                        if (sc.state == an->currentState(0)) {
                            st.state = sc.clip;
                            st.normalizedTime = an->normalizedTime(0);
                        }
                }
                figure.clear();
                poseFigure(st, s, mr->offset, col, figure);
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
}

// Particles as small lit cubes: each effect's emission is replayed from its clock (particle i
// leaves at i / rate seconds), with directions from a hash of the effect and the index, so the
// picture is the same at the same game time. Looks: names containing "smoke" rise and grow,
// "blood" falls, "flash" or "muzzle" stay short and bright, "explosion" or "fire" burst out.
void Renderer::Impl::gatherParticles(World& world) {
    auto* ps = world.findService<Particles>();
    if (!ps) return;
    for (ParticleEffect* e : ps->effects()) {
        if (!e->isAlive() || !e->isActiveAndEnabled()) continue;
        const GameObject& o = e->gameObject();
        const std::string& look = e->look;
        auto has = [&](const char* w) { return look.find(w) != std::string::npos; };
        const bool smoke = has("smoke") || has("Smoke");
        const bool blood = has("blood") || has("Blood");
        const bool flash = has("flash") || has("muzzle") || has("Flash") || has("Muzzle");
        const bool burst = has("xplo") || has("fire") || has("Fire") || has("flame");
        const bool shell = has("shell");  // brass cases: out to the right and up, then falling
        const float life = std::max(0.05f, e->startLifetime);
        const double now = e->time();
        const float rate = std::max(1.0f, e->rate);
        const double first = std::max(0.0, now - life);
        const int i0 = static_cast<int>(std::ceil(first * rate));
        const int i1 = static_cast<int>(std::floor(now * rate));
        const int count = std::min(i1 - i0 + 1, 200);
        const float speed = smoke ? 0.8f : blood ? 2.5f : burst ? 5.0f : flash ? 0.5f : 1.5f;
        const uint32_t seed =
            hash32(static_cast<uint32_t>(o.creationOrder() * 7919u + e->playSerial()));
        for (int k = 0; k < count; ++k) {
            int i = i1 - k;
            if (i < 0) break;
            float age = static_cast<float>(now - i / rate);
            if (age < 0 || age > life) continue;
            uint32_t h = hash32(seed ^ static_cast<uint32_t>(i) * 2654435761u);
            Vec3 d{unit(h) * 2 - 1, unit(hash32(h)) * 2 - 1, unit(hash32(h + 1)) * 2 - 1};
            d = d.normalized();
            Vec3 p = o.position() + d * speed * age;
            if (shell)
                p = o.position() + o.rotation() * (Vec3{1.4f, 1.2f, -0.3f} + d * 0.3f) * age +
                    Vec3{0, -4.9f * age * age, 0};
            if (smoke) p += Vec3{0, 1.2f * age, 0};
            if (blood) p += Vec3{0, -4.9f * age * age, 0};
            float t = age / life;
            float sz = e->size * (smoke || burst ? 1 + 2 * t : shell ? 1 : 1 - 0.5f * t);
            Color c = e->color;
            if (flash || burst) c = {c.r * 2.5f, c.g * 2.2f, c.b * 1.5f, c.a};
            if (!shell) c.a *= 1 - t * t;
            // A case is a short cylinder that tumbles as it flies.
            const Quat spin = shell ? o.rotation() * Quat::euler(age * 900, 0, 90)
                                    : Quat::euler(unit(h >> 3) * 90, unit(h >> 7) * 90, 0);
            items.push_back({shell ? kCylinder : kBox, nullptr,
                             Mat4::pose(p, spin) *
                                 Mat4::scale(shell ? Vec3{sz, sz * 2.2f, sz} : Vec3{sz, sz, sz}),
                             c, 1u << (o.layer & 31)});
        }
    }
}

void Renderer::Impl::drawCamera(const Camera& cam, const Palette& pal, PictureArea area) {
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

    gl::UseProgram(program);
    gl::UniformMatrix4fv(uViewProj, 1, GL_FALSE, vp.m);
    gl::Uniform3f(uEye, eye.x, eye.y, eye.z);
    gl::Uniform3f(uTowardSun, pal.towardSun.x, pal.towardSun.y, pal.towardSun.z);
    gl::Uniform3f(uSun, pal.sun.r, pal.sun.g, pal.sun.b);
    gl::Uniform3f(uAmbient, pal.ambient.r, pal.ambient.g, pal.ambient.b);
    gl::Uniform3f(uFog, pal.sky.r, pal.sky.g, pal.sky.b);
    gl::Uniform2f(uFogRange, pal.fogStart, pal.fogEnd);

    for (const Item& it : items) {
        if (!(it.layerBit & cam.cullingMask)) continue;
        Batch* b = it.kind >= 0 ? &kinds[it.kind] : &meshes[it.mesh].batch;
        Instance in;
        std::memcpy(in.m, it.model.m, sizeof in.m);
        in.c[0] = it.color.r, in.c[1] = it.color.g, in.c[2] = it.color.b, in.c[3] = it.color.a;
        (it.color.a < 0.999f ? b->transparent : b->opaque).push_back(in);
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    gl::Uniform1f(uTwoSided, 0);
    // The figures first: the horde hides much of what stands behind it.
    figures->draw(vp, eye, pal, cam.cullingMask, stats.drawCalls, stats.instances);
    gl::UseProgram(program);
    gl::Enable(GL_CULL_FACE);
    for (Batch& b : kinds) stats.instances += b.drawList(b.opaque, stats.drawCalls);
    gl::Disable(GL_CULL_FACE);
    gl::Uniform1f(uTwoSided, 1);
    for (auto& [k, e] : meshes)
        stats.instances += e.batch.drawList(e.batch.opaque, stats.drawCalls);
    // Transparent shapes after the opaque ones, without writing depth.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (auto& [k, e] : meshes)
        stats.instances += e.batch.drawList(e.batch.transparent, stats.drawCalls);
    gl::Enable(GL_CULL_FACE);
    gl::Uniform1f(uTwoSided, 0);
    for (Batch& b : kinds) stats.instances += b.drawList(b.transparent, stats.drawCalls);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_CULL_FACE);
}

void Renderer::draw(World& world, PictureArea area, int drawableWidth, int drawableHeight) {
    Impl& r = *impl_;
    ++r.frame;
    r.stats = {};
    const Palette pal = paletteFor(world.sceneName());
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
        bool first = true;
        for (Camera* c : cams) {
            if (first || !c->clearDepthOnly)
                gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            else
                gl::Clear(GL_DEPTH_BUFFER_BIT);
            first = false;
            r.drawCamera(*c, pal, area);
            ++r.stats.cameras;
        }
    }
    gl::Disable(GL_SCISSOR_TEST);
    if (offscreen) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::BlitFramebuffer(0, 0, target.width, target.height, area.x, area.y, area.x + area.width,
                            area.y + area.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Viewport(0, 0, drawableWidth, drawableHeight);
    gl::BindVertexArray(0);
}

}  // namespace horde::frontend
