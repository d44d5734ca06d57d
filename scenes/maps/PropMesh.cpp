// The prop mesh pieces: each vertex carries its normal and a texture coordinate in metres.
#include "scenes/maps/PropMesh.h"

#include <algorithm>
#include <cmath>

namespace horde::maps {

// Builds prop geometry piece by piece into one triangle mesh. Each shape appends its points
// through vertex and joins the returned indices through tri, which settles the winding from an
// outward direction the shape supplies. Flat faces get their own vertices to keep hard edges,
// while round sides share theirs for smooth shading. hashUnit turns a number into a repeatable
// value from 0 to just below 1, which gives blob the same lumps for the same seed. take hands over
// the finished mesh and empties the builder.
float hashUnit(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

// The three arrays grow together, so one index serves position, normal and texture coordinate.
// Normals are normalised here, so callers may pass any non-zero length.
int PropMesh::vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n.normalized());
    mesh_.uvs.push_back(uv);
    return static_cast<int>(mesh_.vertices.size()) - 1;
}

// Only the sign against `out` counts, so it need not be a unit vector. For a (0,0,0), b (1,0,0), c
// (0,0,1) the cross product points down; with `out` up, b and c are swapped.
void PropMesh::tri(int a, int b, int c, Vec3 out) {
    const Vec3 pa = mesh_.vertices[a], pb = mesh_.vertices[b], pc = mesh_.vertices[c];
    if (dot(cross(pb - pa, pc - pa), out) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// `centre` is the middle of the box, and yaw is in degrees. Six faces of four vertices each make
// 24, since a shared corner could not hold three normals.
void PropMesh::box(Vec3 centre, Vec3 size, float yaw) {
    const Quat q = Quat::euler(0, yaw, 0);
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n{axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0};
            // The face's two in-plane axes and their half lengths.
            Vec3 u = axis == 0 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
            Vec3 v = axis == 1 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
            const float hu = dot(u, h), hv = dot(v, h);
            const Vec3 c = Vec3{n.x * h.x, n.y * h.y, n.z * h.z};
            int k[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                const Vec3 p = c + u * (su[i] * hu) + v * (sv[i] * hv);
                // The corner is laid out unturned, then rotated. Adding the half length starts the
                // texture at 0: an edge of 3 m runs from 0 to 3.
                k[i] = vertex(centre + q * p, q * n, {su[i] * hu + hu, sv[i] * hv + hv});
            }
            const Vec3 out = q * n;
            tri(k[0], k[1], k[2], out);
            tri(k[0], k[2], k[3], out);
        }
}

void PropMesh::cylinder(Vec3 base, float r0, float r1, float height, int sides, bool caps) {
    sides = std::max(3, sides);
    const int first = static_cast<int>(mesh_.vertices.size());
    // Tilts the side normals to suit the taper: radii 1 and 0.5 over a height of 1 give 0.5,
    // leaning upwards. The floor on the height avoids a division by zero.
    const float slope = (r0 - r1) / std::max(height, 1e-4f);
    const float around = 2 * kPi * std::max(r0, r1);
    // One column more than `sides`: the last repeats the first position but carries the full girth
    // as its texture coordinate, so the texture does not run backwards across the seam.
    for (int i = 0; i <= sides; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const Vec3 d{std::cos(a), 0, std::sin(a)};
        const Vec3 n = (d + Vec3{0, slope, 0}).normalized();
        const float u = around * static_cast<float>(i) / static_cast<float>(sides);
        vertex(base + d * r0, n, {u, 0});
        vertex(base + d * r1 + Vec3{0, height, 0}, n, {u, height});
    }
    for (int i = 0; i < sides; ++i) {
        const int a = first + 2 * i, b = a + 2;
        const float ang = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        const Vec3 out{std::cos(ang), 0, std::sin(ang)};
        tri(a, b, b + 1, out);
        // At a pointed top both upper vertices coincide, and this triangle would have no area.
        if (r1 > 0) tri(a, b + 1, a + 1, out);
    }
    if (!caps) return;
    for (int end = 0; end < 2; ++end) {
        const float r = end ? r1 : r0;
        if (r <= 0) continue;
        const Vec3 n = end ? Vec3::up() : Vec3::down();
        const Vec3 c = base + Vec3{0, end ? height : 0, 0};
        // Caps need vertices of their own, because their normals run along the axis and not
        // outwards.
        const int mid = vertex(c, n, {0, 0});
        int prev = -1;
        for (int i = 0; i <= sides; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const Vec3 d{std::cos(a) * r, 0, std::sin(a) * r};
            const int k = vertex(c + d, n, {d.x, d.z});
            if (prev >= 0) tri(mid, prev, k, n);
            prev = k;
        }
    }
}

void PropMesh::tube(Vec3 a, Vec3 b, float radius, int sides) {
    const Vec3 axis = b - a;
    const float len = axis.magnitude();
    if (len < 1e-4f) return;
    const Vec3 w = axis / len;
    // Any reference not parallel to the axis will do. Within about 26 degrees of vertical, up
    // comes too close to it, so right takes over.
    const Vec3 ref = std::fabs(w.y) < 0.9f ? Vec3::up() : Vec3::right();
    const Vec3 u = cross(ref, w).normalized(), v = cross(w, u);
    sides = std::max(3, sides);
    const int first = static_cast<int>(mesh_.vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const Vec3 d = u * std::cos(t) + v * std::sin(t);
        const float s = radius * t;
        vertex(a + d * radius, d, {s, 0});
        vertex(b + d * radius, d, {s, len});
    }
    for (int i = 0; i < sides; ++i) {
        const int p = first + 2 * i, q = p + 2;
        // The sum of two neighbouring normals points out through the middle of the facet. With at
        // least three sides they are never opposite, so it cannot cancel to zero.
        const Vec3 out = (mesh_.normals[p] + mesh_.normals[q]);
        tri(p, q, q + 1, out);
        tri(p, q + 1, p + 1, out);
    }
    for (int end = 0; end < 2; ++end) {
        const Vec3 c = end ? b : a;
        const Vec3 n = end ? w : -w;
        const int mid = vertex(c, n, {0, 0});
        int prev = -1;
        for (int i = 0; i <= sides; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const Vec3 d = (u * std::cos(t) + v * std::sin(t)) * radius;
            const int k = vertex(c + d, n, {dot(d, u), dot(d, v)});
            if (prev >= 0) tri(mid, prev, k, n);
            prev = k;
        }
    }
}

void PropMesh::blob(Vec3 centre, Vec3 r, float lumps, uint32_t seed, int slices, int stacks) {
    slices = std::max(4, slices);
    stacks = std::max(3, stacks);
    const int first = static_cast<int>(mesh_.vertices.size());
    auto push = [&](int i, int j) {
        const float th = kPi * static_cast<float>(j) / static_cast<float>(stacks);
        const float ph = 2 * kPi * static_cast<float>(i % slices) / static_cast<float>(slices);
        const Vec3 d{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
        // The seam column (i = slices) and the poles take the same lump as their twins, so the
        // surface stays closed.
        const uint32_t key = j == 0 || j == stacks ? uint32_t(j) : uint32_t(j * 131 + i % slices);
        // Scales the radius to between 1 - lumps and 1 + lumps: with lumps 0.2, a hash of 0.5
        // leaves it unchanged and 0 gives 0.8.
        const float k = 1 + lumps * (2 * hashUnit(seed * 977u + key) - 1);
        const Vec3 p{d.x * r.x * k, d.y * r.y * k, d.z * r.z * k};
        // The ellipsoid's normal; the lumps are gentle enough to keep it.
        const Vec3 n{d.x / std::max(r.x, 1e-3f), d.y / std::max(r.y, 1e-3f),
                     d.z / std::max(r.z, 1e-3f)};
        vertex(centre + p, n, {ph * std::max(r.x, r.z), th * r.y});
    };
    for (int j = 0; j <= stacks; ++j)
        for (int i = 0; i <= slices; ++i) push(i, j);
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const int a = first + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            // Twice the offset of the facet's middle from the centre; without subtracting the
            // centre, the winding would depend on where the blob stands.
            const Vec3 out = mesh_.vertices[a] + mesh_.vertices[c] - centre * 2;
            // In the first row a and b meet at the top pole, in the last c and d at the bottom
            // one, so each of those rows keeps one triangle per slice.
            if (j > 0) tri(a, b, c, out);
            if (j < stacks - 1) tri(a, c, d, out);
        }
}

void PropMesh::leaf(Vec3 root, Vec3 dir, float width, float droop) {
    const float len = dir.magnitude();
    if (len < 1e-4f) return;
    const Vec3 f = dir / len;
    // A leaf pointing straight up or down has no sideways direction from this product, so a fixed
    // one is used.
    const Vec3 side = cross(Vec3::up(), f).magnitude() > 1e-3f ? cross(Vec3::up(), f).normalized()
                                                               : Vec3::right();
    constexpr int kSegments = 3;
    int prevL = -1, prevR = -1;
    for (int s = 0; s <= kSegments; ++s) {
        const float t = static_cast<float>(s) / kSegments;
        // Widest a third of the way out, a point at the tip.
        const float w =
            width * 0.5f * (s == kSegments ? 0.05f : std::sin(kPi * (0.25f + 0.6f * t)));
        // The droop grows with the square of the distance: 0.3 lowers the points by 0, 0.033,
        // 0.133 and 0.3.
        const Vec3 c = root + f * (len * t) - Vec3{0, droop * t * t, 0};
        // The slope of that drooping centre line, so the normals follow the bend.
        const Vec3 along = (f * len - Vec3{0, 2 * droop * t, 0}).normalized();
        const Vec3 n = cross(along, side).y >= 0 ? cross(along, side) : cross(side, along);
        const int l = vertex(c - side * w, n, {-w, len * t});
        const int r = vertex(c + side * w, n, {w, len * t});
        if (prevL >= 0) {
            tri(prevL, prevR, r, n);
            tri(prevL, r, l, n);
        }
        prevL = l, prevR = r;
    }
}

void PropMesh::mound(Vec3 centre, Vec3 size, int cells) {
    // With a single cell just the four corners would be sampled, all at height 0, and the mound
    // would be flat.
    cells = std::max(2, cells);
    const int first = static_cast<int>(mesh_.vertices.size());
    auto height = [&](float u, float v) {
        // Clamping keeps the corners outside the inscribed ellipse level with the base; beyond 1
        // the cosine would rise again.
        const float d = std::min(1.0f, std::sqrt(u * u + v * v));
        return size.y * 0.5f * (1 + std::cos(kPi * d));
    };
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = 2 * static_cast<float>(i) / static_cast<float>(cells) - 1;
            const float v = 2 * static_cast<float>(j) / static_cast<float>(cells) - 1;
            const float e = 0.02f;
            // Slope in metres per metre: the samples lie 0.04 apart in u, which is 0.2 m on a
            // mound 10 m wide.
            const float dx = (height(u + e, v) - height(u - e, v)) / (2 * e * size.x * 0.5f);
            const float dz = (height(u, v + e) - height(u, v - e)) / (2 * e * size.z * 0.5f);
            const Vec3 p{centre.x + u * size.x * 0.5f, centre.y + height(u, v),
                         centre.z + v * size.z * 0.5f};
            vertex(p, Vec3{-dx, 1, -dz}, {p.x - centre.x, p.z - centre.z});
        }
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = first + j * row + i;
            tri(a, a + 1, a + row + 1, Vec3::up());
            tri(a, a + row + 1, a + row, Vec3::up());
        }
}

void PropMesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 out) {
    // Corners a, b and c set the plane and must not lie on one line; d should lie on it too, since
    // it gets the same normal. Corners go round the edge in order, as the split runs from a to c.
    Vec3 n = cross(b - a, c - a).normalized();
    if (dot(n, out) < 0) n = -n;
    // Texture coordinates on the face's plane, from corner a.
    const Vec3 u = (b - a).normalized(), v = cross(n, u);
    auto at = [&](Vec3 p) { return vertex(p, n, {dot(p - a, u), dot(p - a, v)}); };
    const int ia = at(a), ib = at(b), ic = at(c), id = at(d);
    tri(ia, ib, ic, n);
    tri(ia, ic, id, n);
}

void PropMesh::flat(float x0, float z0, float x1, float z1, float y) {
    const int a = vertex({x0, y, z0}, Vec3::up(), {0, 0});
    const int b = vertex({x1, y, z0}, Vec3::up(), {x1 - x0, 0});
    const int c = vertex({x1, y, z1}, Vec3::up(), {x1 - x0, z1 - z0});
    const int d = vertex({x0, y, z1}, Vec3::up(), {0, z1 - z0});
    // With x1 > x0 and z1 > z0 this order faces down, and tri turns it up.
    tri(a, b, c, Vec3::up());
    tri(a, c, d, Vec3::up());
}

std::shared_ptr<const TriangleMesh> PropMesh::take() {
    auto m = std::make_shared<const TriangleMesh>(std::move(mesh_));
    // A moved-from mesh has no guaranteed contents; the reset makes the next prop's indices start
    // at 0 again.
    mesh_ = {};
    return m;
}

}  // namespace horde::maps
