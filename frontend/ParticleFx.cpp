// Particle sprites: the sheet of shapes painted at start, an instanced quad per particle, and
// premultiplied blending so that glowing (additive) and covering (alpha) particles share one
// draw sorted back to front. GLSL that ES 3.0 also runs.
#include "frontend/ParticleFx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/Gl.h"

namespace horde::frontend {

namespace {

// Places one quad corner in one of three ways chosen by aKind.y. A streak lies along aAxis and
// turns about it to face the eye: an axis 2 m long with size 0.1 gives a quad 2.1 m by 0.1 m, and
// aAxis.w plays no part. Where the axis is zero or points at the eye the cross product vanishes,
// so uRight and uUp stand in rather than a division by zero. The 8.0 in vUv has to equal
// kSpriteColumns: sprite 3 covers u from 3/8 to 4/8.
const char* kVertex = R"(
in vec2 aCorner;
in vec4 aCentre;  // xyz position, w size (m)
in vec4 aColor;   // rgb colour, a opacity
in vec4 aAxis;    // xyz: the length of a streak (world); w: the sprite's turn (radians)
in vec4 aKind;    // x sprite, y 0 facing the camera, 1 streak, 2 flat on the ground; z glow
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out float vGlow;
out float vNear;
void main() {
    vec3 p = aCentre.xyz;
    float s = aCentre.w;
    float c = cos(aAxis.w), sn = sin(aAxis.w);
    vec2 q = vec2(c * aCorner.x - sn * aCorner.y, sn * aCorner.x + c * aCorner.y);
    vec3 wp;
    if (aKind.y < 0.5) {
        wp = p + (uRight * q.x + uUp * q.y) * s;
    } else if (aKind.y < 1.5) {
        vec3 ax = aAxis.xyz;
        vec3 toEye = uEye - p;
        vec3 side = cross(ax, toEye);
        float l = length(side);
        side = l > 1e-6 ? side / l : uRight;
        float len = length(ax);
        vec3 along = len > 1e-6 ? ax / len : uUp;
        wp = p + along * (aCorner.y * (len + s)) + side * (aCorner.x * s);
    } else {
        wp = p + vec3(q.x, 0.0, q.y) * s;
    }
    vUv = vec2((aKind.x + aCorner.x + 0.5) / 8.0, aCorner.y + 0.5);
    vColor = aColor;
    vGlow = aKind.z;
    // Soft near the eye: a particle in the camera's face fades instead of filling the view.
    vNear = clamp((length(wp - uEye) - 0.15) / 0.5, 0.0, 1.0);
    gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Premultiplied: a glowing particle adds its light (alpha 0), a covering one hides what is
// behind by its coverage; both under glBlendFunc(ONE, ONE_MINUS_SRC_ALPHA).
const char* kFragment = R"(
uniform sampler2D uSprites;
in vec2 vUv;
in vec4 vColor;
in float vGlow;
in float vNear;
out vec4 oColor;
void main() {
    float a = texture(uSprites, vUv).r * vColor.a * vNear;
    if (a < 0.003) discard;
    oColor = vGlow > 0.5 ? vec4(vColor.rgb * a, 0.0) : vec4(vColor.rgb * a, a);
}
)";

// Copied byte for byte into the instance buffer: four vec4 of 16 bytes, in the order of shader
// attributes 1 to 4. A field added or moved here must be matched in the constructor's pointers and
// in the vertex shader.
struct Instance {
    float centre[4];
    float color[4];
    float axis[4];
    float kind[4];
};

// A repeatable value in [0, 1] for one lattice point: unsigned arithmetic wraps by definition, so
// the same x, y and seed give the same result on every run, and the low 16 bits are scaled by
// 65535.
float hashNoise(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 982451653u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise over a lattice of `cells` across the tile.
float valueNoise(float u, float v, int cells, int seed) {
    // Blends the four lattice values round the point, easing the fractions so that the slope is
    // zero at lattice lines and no creases show. With u = 0.3 and 4 cells, x is 1.2, the cell is 1
    // and the fraction 0.2 eases to 0.104.
    float x = u * cells, y = v * cells;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    float a = hashNoise(x0, y0, seed), b = hashNoise(x0 + 1, y0, seed);
    float c = hashNoise(x0, y0 + 1, seed), d = hashNoise(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Same curve as GLSL's function of that name; e0 and e1 must differ, since their difference is the
// divisor.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float spriteCoverage(ParticleSprite sprite, int px, int py, int size) {
    // u, v in [-1, 1] across the tile, r the distance from its middle.
    const float u = (px + 0.5f) / size * 2 - 1, v = (py + 0.5f) / size * 2 - 1;
    // Sampling at texel centres keeps the shapes symmetric: in a 64 texel tile u runs from -0.984
    // to 0.984. The corners lie beyond r = 1, so most shapes below fade by r rather than by u and
    // v.
    const float r = std::sqrt(u * u + v * v);
    const float ang = std::atan2(v, u);
    const float uu = (px + 0.5f) / size, vv = (py + 0.5f) / size;
    switch (sprite) {
        case ParticleSprite::Soft: {
            // Falls smoothly to zero at r = 1, with no visible rim: r = 0.5 gives 0.75 squared,
            // about 0.56.
            float k = std::max(0.0f, 1 - r * r);
            return k * k;
        }
        case ParticleSprite::Puff: {
            // The three weights add up to 1, so n stays within [0, 1] and the offsets of 0.5 below
            // are centred.
            float n = 0.55f * valueNoise(uu, vv, 4, 1) + 0.3f * valueNoise(uu, vv, 8, 2) +
                      0.15f * valueNoise(uu, vv, 16, 3);
            // The noise moves the radius by up to 0.175 either way, which makes the outline
            // ragged; the same n then thins the inside.
            float edge = 1 - smoothstep(0.35f, 1.0f, r + 0.35f * (n - 0.5f));
            return std::clamp(edge * (0.55f + 0.6f * n), 0.0f, 1.0f);
        }
        case ParticleSprite::Flare: {
            float core = std::exp(-r * r * 10);
            // The absolute cosine of three times the angle peaks six times round the circle, and
            // the high power narrows each peak to a ray. The second set has four peaks, is turned
            // a little and ends sooner, at r = 0.83.
            float rays = std::pow(std::fabs(std::cos(ang * 3)), 12.0f) * std::max(0.0f, 1 - r);
            float rays2 =
                std::pow(std::fabs(std::cos(ang * 2 + 0.5f)), 20.0f) * std::max(0.0f, 1 - r * 1.2f);
            float glow = std::max(0.0f, 1 - r) * 0.35f;
            return std::clamp(core + 0.7f * rays + 0.5f * rays2 + glow * glow, 0.0f, 1.0f);
        }
        case ParticleSprite::Streak: {
            // Narrow in u and long in v, because the vertex shader lays the quad's y along the
            // streak's axis.
            float across = std::exp(-u * u * 14);
            float along = std::max(0.0f, 1 - v * v);
            return across * along;
        }
        case ParticleSprite::Ring: {
            // A bell curve about radius 0.82; at the tile's edge (r = 1) d is 2 and barely 2% is
            // left, so the ring is not visibly cut off.
            float d = (r - 0.82f) / 0.09f;
            return std::exp(-d * d) * (0.8f + 0.2f * valueNoise(uu, vv, 12, 4));
        }
        case ParticleSprite::Chunk: {
            // The noise is read along a circle, so the outline depends on the angle alone and
            // meets itself where atan2 jumps from pi to -pi. The edge lies between 0.4 and 0.7.
            float edge = 0.55f + 0.3f * (valueNoise(std::cos(ang) * 0.5f + 0.5f,
                                                    std::sin(ang) * 0.5f + 0.5f, 3, 5) -
                                         0.5f);
            return 1 - smoothstep(edge - 0.06f, edge, r);
        }
        case ParticleSprite::Splat: {
            float edge = 0.5f + 0.18f * std::sin(ang * 5 + 1) * std::sin(ang * 3) +
                         0.15f * (valueNoise(uu, vv, 6, 6) - 0.5f);
            float blot = 1 - smoothstep(edge - 0.08f, edge, r);
            // A few drops thrown round it.
            for (int k = 0; k < 5; ++k) {
                // Distances cycle through 0.68, 0.74 and 0.80; with a drop's outer radius of 0.1
                // the farthest reaches 0.9 and stays inside the tile.
                float a = k * 1.37f + 0.4f, d = 0.68f + 0.06f * float(k % 3);
                float du = u - d * std::cos(a), dv = v - d * std::sin(a);
                float dr = std::sqrt(du * du + dv * dv);
                blot = std::max(blot, 1 - smoothstep(0.05f + 0.02f * float(k % 2), 0.1f, dr));
            }
            return blot * 0.95f;
        }
    }
    return 0;
}

// The GL names, the simulation and the scratch lists, which are kept between draws so that their
// memory is reused. `capacity` counts instances, not bytes.
struct ParticleFx::Impl {
    GLuint program = 0, sheet = 0, vao = 0, quad = 0, ibo = 0;
    GLint uViewProj = -1, uEye = -1, uRight = -1, uUp = -1, uSprites = -1;
    size_t capacity = 0;
    ParticleSim sim;
    struct Sorted {
        float depth;
        Instance in;
    };
    std::vector<Sorted> sorted;
    std::vector<Instance> list;
};

ParticleFx::ParticleFx() : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    // The order of the names matches the indices given to the attribute pointers below: aCorner 0,
    // then aCentre 1 to aKind 4.
    r.program =
        gl::buildProgram(kVertex, kFragment, {"aCorner", "aCentre", "aColor", "aAxis", "aKind"});
    auto u = [&](const char* n) { return gl::GetUniformLocation(r.program, n); };
    r.uViewProj = u("uViewProj");
    r.uEye = u("uEye");
    r.uRight = u("uRight");
    r.uUp = u("uUp");
    r.uSprites = u("uSprites");

    // The sheet: one row of tiles, a single channel of coverage, mipmapped.
    const int w = kSpriteTile * kSpriteColumns, h = kSpriteTile;
    // Zeroed first, so a column without a sprite stays empty. The loop takes Splat as the highest
    // sprite value; it must stay below kSpriteColumns, or the writes would spill into the next
    // row.
    std::vector<uint8_t> pixels(size_t(w) * h, 0);
    for (int s = 0; s <= int(ParticleSprite::Splat); ++s)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < kSpriteTile; ++x)
                pixels[size_t(y) * w + size_t(s * kSpriteTile + x)] =
                    static_cast<uint8_t>(std::lround(
                        255 * std::clamp(spriteCoverage(ParticleSprite(s), x, y, kSpriteTile), 0.0f,
                                         1.0f)));
    gl::GenTextures(1, &r.sheet);
    gl::BindTexture(GL_TEXTURE_2D, r.sheet);
    // Rows are tightly packed single bytes, so no row padding may be assumed; 4 is GL's default
    // and is put back for other uploads.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);

    // Two triangles forming a square of side 1 about the origin, so an instance's size is the full
    // width of its sprite, not its half.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                               -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    gl::GenVertexArrays(1, &r.vao);
    gl::GenBuffers(1, &r.quad);
    gl::GenBuffers(1, &r.ibo);
    gl::BindVertexArray(r.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, r.quad);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    gl::BindBuffer(GL_ARRAY_BUFFER, r.ibo);
    // Each pointer call records the buffer bound at that moment, so the instance buffer must be
    // bound before this loop. The divisor of 1 moves these attributes on once per instance, while
    // aCorner advances with each vertex.
    for (int k = 0; k < 4; ++k) {
        gl::EnableVertexAttribArray(1 + k);
        gl::VertexAttribPointer(1 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<const void*>(size_t(k) * 16));
        gl::VertexAttribDivisor(1 + k, 1);
    }
    gl::BindVertexArray(0);
}

ParticleFx::~ParticleFx() {
    Impl& r = *impl_;
    gl::DeleteVertexArrays(1, &r.vao);
    gl::DeleteBuffers(1, &r.quad);
    gl::DeleteBuffers(1, &r.ibo);
    gl::DeleteTextures(1, &r.sheet);
    gl::DeleteProgram(r.program);
}

ParticleSim& ParticleFx::sim() { return impl_->sim; }

// Collects the visible particles, sorts them, uploads them and issues a single draw. With nothing
// to show it returns before touching GL state or the counters.
void ParticleFx::draw(const Mat4& viewProj, Vec3 eye, Quat rotation, uint32_t mask, int& drawCalls,
                      int& instances) {
    Impl& r = *impl_;
    const Vec3 forward = rotation * Vec3::forward();
    r.sorted.clear();
    for (const auto& [key, e] : r.sim.emitters()) {
        for (const Particle& p : e.particles) {
            const ParticleLayer& l = e.style.layers[p.layer];
            // A layer marked `world` is tested against bit 0 of the mask, whatever layer its
            // effect is on.
            const uint32_t bit = l.world ? 1u : e.layerBit;
            if (!(bit & mask)) continue;
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const Color c = lerp(l.startColor, l.endColor, t);
            Impl::Sorted s;
            Instance& in = s.in;
            const Vec3 at = l.flat ? p.flatAt : p.position;
            in.centre[0] = at.x, in.centre[1] = at.y, in.centre[2] = at.z;
            // Size follows age linearly, then the particle's own jitter: from 0.2 to 0.6 at half
            // its life with jitter 1.1 gives 0.44.
            in.centre[3] = (l.startSize + (l.endSize - l.startSize) * t) * p.jitter;
            in.color[0] = c.r, in.color[1] = c.g, in.color[2] = c.b, in.color[3] = c.a;
            // `stretch` acts as seconds of travel: 10 m/s with 0.05 makes a streak axis of 0.5 m.
            // A zero axis goes with the other kinds, which don't read it.
            const Vec3 axis = l.stretch > 0 ? p.velocity * l.stretch : Vec3{};
            in.axis[0] = axis.x, in.axis[1] = axis.y, in.axis[2] = axis.z, in.axis[3] = p.angle;
            in.kind[0] = float(int(l.sprite));
            // Flat wins when a layer is both flat and stretched.
            in.kind[1] = l.flat ? 2.0f : l.stretch > 0 ? 1.0f : 0.0f;
            in.kind[2] = l.blend == ParticleBlend::Additive ? 1.0f : 0.0f;
            in.kind[3] = 0;
            s.depth = dot(at - eye, forward);
            // The metre of slack keeps sprites whose centre is just behind the eye but whose quad
            // can still reach into view.
            if (s.depth < -1) continue;  // behind the camera
            r.sorted.push_back(s);
        }
    }
    if (r.sorted.empty()) return;
    // Covering particles blend correctly only from far to near, and glowing ones must sit in the
    // same order to be dimmed by smoke in front of them.
    std::sort(r.sorted.begin(), r.sorted.end(),
              [](const Impl::Sorted& a, const Impl::Sorted& b) { return a.depth > b.depth; });
    r.list.clear();
    // The depth is left behind here, since the buffer's stride is exactly one Instance.
    for (const auto& s : r.sorted) r.list.push_back(s.in);

    const Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up();
    gl::UseProgram(r.program);
    gl::UniformMatrix4fv(r.uViewProj, 1, GL_FALSE, viewProj.m);
    gl::Uniform3f(r.uEye, eye.x, eye.y, eye.z);
    gl::Uniform3f(r.uRight, right.x, right.y, right.z);
    gl::Uniform3f(r.uUp, up.x, up.y, up.z);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, r.sheet);
    gl::Uniform1i(r.uSprites, 0);
    gl::Enable(GL_DEPTH_TEST);
    // Sprites are tested against the scene but must not hide one another, as their transparent
    // parts would otherwise cut holes in those drawn later.
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A quad's winding can face either way, for instance a flat one seen from below. Culling stays
    // off and blending on after this method; a later pass that needs otherwise must set it.
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(r.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, r.ibo);
    // At least doubling keeps growth rare: from 100, a need for 130 gives 200 and a need for 500
    // gives 500.
    if (r.list.size() > r.capacity) r.capacity = std::max(r.list.size(), r.capacity * 2);
    // Passing null asks for new storage, so the upload need not wait for a previous draw still
    // reading the old contents.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.capacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(r.list.size() * sizeof(Instance)),
                      r.list.data());
    gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(r.list.size()));
    ++drawCalls;
    instances += int(r.list.size());
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_TRUE);
}

}  // namespace horde::frontend
