// Building triangle meshes for the map props from simple pieces (boxes, tapered cylinders,
// lumpy blobs, leaf cards, height fields), with a normal and a texture coordinate a vertex.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace horde::maps {

// Appends pieces to one mesh. Every triangle is wound so that cross(b - a, c - a) points out of
// the piece, as the other map meshes are. Texture coordinates are in metres: boxes and flat
// pieces project on their face's plane, round pieces unroll round their axis. All positions are
// in the prop's own frame.
class PropMesh {
public:
    // A box of full size `size` centred on `centre`, turned `yaw` degrees about the vertical.
    void box(Vec3 centre, Vec3 size, float yaw = 0);
    // An upright round piece from `base` up `height` metres, radius r0 at the foot and r1 at the
    // top (r1 = 0: a cone), `sides` faces round, smooth shaded; caps where the radius is above 0.
    void cylinder(Vec3 base, float r0, float r1, float height, int sides, bool caps = true);
    // A round piece along an arbitrary axis from `a` to `b` (a tyre, a log, a pole's arm).
    void tube(Vec3 a, Vec3 b, float radius, int sides);
    // A lumpy ellipsoid: radii `r` about `centre`, each vertex pushed in or out by up to
    // `lumps` of its radius from `seed` (deterministic), smooth shaded.
    void blob(Vec3 centre, Vec3 r, float lumps, uint32_t seed, int slices = 10, int stacks = 7);
    // A flat card from `root` along `dir` (length is its magnitude), `width` across, bent down by
    // `droop` metres at its tip: a palm frond, a fern leaf. Two triangles a segment, 3 segments.
    void leaf(Vec3 root, Vec3 dir, float width, float droop);
    // A smooth mound of full size `size` (x, height, z) standing on `centre`, its height falling
    // off as a cosine to nothing at its rim: a dune, a river bank, a heap of rubble.
    void mound(Vec3 centre, Vec3 size, int cells = 10);
    // A flat four-sided face a, b, c, d (in order round its rim), facing `out`: a roof's slope.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 out);
    // A flat quad at height y over [x0, x1] x [z0, z1], facing up.
    void flat(float x0, float z0, float x1, float z1, float y);

    bool empty() const { return mesh_.indices.empty(); }
    int triangles() const { return static_cast<int>(mesh_.indices.size() / 3); }
    std::shared_ptr<const TriangleMesh> take();

private:
    int vertex(Vec3 p, Vec3 n, Vec2 uv);
    // Adds triangle a, b, c wound to face `out` (a direction away from the piece).
    void tri(int a, int b, int c, Vec3 out);
    TriangleMesh mesh_;
};

// A deterministic hash of an integer to [0, 1).
float hashUnit(uint32_t x);

}  // namespace horde::maps
