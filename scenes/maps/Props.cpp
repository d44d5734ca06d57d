// The prop models, made by code from the size their map data gives them.
#include "scenes/maps/Props.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "scenes/maps/PropMesh.h"

namespace horde::maps {

namespace {

using Parts = std::vector<PropPart>;

// Gathers a model's pieces by part name while a prop function runs; finish() then turns the
// gathered meshes into the list that make() returns.
struct Builder {
    Parts parts;
    // The mesh of the part named `name`, made on first use; parts keep the order of first use.
    // A deque: the references handed out stay good as parts are added.
    std::deque<std::pair<PropPart, PropMesh>> open;
    // Parts are found by name alone with a linear search, so the material counts only on the call
    // that first names a part. Asking again, as house() does for "Dome", adds to the same mesh.
    PropMesh& part(std::string_view name, std::string_view material) {
        for (auto& [p, m] : open)
            if (p.name == name) return m;
        open.push_back({{name, material, nullptr}, PropMesh{}});
        return open.back().second;
    }
    // Parts that got no triangles are dropped, so a prop function may open a part it might not
    // fill, as tower() does with its lit windows.
    Parts finish() {
        Parts out;
        for (auto& [p, m] : open)
            if (!m.empty()) out.push_back({p.name, p.material, m.take()});
        return out;
    }
};

// Gives the same value in [0, 1) for the same seed and index; the unsigned products wrap round,
// which is well defined. Callers keep draws apart by giving each quantity its own range of indices
// (10 + i, 30 + i and so on); reusing an index would tie two quantities together.
float rnd(uint32_t seed, uint32_t i) { return hashUnit(seed * 2654435761u + i * 40503u + 17u); }

// Windows along one face of a box: the face at `d` (unit axis) of half extents h, `rows` floors
// from the foot `y0` at `pitch` metres, one window every `spacing` metres along the face.
// `pick(i)` says which part a window goes to (true: the second). On the ground floor no window
// stands within `skipAround` metres of the face's middle (a door's place); below 0, none is left
// out.
template <class Pick>
void windowRow(PropMesh& a, PropMesh& b, Vec3 h, Vec3 d, float y0, float pitch, int rows,
               float spacing, Vec2 pane, Pick pick, float skipAround = -1) {
    // The horizontal axis that runs across the face, at right angles to d.
    const Vec3 along = std::fabs(d.x) > 0.5f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const float len = 2 * std::fabs(dot(along, h));
    const float depth = std::fabs(dot(d, h));
    // At least one window, even on a face shorter than the spacing. The step is then stretched to
    // fill the face evenly: 10 m at a spacing of 3 gives 3 windows 3.33 m apart, at -3.33, 0 and
    // 3.33.
    const int n = std::max(1, static_cast<int>(len / spacing));
    const float step = len / static_cast<float>(n);
    // Counts positions across all rows, and goes on counting past windows left out for the door,
    // so leaving one out does not shift what pick() decides for the rest.
    int k = 0;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < n; ++i, ++k) {
            const float s = -len / 2 + step * (static_cast<float>(i) + 0.5f);
            if (r == 0 && std::fabs(s) < skipAround) continue;
            // Here y0 is the height of the middle of the lowest panes. The pane is 8 cm thick and
            // centred 3 cm outside the wall, so it sinks 1 cm into it and stands 7 cm proud; its
            // face never shares the wall's plane.
            const Vec3 c =
                d * (depth + 0.03f) + along * s + Vec3{0, y0 + pitch * static_cast<float>(r), 0};
            // For faces looking along -x or -z the depth comes out negative, hence the fabs when
            // the box is made.
            const Vec3 size = along * pane.x + Vec3{0, pane.y, 0} + d * 0.08f;
            (pick(k) ? b : a).box(c, {std::fabs(size.x), size.y, std::fabs(size.z)});
        }
}

// Outward directions of the four upright faces, the front (-z) first. tower() seeds its lit
// windows from the index, so a new order would change which ones are lit.
const Vec3 kFaces[4] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};

// The origin is the middle of the wall box, so the ground is at -h.y and the wall tops at h.y. The
// mosque is the same house with a dome added.
void house(Builder& b, Vec3 s, uint32_t v, bool dome) {
    const Vec3 h = s * 0.5f;
    b.part("Walls", "adobe").box({0, 0, 0}, s);
    PropMesh& roof = b.part("Roof", "roof");
    // The slab lies on the wall tops, from h.y to h.y + 0.12, and overhangs the walls by 5 cm a
    // side.
    roof.box({0, h.y + 0.06f, 0}, {s.x + 0.1f, 0.12f, s.z + 0.1f});
    for (Vec3 f : kFaces) {
        const bool alongX = std::fabs(f.z) > 0.5f;
        // A parapet 0.3 m thick, set in by half of that so its outer side is flush with the slab's
        // edge. It spans h.y + 0.1 to h.y + 0.6, sunk 2 cm into the slab to leave no gap.
        const Vec3 c = Vec3{f.x * (h.x + 0.05f - 0.15f), h.y + 0.35f, f.z * (h.z + 0.05f - 0.15f)};
        roof.box(c, alongX ? Vec3{s.x + 0.1f, 0.5f, 0.3f} : Vec3{0.3f, 0.5f, s.z + 0.1f});
    }
    // The beams that carry the roof stick out of the front and back walls.
    PropMesh& trim = b.part("Trim", "wood");
    // Two at the least, because the spacing divides by beams - 1. A house 8 m wide gets 5 beams,
    // from x = -3.5 to 3.5 in steps of 1.75 m.
    const int beams = std::max(2, static_cast<int>(s.x / 1.4f));
    for (int i = 0; i < beams; ++i) {
        const float x = -h.x + 0.5f + (s.x - 1) * static_cast<float>(i) / float(beams - 1);
        for (float z : {-1.0f, 1.0f})
            trim.tube({x, h.y - 0.45f, z * (h.z - 0.1f)}, {x, h.y - 0.45f, z * (h.z + 0.4f)}, 0.09f,
                      6);
    }
    // The door in the front (-z), under a lintel.
    b.part("Door", "door").box({0, -h.y + 1.1f, -h.z - 0.03f}, {1.2f, 2.2f, 0.1f});
    // The door is 2.2 m high from the ground, and the lintel starts 1 cm above it. The posts below
    // have their inner sides at x = 0.6 and -0.6, flush with the door's edges.
    trim.box({0, -h.y + 2.32f, -h.z - 0.06f}, {1.7f, 0.22f, 0.16f});
    for (float x : {-0.68f, 0.68f}) trim.box({x, -h.y + 1.1f, -h.z - 0.05f}, {0.16f, 2.2f, 0.12f});
    // Windows on every face, upstairs too in a tall house, a sill under each.
    PropMesh& win = b.part("Windows", "window");
    // 5.2 m is two floors at the 2.6 m pitch used below.
    const int rows = s.y > 5.2f ? 2 : 1;
    for (Vec3 f : kFaces) {
        const bool front = f.z < -0.5f;
        // One part is passed as both targets, so pick() has no effect here. The front face leaves
        // the middle of the ground floor free for the door.
        windowRow(
            win, win, h, f, -h.y + 1.7f, 2.6f, rows, 3.0f, {0.8f, 1.0f}, [](int) { return false; },
            front ? 1.4f : -1.0f);
        // Spacing, pitch, rows and door gap must stay equal to those of the windows above, or the
        // sills no longer line up. A pane's bottom is at 1.7 - 0.5 = 1.2 m and the sill's top at
        // 1.15 + 0.05 = 1.2 m.
        windowRow(
            trim, trim, h, f, -h.y + 1.15f, 2.6f, rows, 3.0f, {1.1f, 0.1f},
            [](int) { return false; }, front ? 1.4f : -1.0f);
    }
    if (dome) {
        const float r = std::min(s.x, s.z) * 0.32f;
        // Centred just over the roof, so about half of the ellipsoid is hidden in the house. With
        // lumps at 0 the seed changes nothing, which is why propLook() can give all mosques one
        // look.
        b.part("Dome", "dome").blob({0, h.y + 0.1f, 0}, {r, r * 0.95f, r}, 0, v, 16, 10);
        b.part("Dome", "dome").cylinder({0, h.y + 0.1f + r * 0.9f, 0}, 0.12f, 0.0f, 1.2f, 6);
    }
}

// The origin is at the foot here, not the middle. The pieces stack without gaps as fractions of
// the height: for 20 m the shaft ends at 15.6, the two balcony rings at 16.2 and 16.8, the upper
// shaft at 18.8 and the cone at 20. Changing one fraction means moving the pieces above it.
void minaret(Builder& b, Vec3 s) {
    const float r = s.x * 0.5f, hgt = s.y;
    PropMesh& tower = b.part("Tower", "adobe");
    tower.cylinder({0, 0, 0}, r * 1.15f, r, hgt * 0.78f, 14);
    tower.cylinder({0, hgt * 0.84f, 0}, r * 0.8f, r * 0.75f, hgt * 0.1f, 12);
    PropMesh& balcony = b.part("Balcony", "wood");
    balcony.cylinder({0, hgt * 0.78f, 0}, r * 1.6f, r * 1.6f, hgt * 0.03f, 14);
    balcony.cylinder({0, hgt * 0.81f, 0}, r * 1.55f, r * 1.55f, hgt * 0.03f, 14);
    b.part("Top", "dome").cylinder({0, hgt * 0.94f, 0}, r * 0.95f, 0, hgt * 0.06f, 12);
}

void stall(Builder& b, Vec3 s) {
    const Vec3 h = s * 0.5f;
    PropMesh& wood = b.part("Frame", "wood");
    // The posts reach from the ground at -h.y to h.y + 0.2, the height of the awning's upper edge.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            wood.box({x * (h.x - 0.1f), 0.1f, z * (h.z - 0.1f)}, {0.12f, s.y + 0.2f, 0.12f});
    wood.box({h.x - 0.5f, -h.y + 0.45f, 0}, {0.9f, 0.9f, s.z - 0.3f});
    PropMesh& cloth = b.part("Awning", "cloth");
    // The awning falls half a metre from the back (-x) to the front (+x), where the counter
    // stands, and overhangs both.
    cloth.quad({-h.x - 0.2f, h.y + 0.2f, -h.z}, {h.x + 0.4f, h.y - 0.3f, -h.z},
               {h.x + 0.4f, h.y - 0.3f, h.z}, {-h.x - 0.2f, h.y + 0.2f, h.z}, Vec3::up());
    cloth.box({0, h.y + 0.18f, 0}, {0.05f, 0.05f, 0.05f});
}

void crate(Builder& b, Vec3 s) {
    const Vec3 h = s * 0.5f;
    // Body 2 cm inside the full size on each side, so that the frame stands out from it.
    b.part("Body", "crate").box({0, 0, 0}, s - Vec3{0.04f, 0.04f, 0.04f});
    PropMesh& f = b.part("Frame", "wood");
    const float t = std::min({s.x, s.y, s.z}) * 0.09f;
    // The two signs pick one of four parallel edges, and the three boxes take one edge along y, x
    // and z: 4 x 3 makes the cube's 12 edges. Set in by t / 2, the beams stay within the size.
    for (float a : {-1.0f, 1.0f})
        for (float c : {-1.0f, 1.0f}) {
            f.box({a * (h.x - t / 2), 0, c * (h.z - t / 2)}, {t, s.y, t});
            f.box({0, a * (h.y - t / 2), c * (h.z - t / 2)}, {s.x, t, t});
            f.box({a * (h.x - t / 2), c * (h.y - t / 2), 0}, {t, t, s.z});
        }
    // A middle plank across each broad face.
    for (float z : {-1.0f, 1.0f}) f.box({0, 0, z * (h.z + 0.005f)}, {s.x - 2 * t, t, 0.03f});
}

void barrel(Builder& b, Vec3 s) {
    const float r = s.x * 0.5f;
    b.part("Body", "barrel").cylinder({0, 0, 0}, r, r, s.y, 14);
    PropMesh& rims = b.part("Rims", "rust");
    // Foot of each rim as a fraction of the height. A rim is 0.04 high, so the last one ends at
    // 0.99, inside the barrel's height.
    for (float t : {0.02f, 0.33f, 0.66f, 0.95f})
        rims.cylinder({0, s.y * t, 0}, r * 1.04f, r * 1.04f, s.y * 0.04f, 14);
}

// A tyre centred on `at`, its axle across the car: along z when the car lies along x, otherwise
// along x.
void wheel(PropMesh& m, Vec3 at, float radius, float width, bool alongX) {
    const Vec3 axis = alongX ? Vec3{0, 0, width / 2} : Vec3{width / 2, 0, 0};
    m.tube(at - axis, at + axis, radius, 10);
}

// A car along its longer side; paint and wreck differ.
void car(Builder& b, Vec3 s, uint32_t v, bool wreck) {
    const bool alongX = s.x > s.z;
    const float len = alongX ? s.x : s.z, wid = alongX ? s.z : s.x;
    // From here the car is described as across, up and along, and these two map that to the prop's
    // axes, so one description serves both directions. sz must swap in the same way as at.
    auto at = [&](float across, float y, float along) {
        return alongX ? Vec3{along, y, across} : Vec3{across, y, along};
    };
    auto sz = [&](float across, float y, float along) {
        return alongX ? Vec3{along, y, across} : Vec3{across, y, along};
    };
    // Ground level, as the origin is at half height. The heights above it are fixed in metres, so
    // s.y only moves the car up or down against its origin and does not stretch it.
    const float y0 = -s.y / 2;
    static constexpr std::string_view kPaint[] = {"carRed", "carBlue", "carWhite", "carGreen"};
    // The number of paints must match the modulus for Prop::Car in propLook(), or some paints are
    // never used or repeat under different looks. The wreck ignores v.
    const std::string_view paint = wreck ? std::string_view("rust") : kPaint[v % 4];
    PropMesh& body = b.part("Body", paint);
    body.box(at(0, y0 + 0.62f, 0), sz(wid, 0.55f, len));
    body.box(at(0, y0 + 0.42f, 0), sz(wid - 0.1f, 0.2f, len - 0.1f));
    const float cabin = len * 0.48f;
    // The cabin's foot, 1.12 - 0.225 = 0.895 m, meets the top of the body, 0.62 + 0.275 m.
    body.box(at(0, y0 + 1.12f, -len * 0.04f), sz(wid - 0.25f, 0.45f, cabin));
    PropMesh& glass = b.part("Glass", "window");
    // Wider than the cabin by 2.5 cm a side but shorter along the car, so the glass shows on the
    // flanks and its ends stay hidden inside the cabin.
    glass.box(at(0, y0 + 1.12f, -len * 0.04f), sz(wid - 0.2f, 0.34f, cabin - 0.12f));
    PropMesh& tyres = b.part("Wheels", "tyre");
    const float wr = 0.34f;
    for (float f : {-1.0f, 1.0f})
        for (float side : {-1.0f, 1.0f}) {
            if (wreck && f > 0 && side > 0) continue;  // gone: the wreck sits on its hub
            wheel(tyres, at(side * (wid / 2 - 0.12f), y0 + wr, f * len * 0.32f), wr, 0.24f, alongX);
        }
    if (!wreck) {
        PropMesh& lights = b.part("Lights", "lamp");
        // Only at the +along end, which makes that the front.
        for (float side : {-1.0f, 1.0f})
            lights.box(at(side * (wid / 2 - 0.3f), y0 + 0.68f, len / 2 + 0.01f),
                       sz(0.35f, 0.14f, 0.04f));
    }
}

void gate(Builder& b, Vec3 s) {
    const Vec3 h = s * 0.5f;
    const bool alongZ = s.z > s.x;
    const float len = alongZ ? s.z : s.x, thick = alongZ ? s.x : s.z;
    auto at = [&](float along, float y, float across) {
        return alongZ ? Vec3{across, y, along} : Vec3{along, y, across};
    };
    auto sz = [&](float along, float y, float across) {
        return alongZ ? Vec3{across, y, along} : Vec3{along, y, across};
    };
    PropMesh& leaves = b.part("Leaves", "gate");
    PropMesh& frame = b.part("Frame", "metal");
    // Leaves a 10 cm gap in the middle and tucks the outer edge behind the post. For a 6 m gate a
    // leaf is 2.75 m and spans 0.05 to 2.8, while the post starts at 2.775.
    const float leaf = len / 2 - 0.25f;
    for (float side : {-1.0f, 1.0f}) {
        const float c = side * (leaf / 2 + 0.05f);
        leaves.box(at(c, -0.1f, 0), sz(leaf, s.y - 0.4f, thick * 0.35f));
        // Ribs across the leaf and a frame round it.
        for (int i = 0; i < 5; ++i) {
            // Five ribs evenly from 0.4 m above the ground to 0.5 m below the top.
            const float y = -h.y + 0.4f + (s.y - 0.9f) * static_cast<float>(i) / 4;
            frame.box(at(c, y, 0), sz(leaf, 0.1f, thick * 0.5f));
        }
        for (float e : {-1.0f, 1.0f})
            frame.box(at(c + e * leaf / 2, -0.1f, 0), sz(0.1f, s.y - 0.4f, thick * 0.5f));
    }
    for (float e : {-1.0f, 1.0f})
        frame.box(at(e * (len / 2 - 0.1f), 0, 0), sz(0.25f, s.y, thick * 0.9f));
    frame.box(at(0, h.y - 0.1f, 0), sz(len, 0.2f, thick * 0.6f));
}

void palm(Builder& b, Vec3 s, uint32_t v) {
    PropMesh& trunk = b.part("Trunk", "trunk");
    const int segs = 7;
    // How far the tip stands from the foot sideways, 0.5 to 1.1 m, and in which direction.
    const float lean = 0.5f + 0.6f * rnd(v, 1), dir = 2 * kPi * rnd(v, 2);
    Vec3 prev{0, 0, 0};
    for (int i = 0; i < segs; ++i) {
        const float t = static_cast<float>(i + 1) / segs;
        // The sideways shift grows with t squared, so the trunk starts upright and bends more
        // towards the top.
        const Vec3 next{std::cos(dir) * lean * t * t, s.y * t, std::sin(dir) * lean * t * t};
        const float r = s.x * 0.5f * (1.05f - 0.35f * t);
        // Pieces are upright, so only the height of the step is used and the sideways shift shows
        // as a small ledge. The foot being 8% wider than the top of the same piece gives the
        // ringed look of a palm trunk.
        trunk.cylinder(prev, r * 1.08f, r, (next - prev).y, 8, false);
        prev = next;
        // Each ring sits a little across from the last: the curve of the trunk.
        prev.y = next.y;
    }
    // Equal to the last `next` of the loop (t = 1); the crown must follow if the curve is changed.
    const Vec3 top{std::cos(dir) * lean, s.y, std::sin(dir) * lean};
    trunk.blob(top, {0.35f, 0.3f, 0.35f}, 0.1f, v);
    PropMesh& fronds = b.part("Fronds", "palm");
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        // Even shares of the circle plus a shift of under 0.4 of a share, so fronds vary but never
        // change places or bunch up.
        const float a = 2 * kPi * (static_cast<float>(i) + rnd(v, 10 + i) * 0.4f) / n;
        const float len = 2.6f + 0.8f * rnd(v, 30 + i);
        // The tip rises 0.6 to 1.1 m by direction and then droops 1.6 m, so it ends 0.5 to 1 m
        // below the crown.
        const Vec3 d{std::cos(a) * len, 0.6f + 0.5f * rnd(v, 50 + i), std::sin(a) * len};
        fronds.leaf(top, d, 0.9f, 1.6f);
    }
}

void jungleTree(Builder& b, Vec3 s, uint32_t v) {
    PropMesh& bark = b.part("Trunk", "bark");
    const float r = s.x * 0.5f, hgt = s.y;
    bark.cylinder({0, 0, 0}, r * 1.5f, r * 1.05f, 1.0f, 10, false);
    // Starts at the 1 m flare's top with the same radius, 1.05 r, so the two join. The height must
    // be above 1.25 m for this piece to have a positive length.
    bark.cylinder({0, 1.0f, 0}, r * 1.05f, r * 0.6f, hgt * 0.8f - 1.0f, 10, false);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i) + rnd(v, i);
        // Roots run from inside the trunk to 0.1 m below the ground, which hides both their ends.
        bark.tube({0, 0.7f, 0}, {std::cos(a) * r * 2.6f, -0.1f, std::sin(a) * r * 2.6f}, r * 0.3f,
                  6);
    }
    PropMesh& canopy = b.part("Canopy", "canopy");
    // The canopy scales with the height only from about 7.3 m up; lower trees keep a radius of 1.6
    // m.
    const float cr = std::max(1.6f, hgt * 0.22f);
    canopy.blob({0, hgt * 0.85f, 0}, {cr * 1.2f, cr * 0.7f, cr * 1.2f}, 0.15f, v, 12, 8);
    const int clumps = 5;
    for (int i = 0; i < clumps; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + rnd(v, 20 + i) * 0.5f) / clumps;
        const float d = cr * (0.9f + 0.4f * rnd(v, 40 + i));
        const Vec3 c{std::cos(a) * d, hgt * (0.68f + 0.14f * rnd(v, 60 + i)), std::sin(a) * d};
        // A branch ends at the middle of its clump, where the leaves hide the open end.
        bark.tube({0, hgt * 0.55f, 0}, c, r * 0.35f, 5);
        const float k = cr * (0.55f + 0.2f * rnd(v, 80 + i));
        // The seed steps by clump, so that the clumps of one tree do not share the same lumps.
        canopy.blob(c, {k, k * 0.65f, k}, 0.18f, v + uint32_t(i) * 7u, 9, 6);
    }
}

void bush(Builder& b, Vec3 s, uint32_t v) {
    PropMesh& m = b.part("Leaves", "bush");
    for (int i = 0; i < 3; ++i) {
        // Three overlapping blobs. Before lumps they reach from -0.15 to 0.95 of the height, so
        // the undersides are buried in the ground.
        const Vec3 c{(rnd(v, i) - 0.5f) * s.x * 0.4f, s.y * 0.4f,
                     (rnd(v, 10 + i) - 0.5f) * s.z * 0.4f};
        m.blob(c, {s.x * 0.35f, s.y * 0.55f, s.z * 0.35f}, 0.2f, v + uint32_t(i), 8, 6);
    }
}

void fern(Builder& b, Vec3 s, uint32_t v) {
    PropMesh& m = b.part("Fronds", "fern");
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + rnd(v, i) * 0.5f) / n;
        const float len = s.x * 0.5f * (0.8f + 0.3f * rnd(v, 20 + i));
        // The frond rises by s.y and droops by 1.1 s.y, bringing its tip back to about the ground:
        // for s.y = 0.5 it ends at 0.05 + 0.5 - 0.55 = 0.
        m.leaf({0, 0.05f, 0}, {std::cos(a) * len, s.y, std::sin(a) * len}, 0.35f, s.y * 1.1f);
    }
}

void rock(Builder& b, Vec3 s, uint32_t v) {
    PropMesh& m = b.part("Rock", "rock");
    m.blob({0, -s.y * 0.05f, 0}, s * 0.5f, 0.14f, v, 11, 7);
    // A small stone at the foot. propLook() leaves v at 0 to 2, so v + 3 never repeats the lumps
    // of a main rock.
    m.blob({s.x * 0.3f, -s.y * 0.3f, s.z * 0.15f}, s * 0.15f, 0.2f, v + 3, 7, 5);
}

void hut(Builder& b, Vec3 s) {
    const Vec3 h = s * 0.5f;
    // Walls take 55% of the height and the roof the rest. For s.y = 4 they run from -2 to 0.2, so
    // the wall box is 2.2 high and centred at -0.9.
    const float wallTop = -h.y + s.y * 0.55f;
    PropMesh& walls = b.part("Walls", "wood");
    walls.box({0, (-h.y + wallTop) / 2, 0}, {s.x - 0.4f, wallTop + h.y, s.z - 0.4f});
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            walls.box({x * (h.x - 0.3f), (-h.y + wallTop) / 2, z * (h.z - 0.3f)},
                      {0.3f, wallTop + h.y, 0.3f});
    b.part("Door", "door").box({0, -h.y + 1.0f, -h.z + 0.18f}, {1.1f, 2.0f, 0.1f});
    // A hipped roof of thatch, overhanging the walls.
    PropMesh& roof = b.part("Roof", "thatch");
    const float o = 0.4f;
    const Vec3 a{-h.x - o, wallTop, -h.z - o}, c{h.x + o, wallTop, h.z + o};
    const Vec3 b0{c.x, wallTop, a.z}, d{a.x, wallTop, c.z};
    // Half the ridge's length, chosen so that all four slopes are equally steep. A 6 x 4 hut has a
    // ridge from x = -1 to 1, and with the overhang both the ends and the sides run in 2.4 m. When
    // z is as long as x or longer it is 0 and the roof comes to a point.
    const float ridge = std::max(0.0f, (s.x - s.z) / 2);
    const Vec3 r0{-ridge, h.y, 0}, r1{ridge, h.y, 0};
    roof.quad(a, b0, r1, r0, {0, 1, -1});
    roof.quad(c, d, r0, r1, {0, 1, 1});
    // The two ends are triangles passed as quads: the fourth corner lies 1 mm from the third,
    // which keeps the four corners distinct.
    roof.quad(b0, c, r1, r1 + Vec3{0, 0, 0.001f}, {1, 1, 0});
    roof.quad(d, a, r0, r0 + Vec3{0, 0, 0.001f}, {-1, 1, 0});
}

void ripples(Builder& b, Vec3 s, uint32_t v) {
    // Foam streaks over a strip `s.x` long and `s.z` wide, repeating every 6 m along x so that
    // sliding the strip by up to 6 m and back shows the same water.
    PropMesh& m = b.part("Foam", "foam");
    constexpr float kPeriod = 6;
    const int per = 5;
    // Runs one period past the strip's end at +x, so the strip stays covered while the mesh slides
    // up to 6 m towards -x.
    for (float x0 = -s.x / 2; x0 < s.x / 2 + kPeriod; x0 += kPeriod)
        for (int i = 0; i < per; ++i) {
            // The draws depend on i but not on x0, which is what makes the periods identical.
            // Mixing x0 into them would make the water jump when the slide restarts.
            const float x = x0 + kPeriod * rnd(v, i);
            const float z = (rnd(v, 20 + i) - 0.5f) * s.z * 0.8f;
            const float len = 0.8f + 1.6f * rnd(v, 40 + i), w = 0.06f + 0.1f * rnd(v, 60 + i);
            if (x + len > s.x / 2 + kPeriod) continue;
            m.flat(x, z - w, x + len, z + w, 0);
        }
}

void tower(Builder& b, Vec3 s, uint32_t v) {
    const Vec3 h = s * 0.5f;
    b.part("Body", "building").box({0, 0, 0}, s);
    PropMesh& bands = b.part("Bands", "concrete");
    const float pitch = 3.2f;
    // A 20 m tower has 19 / 3.2 = 5 floors; the metre taken off keeps the last band clear of the
    // roof.
    const int floors = std::max(1, static_cast<int>((s.y - 1.0f) / pitch));
    for (int f = 1; f <= floors; ++f) {
        const float y = -h.y + pitch * static_cast<float>(f) - 0.15f;
        // Only reached when the minimum of one floor is forced on a building lower than 3.35 m.
        if (y > h.y - 0.3f) break;
        bands.box({0, y, 0}, {s.x + 0.12f, 0.22f, s.z + 0.12f});
    }
    PropMesh& dark = b.part("Windows", "window");
    PropMesh& lit = b.part("LitWindows", "windowLit");
    for (int fi = 0; fi < 4; ++fi) {
        const Vec3 f = kFaces[fi];
        // Upper floors only, starting one pitch up. With a single floor there are no rows and the
        // lit part stays empty. About 3 in 10 windows are lit, and the face's index in the seed
        // gives the four sides different patterns.
        windowRow(dark, lit, h, f, -h.y + pitch + 1.5f, pitch, floors - 1, 3.0f, {1.5f, 1.6f},
                  [&](int k) { return rnd(v + uint32_t(fi) * 101u, uint32_t(k)) < 0.3f; });
        // The ground floor's shop windows under a band.
        windowRow(dark, dark, h, f, -h.y + 1.3f, pitch, 1, 5.0f, {4.0f, 2.0f},
                  [](int) { return false; });
    }
    PropMesh& roof = b.part("Roof", "roof");
    for (Vec3 f : kFaces) {
        const bool alongX = std::fabs(f.z) > 0.5f;
        roof.box({f.x * (h.x - 0.15f), h.y + 0.4f, f.z * (h.z - 0.15f)},
                 alongX ? Vec3{s.x, 0.8f, 0.3f} : Vec3{0.3f, 0.8f, s.z});
    }
    // Roof huts and a tank of fixed size, placed by fractions of the half extents; their centres
    // are at half their height so they stand on the roof at h.y.
    roof.box({-h.x * 0.3f, h.y + 0.9f, h.z * 0.2f}, {3, 1.8f, 2.5f});
    roof.box({h.x * 0.4f, h.y + 0.6f, -h.z * 0.3f}, {2, 1.2f, 2});
    roof.cylinder({h.x * 0.3f, h.y, h.z * 0.45f}, 0.9f, 0.9f, 2.6f, 10);
}

void lamp(Builder& b, Vec3 s) {
    PropMesh& pole = b.part("Pole", "metal");
    const float r = s.x * 0.5f;
    pole.cylinder({0, 0, 0}, r * 1.4f, r * 1.4f, 0.6f, 8);
    pole.cylinder({0, 0, 0}, r, r * 0.7f, s.y, 8);
    // The arm reaches out over the road along local +x.
    pole.tube({0, s.y - 0.2f, 0}, {1.4f, s.y, 0}, r * 0.5f, 6);
    // The head is 0.12 m thick and hangs around the end of the arm, from x = 0.95 to 1.65, with
    // its top 2 cm below s.y.
    b.part("Light", "lamp").box({1.3f, s.y - 0.08f, 0}, {0.7f, 0.12f, 0.32f});
}

void rubble(Builder& b, Vec3 s, uint32_t v) {
    b.part("Heap", "rubble").mound({0, 0, 0}, s, 8);
    PropMesh& bits = b.part("Bits", "concrete");
    for (int i = 0; i < 6; ++i) {
        // Chunks lie between the ground and 0.3 of the heap's height, so those near the middle can
        // be partly or wholly buried in the mound.
        const Vec3 c{(rnd(v, i) - 0.5f) * s.x * 0.8f, s.y * 0.3f * rnd(v, 50 + i),
                     (rnd(v, 10 + i) - 0.5f) * s.z * 0.8f};
        const float k = 0.3f + 0.5f * rnd(v, 20 + i);
        bits.box(c, {k, k * 0.4f, k * 0.7f}, 360 * rnd(v, 30 + i));
    }
}

void sidewalk(Builder& b, Vec3 s) {
    b.part("Slab", "concrete").box({0, s.y / 2, 0}, s);
    // The kerb also rises 2 cm above the slab, while its foot stays level with the slab's at y =
    // 0.
    PropMesh& kerb = b.part("Kerb", "kerb");
    const bool alongZ = s.z > s.x;
    // The kerbs stand 1 cm proud of the slab's sides and ends: faces in one plane would fight in
    // depth, the winner changing with the order the meshes are drawn in.
    for (float e : {-1.0f, 1.0f})
        kerb.box(
            alongZ ? Vec3{e * (s.x / 2 - 0.09f), s.y / 2 + 0.01f, 0}
                   : Vec3{0, s.y / 2 + 0.01f, e * (s.z / 2 - 0.09f)},
            alongZ ? Vec3{0.2f, s.y + 0.02f, s.z + 0.02f} : Vec3{s.x + 0.02f, s.y + 0.02f, 0.2f});
}

void stripes(Builder& b, Vec3 s) {
    PropMesh& m = b.part("Paint", "stripe");
    const bool alongZ = s.z > s.x;
    const float len = alongZ ? s.z : s.x, w = (alongZ ? s.x : s.z) / 2;
    // 3 m of paint, then 3 m of gap, whole stripes only: a 20 m line gets stripes from -10, -4 and
    // 2, as one from 8 would end past 10. They lie 1.5 cm up so as not to share a plane with
    // ground at y = 0.
    for (float t = -len / 2; t + 3 <= len / 2; t += 6)
        if (alongZ)
            m.flat(-w, t, w, t + 3, 0.015f);
        else
            m.flat(t, -w, t + 3, w, 0.015f);
}

// Builds one model from scratch. v comes in already reduced by propLook(), so a builder that
// starts using v must also have its prop moved out of the group there that returns 0. A prop with
// no case gives an empty list.
Parts make(Prop p, Vec3 s, uint32_t v) {
    Builder b;
    switch (p) {
        case Prop::None:
            break;
        case Prop::House:
            house(b, s, v, false);
            break;
        case Prop::Mosque:
            house(b, s, v, true);
            break;
        case Prop::Minaret:
            minaret(b, s);
            break;
        case Prop::Stall:
            stall(b, s);
            break;
        case Prop::Crate:
            crate(b, s);
            break;
        case Prop::Barrel:
            barrel(b, s);
            break;
        case Prop::CarWreck:
            car(b, s, v, true);
            break;
        case Prop::Gate:
            gate(b, s);
            break;
        case Prop::Palm:
            palm(b, s, v);
            break;
        case Prop::Dune:
            b.part("Dune", "dune").mound({0, 0, 0}, s, 12);
            break;
        case Prop::JungleTree:
            jungleTree(b, s, v);
            break;
        case Prop::Bush:
            bush(b, s, v);
            break;
        case Prop::Fern:
            fern(b, s, v);
            break;
        case Prop::Rock:
            rock(b, s, v);
            break;
        case Prop::Hut:
            hut(b, s);
            break;
        case Prop::Ripples:
            ripples(b, s, v);
            break;
        case Prop::Bank:
            b.part("Bank", "mud").mound({0, 0, 0}, s, 14);
            break;
        case Prop::Tower:
            tower(b, s, v);
            break;
        case Prop::Car:
            car(b, s, v, false);
            break;
        case Prop::Lamp:
            lamp(b, s);
            break;
        case Prop::Rubble:
            rubble(b, s, v);
            break;
        case Prop::Sidewalk:
            sidewalk(b, s);
            break;
        case Prop::Stripes:
            stripes(b, s);
            break;
    }
    return b.finish();
}

}  // namespace

// A 32-bit FNV-1a hash of the name, so a prop keeps its look from run to run and across platforms.
// The cast to uint8_t matters where char is signed: bytes above 127 would otherwise be
// sign-extended and hash differently.
uint32_t propVariant(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Reducing a value twice gives the same result as once, so callers may pass either a raw variant
// or a look.
uint32_t propLook(Prop prop, uint32_t variant) {
    // Props whose look does not depend on the variant share one model for all their copies.
    switch (prop) {
        case Prop::House:
        case Prop::Mosque:
        case Prop::Minaret:
        case Prop::Stall:
        case Prop::Crate:
        case Prop::Barrel:
        case Prop::CarWreck:
        case Prop::Gate:
        case Prop::Hut:
        case Prop::Lamp:
        case Prop::Sidewalk:
        case Prop::Stripes:
        case Prop::Dune:
        case Prop::Bank:
        case Prop::None:
            return 0;
        case Prop::Car:
            // One look for each paint in car().
            return variant % 4;
        default:
            // Ripples and towers end up here too.
            return variant % 3;  // three looks of each tree, bush, rock and heap
    }
}

namespace {
// Rounds rather than truncates, so 2.9999 and 3.0 both become 3000 and share one model.
int millimetres(float f) { return static_cast<int>(std::lround(f * 1000)); }
}  // namespace

// Makes a model on first request and returns the stored one afterwards. The reference stays good
// after the lock is released, because map entries do not move when others are added, and nothing
// here erases or changes them.
const std::vector<PropPart>& propParts(Prop prop, Vec3 size, uint32_t variant) {
    // Must come before the key is made, or copies that look the same would each get a model of
    // their own.
    variant = propLook(prop, variant);
    using Key = std::tuple<int, int, int, int, uint32_t>;
    const Key key{static_cast<int>(prop), millimetres(size.x), millimetres(size.y),
                  millimetres(size.z), variant};
    static std::mutex lock;
    static std::map<Key, Parts> made;
    // Held while the model is built too, so two threads never build the same one; other callers
    // wait meanwhile, even for models already made.
    std::lock_guard<std::mutex> g(lock);
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, make(prop, size, variant)).first;
    return it->second;
}

// The names must stand in the order of the Prop enumerators, since the value is the index. Values
// past the end give "None".
std::string_view propName(Prop prop) {
    static constexpr std::string_view kNames[] = {
        "None",    "House", "Mosque", "Minaret",    "Stall", "Crate",  "Barrel",   "CarWreck",
        "Gate",    "Palm",  "Dune",   "JungleTree", "Bush",  "Fern",   "Rock",     "Hut",
        "Ripples", "Bank",  "Tower",  "Car",        "Lamp",  "Rubble", "Sidewalk", "Stripes"};
    const auto i = static_cast<size_t>(prop);
    return i < std::size(kNames) ? kNames[i] : "None";
}

// Uses the same rounding and look as the key in propParts(), so copies that share a model share
// its name: a 1 m crate is "Crate_1000x1000x1000_0" whatever its variant.
std::string propMeshName(Prop prop, Vec3 size, uint32_t variant) {
    return std::string(propName(prop)) + "_" + std::to_string(millimetres(size.x)) + "x" +
           std::to_string(millimetres(size.y)) + "x" + std::to_string(millimetres(size.z)) + "_" +
           std::to_string(propLook(prop, variant));
}

// Lower-cases the map's name, so "Desert" gives "props_desert". The cast to unsigned char is
// needed because tolower is undefined for negative values.
std::string propAsset(std::string_view map) {
    std::string name = "props_";
    for (char c : map) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace horde::maps
