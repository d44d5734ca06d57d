// The side view: an orthographic projection onto the z-y plane, depth along x, a depth test
// per sample, flat shading per triangle, then four samples averaged into each pixel.
#include "platform/assets/ModelPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace horde {

namespace {

// Corners are already turned by the request but still in model units, since shading needs the true
// normal before projection flattens x away. The colour is linear.
struct Tri {
    Vec3 a, b, c;
    Color color;
};

// Clamps first because lighting can push a channel above 1: a white face pointing straight at the
// light reaches about 1.27.
float toSrgb(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

}  // namespace

std::vector<uint8_t> paintModelSide(const Model& m, const ModelPictureRequest& q) {
    const int w = std::max(1, q.width), h = std::max(1, q.height);
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    std::vector<Tri> tris;
    auto take = [&](const std::vector<ModelPrimitive>& prims) {
        for (const ModelPrimitive& p : prims) {
            // An index past the end takes the last material, and so does a negative one, which
            // turns huge as size_t. The list must hold at least one material, as at() throws on an
            // empty one.
            const ModelMaterial& mat =
                m.materials.at(std::min(size_t(p.material), m.materials.size() - 1));
            if (std::find(q.leaveOut.begin(), q.leaveOut.end(), mat.name) != q.leaveOut.end())
                continue;
            auto at = [&](uint32_t i) {
                return q.turn *
                       Vec3{p.positions[i * 3], p.positions[i * 3 + 1], p.positions[i * 3 + 2]};
            };
            for (size_t i = 0; i + 2 < p.indices.size(); i += 3)
                tris.push_back(
                    {at(p.indices[i]), at(p.indices[i + 1]), at(p.indices[i + 2]), mat.base});
        }
    };
    if (q.body) take(m.primitives);
    for (const std::string& name : q.parts)
        if (const ModelPart* part = m.part(name)) take(part->primitives);
    // The fit below needs at least one corner, or the bounds would keep their inverted start
    // values.
    if (tris.empty()) return out;

    // Fit the picture: z across, y up.
    float z0 = std::numeric_limits<float>::max(), z1 = -z0, y0 = z0, y1 = -z0;
    for (const Tri& t : tris)
        for (const Vec3& v : {t.a, t.b, t.c}) {
            z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
    constexpr int kSamples = 2;  // a side: four a pixel
    const int sw = w * kSamples, sh = h * kSamples;
    const float room = float(std::max(1, std::min(w, h) - 2 * q.margin));
    // With the default 256 by 96 and margin 6, the model gets 244 pixels across and 84 up. A model
    // 2 long and 0.5 high gives sx 122 and sy 168; the smaller wins, so both directions fit, and
    // doubling it for the samples gives a scale of 244.
    const float sx = float(std::max(1, w - 2 * q.margin)) / std::max(z1 - z0, 1e-4f);
    const float sy = room / std::max(y1 - y0, 1e-4f);
    const float scale = std::min(sx, sy) * kSamples;
    const float cx = sw * 0.5f - (z0 + z1) * 0.5f * scale;
    // The sign differs from cx because rows count downwards while model y counts up.
    const float cy = sh * 0.5f + (y0 + y1) * 0.5f * scale;
    auto screen = [&](Vec3 v) { return Vec3{cx + v.z * scale, cy - v.y * scale, v.x}; };

    // The lowest float marks a sample that no triangle has covered; the averaging pass tests for
    // exactly this value.
    std::vector<float> depth(size_t(sw) * sh, -std::numeric_limits<float>::max());
    std::vector<float> rgb(size_t(sw) * sh * 3, 0.0f);
    const Vec3 light = Vec3{0.55f, 0.75f, 0.35f}.normalized();
    for (const Tri& t : tris) {
        Vec3 n = cross(t.b - t.a, t.c - t.a);
        if (n.magnitude() < 1e-12f) continue;
        n = n.normalized();
        // Either winding: the face towards the viewer (+x) is the one seen.
        if (n.x < 0) n = -n;
        const float lit = 0.28f + 0.9f * std::max(0.0f, dot(n, light)) + 0.12f * n.y;
        const float r = t.color.r * lit, g = t.color.g * lit, b = t.color.b * lit;
        const Vec3 a = screen(t.a), bb = screen(t.b), c = screen(t.c);
        const float area = (bb.x - a.x) * (c.y - a.y) - (bb.y - a.y) * (c.x - a.x);
        // A triangle seen edge-on covers nothing, and its zero area would be a divisor below.
        if (std::fabs(area) < 1e-9f) continue;
        const int xa = std::max(0, int(std::floor(std::min({a.x, bb.x, c.x}))));
        const int xb = std::min(sw - 1, int(std::ceil(std::max({a.x, bb.x, c.x}))));
        const int ya = std::max(0, int(std::floor(std::min({a.y, bb.y, c.y}))));
        const int yb = std::min(sh - 1, int(std::ceil(std::max({a.y, bb.y, c.y}))));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Dividing by the signed area makes all three weights positive inside the triangle
                // for either winding, so no face is culled.
                const float w0 = ((bb.x - px) * (c.y - py) - (bb.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float d = a.z * w0 + bb.z * w1 + c.z * w2;
                const size_t i = size_t(y) * sw + x;
                // Larger x is nearer the viewer. On equal depth the triangle drawn first stays.
                if (d <= depth[i]) continue;
                depth[i] = d;
                rgb[i * 3] = r, rgb[i * 3 + 1] = g, rgb[i * 3 + 2] = b;
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Colour is averaged over covered samples only, so empty ones don't darken the
            // outline; alpha carries the coverage instead. Three covered samples of four give an
            // alpha of 191.
            float r = 0, g = 0, b = 0, cover = 0;
            for (int k = 0; k < kSamples * kSamples; ++k) {
                const size_t i =
                    size_t(y * kSamples + k / kSamples) * sw + size_t(x * kSamples + k % kSamples);
                if (depth[i] == -std::numeric_limits<float>::max()) continue;
                r += rgb[i * 3], g += rgb[i * 3 + 1], b += rgb[i * 3 + 2];
                cover += 1;
            }
            if (cover == 0) continue;
            uint8_t* o = &out[(size_t(y) * w + x) * 4];
            o[0] = uint8_t(std::lround(toSrgb(r / cover) * 255));
            o[1] = uint8_t(std::lround(toSrgb(g / cover) * 255));
            o[2] = uint8_t(std::lround(toSrgb(b / cover) * 255));
            o[3] = uint8_t(std::lround(cover / (kSamples * kSamples) * 255));
        }
    return out;
}

}  // namespace horde
