// The guns in hand: boxes and tubes on a 12-joint skeleton (the gun, its slide or bolt, the
// magazine, the rocket, the sockets, the hands and the elbows), rigidly skinned but for the
// forearms, which stretch from the elbow to the hand, with one clip for each weapon state.
#include "tools/assetgen/Guns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"
#include "scenes/weapons/GunTuning.h"
#include "tools/assetgen/Glb.h"

namespace horde::assetgen {

namespace {

enum Joint {
    Root,    // the whole held gun: aim, sway of the clips, reload tilts
    Gun,     // the gun at its grip: recoil
    Slide,   // the pistol's slide, a rifle's bolt handle, the shotgun's pump
    Mag,     // the magazine
    Rocket,  // the launcher's rocket
    SightSocket,
    MuzzleSocket,
    EjectSocket,
    HandR,
    HandL,
    ElbowR,
    ElbowL,
    kJoints
};
const char* const kJointNames[kJoints] = {"Root",   "Gun",         "Slide",        "Magazine",
                                          "Rocket", "SightSocket", "MuzzleSocket", "EjectSocket",
                                          "HandR",  "HandL",       "ElbowR",       "ElbowL"};
const int kParent[kJoints] = {-1, Root, Gun, Gun, Gun, Gun, Gun, Gun, Gun, Gun, Root, Root};

// Materials: dark metal, bright steel, the gun's furniture, an accent, gloves, sleeves, glass,
// the red dot's emitter, the rocket's body, its warhead.
enum Mat {
    Metal,
    Steel,
    Furniture,
    Accent,
    Glove,
    Sleeve,
    Glass,
    Emitter,
    RocketBody,
    Warhead,
    kMats
};
const char* const kMatNames[kMats] = {"metal",  "steel", "furniture", "accent",      "gloves",
                                      "sleeve", "glass", "emitter",   "rocket_body", "warhead"};

struct Rgb {
    float r, g, b;
};

// A mesh of one material, in the game's frame before the file's mirror.
struct Mesh {
    std::vector<float> pos, nrm, wts;
    std::vector<uint8_t> jnt;
    std::vector<uint16_t> idx;
};

// The meshes of one piece (the body, or one attachment), one a material.
struct Piece {
    std::array<Mesh, kMats> byMat;

    void vertex(int mat, Vec3 p, Vec3 n, int j0, int j1 = -1, float w1 = 0) {
        Mesh& m = byMat[size_t(mat)];
        m.pos.insert(m.pos.end(), {p.x, p.y, p.z});
        n = n.normalized();
        m.nrm.insert(m.nrm.end(), {n.x, n.y, n.z});
        // Weights quantised to 1/256 so that they sum to exactly 1.
        w1 = j1 < 0 ? 0.0f : std::round(std::clamp(w1, 0.0f, 1.0f) * 256) / 256;
        if (w1 >= 1) j0 = j1, w1 = 0;
        m.jnt.insert(m.jnt.end(), {uint8_t(j0), uint8_t(w1 > 0 ? j1 : 0), 0, 0});
        m.wts.insert(m.wts.end(), {1 - w1, w1, 0, 0});
    }
    uint16_t next(int mat) const { return uint16_t(byMat[size_t(mat)].pos.size() / 3); }
    // A triangle facing along `n` (outward): wound counter-clockwise about it.
    void tri(int mat, uint16_t a, uint16_t b, uint16_t c, Vec3 n) {
        Mesh& m = byMat[size_t(mat)];
        auto at = [&](uint16_t i) {
            return Vec3{m.pos[i * 3], m.pos[i * 3 + 1], m.pos[i * 3 + 2]};
        };
        if (dot(cross(at(b) - at(a), at(c) - at(a)), n) < 0) std::swap(b, c);
        m.idx.insert(m.idx.end(), {a, b, c});
    }

    // A box: centre, half extents, turned by `r`, on one joint.
    void box(int mat, Vec3 c, Vec3 h, int joint, Quat r = Quat::identity()) {
        for (int axis = 0; axis < 3; ++axis)
            for (float s : {-1.0f, 1.0f}) {
                Vec3 n{axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0};
                Vec3 u{axis == 1 ? 1.0f : 0, axis == 2 ? 1.0f : 0, axis == 0 ? 1.0f : 0};
                Vec3 w = cross(n, u);
                const uint16_t base = next(mat);
                for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                    Vec3 q = n + u * float(a) + w * float(b);
                    vertex(mat, c + r * Vec3{q.x * h.x, q.y * h.y, q.z * h.z}, r * n, joint);
                }
                const Vec3 rn = r * n;
                tri(mat, base, uint16_t(base + 1), uint16_t(base + 2), rn);
                tri(mat, base, uint16_t(base + 2), uint16_t(base + 3), rn);
            }
    }

    // A tube from a to b, radius r0 at a and r1 at b, with flat caps. Its vertices blend from
    // joint j0 at a to j1 at b (j1 < 0: all on j0).
    void tube(int mat, Vec3 a, Vec3 b, float r0, float r1, int sides, int j0, int j1 = -1,
              bool caps = true, int rings = 2) {
        Vec3 d = b - a;
        const float len = std::max(d.magnitude(), 1e-6f);
        d = d * (1 / len);
        Vec3 u = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        u = (u - d * dot(u, d)).normalized();
        const Vec3 w = cross(d, u);
        const float slope = (r0 - r1) / len;
        const uint16_t base = next(mat);
        for (int k = 0; k < rings; ++k) {
            const float t = float(k) / float(rings - 1);
            const float r = r0 + (r1 - r0) * t;
            for (int s = 0; s < sides; ++s) {
                const float ang = 2 * 3.14159265f * float(s) / float(sides);
                const Vec3 radial = u * std::cos(ang) + w * std::sin(ang);
                vertex(mat, a + d * (len * t) + radial * r, radial + d * slope, j0, j1, t);
            }
        }
        for (int k = 0; k + 1 < rings; ++k)
            for (int s = 0; s < sides; ++s) {
                auto at = [&](int ring, int i) {
                    return uint16_t(base + ring * sides + (i % sides));
                };
                const float ang = 2 * 3.14159265f * (float(s) + 0.5f) / float(sides);
                const Vec3 out = u * std::cos(ang) + w * std::sin(ang);
                tri(mat, at(k, s), at(k, s + 1), at(k + 1, s + 1), out);
                tri(mat, at(k, s), at(k + 1, s + 1), at(k + 1, s), out);
            }
        if (!caps) return;
        for (int end = 0; end < 2; ++end) {
            const Vec3 n = end ? d : -d;
            const Vec3 centre = end ? b : a;
            const float r = end ? r1 : r0;
            if (r <= 0) continue;
            const uint16_t c = next(mat);
            vertex(mat, centre, n, end && j1 >= 0 ? j1 : j0);
            for (int s = 0; s < sides; ++s) {
                const float ang = 2 * 3.14159265f * float(s) / float(sides);
                vertex(mat, centre + (u * std::cos(ang) + w * std::sin(ang)) * r, n,
                       end && j1 >= 0 ? j1 : j0);
            }
            for (int s = 0; s < sides; ++s)
                tri(mat, c, uint16_t(c + 1 + s), uint16_t(c + 1 + (s + 1) % sides), n);
        }
    }
};

Quat rx(float deg) { return Quat::angleAxis(deg, Vec3::right()); }
Quat ry(float deg) { return Quat::angleAxis(deg, Vec3::up()); }
Quat rz(float deg) { return Quat::angleAxis(deg, Vec3::forward()); }

// Where a gun's parts sit, in the gun's frame (the grip's top at the origin, the bore along +z,
// metres), and the colours of its furniture and accent.
struct Layout {
    Vec3 root;  // the Root joint's rest place: how near the hip pose holds it
    Vec3 grip{0, -0.05f, -0.01f};
    float gripTilt = 18;        // degrees the grip leans back
    Vec3 foregrip;              // the left hand's place (pistols: round the right hand)
    Vec3 sight;                 // the sight socket: the top of the rail
    Vec3 muzzle;                // the muzzle socket: the bore's end
    Vec3 eject;                 // the ejection port
    Vec3 mag;                   // the magazine's joint
    float slideTravel = 0.03f;  // how far the slide or bolt runs back
    float ironLine = 0.012f;    // sight lines above the socket: iron, red dot, 3x scope
    float dotLine = 0.034f, scopeLine = 0.036f;
    float eyeRelief = 0.22f;  // aimed: the sight socket's distance ahead of the eye
    float dotRelief = 0.36f;  // the same through the red dot, held further out to see round it
    // Through the 3x scope the eye is inside the open tube (its inside is not drawn) while the
    // scope's own view is on the screen, so nothing of the gun stands in that view.
    float scopeRelief = 0.0f;
    bool pistol = false, launcher = false, shotgun = false;
    Rgb furniture{0.22f, 0.22f, 0.23f}, accent{0.26f, 0.26f, 0.26f};
};

// Builds the gun's body (without hands) into `p` and says where it sits.
using GunBuilder = std::function<void(Piece& p, Layout& l)>;

constexpr Rgb kPolymer{0.22f, 0.22f, 0.23f};
constexpr Rgb kWood{0.48f, 0.26f, 0.12f};
constexpr Rgb kTan{0.62f, 0.52f, 0.36f};
constexpr Rgb kOlive{0.33f, 0.38f, 0.22f};

void pistolFrame(Piece& p, Layout& l, float length, float slideH, bool longSlide) {
    l.pistol = true;
    l.root = {-0.15f, 0.16f, 0.0f};
    l.grip = {0, -0.045f, -0.015f};
    l.foregrip = {-0.012f, -0.055f, -0.005f};
    l.sight = {0, 0.036f + slideH, -0.02f + length * 0.2f};
    l.muzzle = {0, 0.03f, length * 0.75f};
    l.eject = {0.012f, 0.04f, 0.04f};
    l.mag = {0, -0.05f, -0.02f};
    l.slideTravel = 0.028f;
    l.eyeRelief = 0.45f;
    l.dotRelief = 0.45f;
    l.ironLine = 0.008f;
    l.dotLine = 0.026f;
    // Slide on top (its own joint), frame and trigger guard below, the grip leaning back.
    const float back = -0.05f, front = length * 0.75f;
    p.box(Metal, {0, 0.033f, (back + front) / 2}, {0.013f, slideH, (front - back) / 2}, Slide);
    p.box(Steel, {0, 0.03f, front - 0.004f}, {0.006f, 0.006f, 0.006f}, Slide);  // the bore
    p.box(Metal, {0.0135f, 0.04f, 0.03f}, {0.001f, 0.008f, 0.018f}, Slide);     // the port
    for (int k = 0; k < 5; ++k)  // serrations at the back
        p.box(Steel, {0, 0.033f + slideH, back + 0.008f + 0.007f * float(k)},
              {0.0135f, 0.0015f, 0.002f}, Slide);
    p.box(Furniture, {0, 0.008f, (back + front) / 2 + 0.01f},
          {0.012f, 0.011f, (front - back) / 2 - 0.01f}, Gun);
    p.box(Furniture, {0, -0.012f, 0.02f}, {0.004f, 0.011f, 0.022f}, Gun);  // the guard
    p.box(Metal, {0, -0.004f, 0.018f}, {0.003f, 0.008f, 0.003f}, Gun);     // the trigger
    p.box(Furniture, l.grip, {0.015f, 0.055f, 0.022f}, Gun, rx(l.gripTilt));
    p.box(Metal, l.grip + Vec3{0, -0.056f, -0.018f}, {0.014f, 0.005f, 0.02f}, Mag, rx(l.gripTilt));
    if (longSlide) p.box(Metal, {0, 0.01f, front - 0.02f}, {0.012f, 0.008f, 0.02f}, Gun);
}

// A curved magazine from `top` down: `segments` boxes, each turned `bend` degrees further
// forward than the one above and hung from its lower end.
void curvedMag(Piece& p, int mat, Vec3 top, int segments, float half, Vec3 size, float bend) {
    Vec3 at = top;
    for (int k = 0; k < segments; ++k) {
        const Quat r = rx(-bend * float(k));
        const Vec3 c = at + r * Vec3{0, -half, 0};
        p.box(mat, c, {size.x, half, size.z}, Mag, r);
        at = c + r * Vec3{0, -half, 0};
    }
}

// A rifle-sized receiver: the upper along the bore, a lower with the pistol grip and guard.
void receiver(Piece& p, Layout& l, float back, float front, float height, int mat = Metal) {
    p.box(mat, {0, 0.03f, (back + front) / 2}, {0.02f, height / 2, (front - back) / 2}, Gun);
    p.box(Furniture, {0, -0.005f, (back + front) / 2 + 0.02f},
          {0.017f, 0.018f, (front - back) / 2 - 0.03f}, Gun);
    p.box(Furniture, l.grip, {0.014f, 0.05f, 0.02f}, Gun, rx(l.gripTilt));
    p.box(Metal, {0, -0.025f, 0.05f}, {0.004f, 0.004f, 0.035f}, Gun);  // the guard
    p.box(Metal, {0, -0.012f, 0.03f}, {0.003f, 0.01f, 0.003f}, Gun);   // the trigger
}

void rifleDefaults(Layout& l) {
    l.root = {-0.1f, 0.12f, 0.05f};
    l.grip = {0, -0.05f, -0.005f};
    l.eject = {0.021f, 0.035f, 0.06f};
    l.eyeRelief = 0.2f;
}

Vec3 muzzleOf(Layout& l, float z, float y = 0.03f) { return l.muzzle = {0, y, z}; }

// The twelve, by gun number - 1.
const GunBuilder kBuilders[12] = {
    // 1 pistel1: a compact polymer pistol.
    [](Piece& p, Layout& l) {
        l.furniture = kPolymer;
        pistolFrame(p, l, 0.2f, 0.013f, false);
    },
    // 2 pistel2: a longer, two-tone pistol with a flat-topped slide for its red dot.
    [](Piece& p, Layout& l) {
        l.furniture = kTan;
        pistolFrame(p, l, 0.25f, 0.014f, true);
        p.box(Steel, {0, 0.05f, 0.06f}, {0.0136f, 0.002f, 0.07f}, Slide);
    },
    // 3 agram: a boxy sub-machine gun, the magazine in the grip, a front grip.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kPolymer;
        receiver(p, l, -0.06f, 0.2f, 0.06f);
        l.mag = {0, -0.07f, -0.005f};
        p.box(Metal, l.mag + Vec3{0, -0.03f, 0}, {0.012f, 0.08f, 0.016f}, Mag, rx(l.gripTilt));
        p.tube(Steel, {0, 0.03f, 0.2f}, muzzleOf(l, 0.3f), 0.01f, 0.01f, 8, Gun);
        p.box(Furniture, {0, -0.03f, 0.16f}, {0.012f, 0.04f, 0.012f}, Gun, rx(-10));
        l.foregrip = {0, -0.05f, 0.165f};
        l.sight = {0, 0.06f, 0.06f};
        p.box(Metal, {0, -0.005f, -0.12f}, {0.01f, 0.01f, 0.06f}, Gun);  // wire stock
    },
    // 4 uzi: a square receiver over the grip's magazine, short barrel, folded stock.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kPolymer;
        p.box(Metal, {0, 0.03f, 0.06f}, {0.022f, 0.032f, 0.13f}, Gun);
        p.box(Furniture, l.grip, {0.016f, 0.06f, 0.022f}, Gun, rx(8));
        l.mag = {0, -0.08f, -0.01f};
        p.box(Metal, l.mag + Vec3{0, -0.04f, 0}, {0.011f, 0.05f, 0.016f}, Mag, rx(8));
        p.box(Metal, {0, -0.025f, 0.045f}, {0.004f, 0.004f, 0.03f}, Gun);
        p.tube(Steel, {0, 0.03f, 0.19f}, muzzleOf(l, 0.24f), 0.009f, 0.009f, 8, Gun);
        p.box(Metal, {0.022f, 0.05f, 0.03f}, {0.004f, 0.006f, 0.02f}, Slide);  // the cocking knob
        p.box(Metal, {0, 0.0f, -0.13f}, {0.02f, 0.006f, 0.06f}, Gun);          // folded stock
        l.foregrip = {0, -0.005f, 0.13f};
        l.sight = {0, 0.062f, 0.06f};
    },
    // 5 vector: an angular lower that drops in front of the guard, a magazine ahead of it.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = {0.2f, 0.2f, 0.21f};
        l.accent = {0.6f, 0.55f, 0.48f};
        p.box(Metal, {0, 0.035f, 0.08f}, {0.02f, 0.025f, 0.16f}, Gun);
        p.box(Furniture, {0, -0.02f, 0.12f}, {0.022f, 0.04f, 0.07f}, Gun, rx(25));
        p.box(Furniture, l.grip, {0.014f, 0.05f, 0.02f}, Gun, rx(l.gripTilt));
        l.mag = {0, -0.06f, 0.1f};
        p.box(Metal, l.mag + Vec3{0, -0.05f, 0}, {0.011f, 0.07f, 0.016f}, Mag);
        p.tube(Steel, {0, 0.03f, 0.24f}, muzzleOf(l, 0.3f), 0.011f, 0.011f, 8, Gun);
        p.box(Accent, {0, 0.02f, -0.15f}, {0.016f, 0.03f, 0.09f}, Gun);  // the stock
        p.box(Furniture, {0, 0.03f, 0.2f}, {0.012f, 0.02f, 0.04f}, Gun);
        l.foregrip = {0, 0.0f, 0.2f};
        l.sight = {0, 0.06f, 0.07f};
    },
    // 6 mp5: a round handguard, a curved magazine, the drum rear sight, a fixed stock.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kPolymer;
        receiver(p, l, -0.06f, 0.2f, 0.055f);
        p.tube(Furniture, {0, 0.025f, 0.2f}, {0, 0.025f, 0.33f}, 0.022f, 0.02f, 10, Gun);
        p.tube(Steel, {0, 0.03f, 0.33f}, muzzleOf(l, 0.37f), 0.009f, 0.009f, 8, Gun);
        l.mag = {0, -0.02f, 0.09f};
        curvedMag(p, Metal, l.mag + Vec3{0, -0.003f, 0}, 3, 0.021f, {0.01f, 0, 0.014f}, 12);
        p.box(Furniture, {0, 0.02f, -0.18f}, {0.018f, 0.035f, 0.12f}, Gun);
        p.box(Metal, {-0.022f, 0.05f, 0.18f}, {0.004f, 0.005f, 0.015f}, Slide);
        l.foregrip = {0, 0.0f, 0.27f};
        l.sight = {0, 0.058f, 0.06f};
    },
    // 7 p90: a bullpup: the grip ahead of the magazine, the magazine along the top, a thumbhole.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = {0.26f, 0.26f, 0.22f};
        l.accent = kPolymer;
        p.box(Furniture, {0, 0.02f, 0.0f}, {0.024f, 0.045f, 0.22f}, Gun);
        p.box(Accent, {0, -0.035f, 0.08f}, {0.022f, 0.035f, 0.06f}, Gun, rx(20));
        p.box(Furniture, l.grip, {0.014f, 0.045f, 0.02f}, Gun, rx(l.gripTilt));
        l.mag = {0, 0.075f, -0.02f};
        p.box(Glass, l.mag, {0.02f, 0.012f, 0.17f}, Mag);
        p.tube(Steel, {0, 0.03f, 0.22f}, muzzleOf(l, 0.27f), 0.009f, 0.009f, 8, Gun);
        l.foregrip = {0, -0.04f, 0.13f};
        l.sight = {0, 0.088f, 0.1f};
        l.eject = {0, -0.03f, -0.12f};
        l.dotLine = 0.03f;
        l.root.y = 0.09f;  // carried lower: its sight rides high on the magazine
    },
    // 8 shotgun: a long barrel over the tube magazine, the wooden pump and stock.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.shotgun = true;
        l.furniture = kWood;
        receiver(p, l, -0.06f, 0.14f, 0.055f);
        p.tube(Steel, {0, 0.035f, 0.14f}, muzzleOf(l, 0.62f, 0.035f), 0.012f, 0.012f, 10, Gun);
        p.tube(Metal, {0, 0.008f, 0.14f}, {0, 0.008f, 0.55f}, 0.011f, 0.011f, 10, Gun);
        l.mag = {0, 0.008f, 0.5f};
        p.tube(Furniture, {0, 0.01f, 0.2f}, {0, 0.01f, 0.36f}, 0.02f, 0.02f, 10, Slide);
        p.box(Furniture, {0, 0.0f, -0.2f}, {0.02f, 0.04f, 0.14f}, Gun, rx(-6));
        l.foregrip = {0, -0.005f, 0.28f};
        l.sight = {0, 0.05f, 0.3f};
        l.slideTravel = 0.07f;
        l.ironLine = 0.006f;
        l.eyeRelief = 0.28f;
    },
    // 9 scarl: a tall flat-topped upper, a square handguard, a tan folding stock.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kTan;
        l.accent = kPolymer;
        receiver(p, l, -0.08f, 0.18f, 0.07f, Furniture);
        p.box(Furniture, {0, 0.03f, 0.27f}, {0.022f, 0.03f, 0.1f}, Gun);
        p.box(Metal, {0, 0.068f, 0.12f}, {0.01f, 0.004f, 0.24f}, Gun);  // the rail
        p.tube(Steel, {0, 0.03f, 0.37f}, muzzleOf(l, 0.47f), 0.011f, 0.011f, 8, Gun);
        p.box(Accent, {0, 0.025f, 0.47f}, {0.014f, 0.014f, 0.02f}, Gun);  // the flash hider
        l.mag = {0, -0.02f, 0.08f};
        p.box(Metal, l.mag + Vec3{0, -0.06f, 0.01f}, {0.012f, 0.07f, 0.025f}, Mag, rx(-8));
        p.box(Accent, {0, 0.02f, -0.22f}, {0.02f, 0.04f, 0.13f}, Gun);
        p.box(Metal, {-0.024f, 0.05f, 0.1f}, {0.006f, 0.006f, 0.012f}, Slide);
        l.foregrip = {0, -0.01f, 0.27f};
        l.sight = {0, 0.072f, 0.06f};
        l.muzzle.z = 0.49f;
    },
    // 10 m416: the black rifle: rails all round, a straight magazine, the sliding stock.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kPolymer;
        l.accent = {0.3f, 0.3f, 0.3f};
        receiver(p, l, -0.08f, 0.16f, 0.06f);
        p.box(Metal, {0, 0.03f, 0.27f}, {0.021f, 0.024f, 0.11f}, Gun);
        for (int k = 0; k < 6; ++k)
            p.box(Accent, {0, 0.057f, 0.18f + 0.035f * float(k)}, {0.012f, 0.004f, 0.012f}, Gun);
        p.box(Metal, {0, 0.062f, 0.04f}, {0.01f, 0.004f, 0.1f}, Gun);  // the rail
        p.tube(Steel, {0, 0.03f, 0.38f}, muzzleOf(l, 0.5f), 0.009f, 0.009f, 8, Gun);
        l.mag = {0, -0.02f, 0.08f};
        p.box(Metal, l.mag + Vec3{0, -0.06f, 0.008f}, {0.011f, 0.07f, 0.024f}, Mag, rx(-6));
        p.box(Furniture, {0, 0.015f, -0.2f}, {0.018f, 0.035f, 0.08f}, Gun);
        p.tube(Metal, {0, 0.03f, -0.08f}, {0, 0.03f, -0.14f}, 0.014f, 0.014f, 8, Gun);
        p.box(Metal, {0, 0.05f, -0.07f}, {0.012f, 0.005f, 0.012f}, Slide);  // the charging handle
        l.foregrip = {0, -0.005f, 0.28f};
        l.sight = {0, 0.066f, 0.05f};
    },
    // 11 akm: the wooden rifle: stock, handguard, the gas tube, the curved magazine.
    [](Piece& p, Layout& l) {
        rifleDefaults(l);
        l.furniture = kWood;
        l.accent = {0.4f, 0.17f, 0.06f};
        receiver(p, l, -0.06f, 0.16f, 0.055f);
        p.box(Furniture, {0, 0.02f, 0.25f}, {0.021f, 0.022f, 0.09f}, Gun);
        p.tube(Metal, {0, 0.055f, 0.16f}, {0, 0.055f, 0.36f}, 0.009f, 0.009f, 8, Gun);
        p.tube(Steel, {0, 0.03f, 0.34f}, muzzleOf(l, 0.52f), 0.009f, 0.008f, 8, Gun);
        l.mag = {0, -0.02f, 0.09f};
        curvedMag(p, Accent, l.mag + Vec3{0, -0.002f, 0}, 4, 0.018f, {0.011f, 0, 0.018f}, 10);
        p.box(Furniture, {0, 0.0f, -0.2f}, {0.019f, 0.035f, 0.13f}, Gun, rx(-8));
        p.box(Metal, {0.022f, 0.035f, 0.08f}, {0.004f, 0.006f, 0.02f}, Slide);
        l.foregrip = {0, -0.005f, 0.25f};
        l.sight = {0, 0.06f, 0.1f};
    },
    // 12 rocket: the launcher tube on the shoulder, two grips, the rocket in its mouth.
    [](Piece& p, Layout& l) {
        l.launcher = true;
        l.root = {-0.06f, 0.1f, 0.0f};
        l.furniture = kOlive;
        l.accent = kWood;
        p.tube(Furniture, {0, 0.06f, -0.45f}, {0, 0.06f, 0.35f}, 0.04f, 0.04f, 14, Gun, -1, true,
               3);
        p.tube(Metal, {0, 0.06f, 0.35f}, {0, 0.06f, 0.4f}, 0.046f, 0.046f, 14, Gun, -1, false);
        p.tube(Metal, {0, 0.06f, -0.5f}, {0, 0.06f, -0.43f}, 0.05f, 0.042f, 14, Gun, -1, false);
        p.box(Accent, l.grip, {0.014f, 0.05f, 0.02f}, Gun, rx(l.gripTilt));
        p.box(Accent, {0, 0.0f, 0.2f}, {0.014f, 0.045f, 0.018f}, Gun);
        p.box(Metal, {0, 0.012f, 0.04f}, {0.015f, 0.012f, 0.08f}, Gun);
        l.foregrip = {0, -0.03f, 0.2f};
        l.sight = {-0.045f, 0.1f, 0.05f};
        l.muzzle = {0, 0.06f, 0.4f};
        l.eject = {0, 0.06f, -0.45f};
        l.mag = {0, 0.06f, 0.3f};
        l.ironLine = 0.01f;
        l.eyeRelief = 0.3f;
    },
};

// The gloved hands and the sleeved forearms (upper arms to the shoulders behind the eye).
void addArms(Piece& p, const Layout& l, const std::array<Vec3, kJoints>& joints) {
    // Joints in the gun's frame, as the pieces are modelled.
    std::array<Vec3, kJoints> rest;
    for (int j = 0; j < kJoints; ++j) rest[size_t(j)] = joints[size_t(j)] - l.root;
    const Quat tilt = rx(l.gripTilt);
    // The right hand round the grip: palm behind and round it, fingers in front, the thumb
    // over the left side.
    const Vec3 g = l.grip;
    p.box(Glove, g + tilt * Vec3{0.004f, 0.0f, -0.018f}, {0.022f, 0.045f, 0.016f}, HandR, tilt);
    for (int k = 0; k < 4; ++k)
        p.box(Glove, g + tilt * Vec3{0.0f, 0.032f - 0.019f * float(k), 0.024f},
              {0.02f, 0.0085f, 0.009f}, HandR, tilt);
    p.box(Glove, g + tilt * Vec3{-0.02f, 0.04f, 0.0f}, {0.007f, 0.008f, 0.022f}, HandR, tilt);
    const Vec3 wristR = g + tilt * Vec3{0.006f, -0.04f, -0.04f};
    // The left hand under the front (pistols: cupped round the right hand).
    const Vec3 f = l.foregrip;
    if (l.pistol) {
        p.box(Glove, f + Vec3{-0.01f, -0.0f, 0.0f}, {0.016f, 0.035f, 0.026f}, HandL, tilt);
        for (int k = 0; k < 3; ++k)
            p.box(Glove, f + tilt * Vec3{0.006f, 0.02f - 0.02f * float(k), 0.03f},
                  {0.024f, 0.008f, 0.008f}, HandL, tilt);
    } else {
        p.box(Glove, f + Vec3{0, -0.02f, 0}, {0.024f, 0.014f, 0.04f}, HandL, rz(-10));
        for (int k = 0; k < 4; ++k)
            p.box(Glove, f + Vec3{0.026f, -0.002f, -0.025f + 0.017f * float(k)},
                  {0.006f, 0.02f, 0.0075f}, HandL, rz(-20));
        p.box(Glove, f + Vec3{-0.026f, 0.0f, 0.01f}, {0.006f, 0.016f, 0.02f}, HandL);
    }
    const Vec3 wristL =
        f + (l.pistol ? Vec3{-0.03f, -0.03f, -0.03f} : Vec3{-0.012f, -0.03f, -0.04f});
    // Wrist cuffs, then the forearms in sleeves, stretched between the elbow and the hand.
    p.tube(Glove, wristR + Vec3{0, 0.005f, 0.02f}, wristR, 0.023f, 0.025f, 10, HandR);
    p.tube(Glove, wristL + Vec3{0, 0.005f, 0.02f}, wristL, 0.022f, 0.024f, 10, HandL);
    p.tube(Sleeve, rest[ElbowR], wristR, 0.042f, 0.03f, 12, ElbowR, HandR, true, 4);
    p.tube(Sleeve, rest[ElbowL], wristL, 0.04f, 0.029f, 12, ElbowL, HandL, true, 4);
    // The upper arms run to the shoulders, beside and below the eye.
    const Vec3 eye = -l.root - Vec3{tuning::kWeaponHipX, tuning::kWeaponHipY, tuning::kWeaponHipZ};
    p.tube(Sleeve, eye + Vec3{0.2f, -0.2f, -0.1f}, rest[ElbowR], 0.055f, 0.048f, 10, Root, ElbowR,
           true, 3);
    p.tube(Sleeve, eye + Vec3{-0.2f, -0.2f, -0.1f}, rest[ElbowL], 0.055f, 0.046f, 10, Root, ElbowL,
           true, 3);
}

// The attachments, each a piece of its own at its socket.
enum PieceKind { Body, IronSight, RedDot, Scope, Suppressor, RocketPiece, kPieces };
const char* const kPieceNames[kPieces] = {"Body",  "IronSight",  "RedDot",
                                          "Scope", "Suppressor", "Rocket"};

void addIronSight(Piece& p, const Layout& l) {
    const Vec3 s = l.sight;
    if (l.launcher) {  // a folding frame on the tube's left
        p.box(Metal, s + Vec3{0, -0.02f, 0}, {0.004f, 0.03f, 0.004f}, SightSocket);
        p.box(Metal, s + Vec3{0, l.ironLine, 0}, {0.012f, 0.003f, 0.002f}, SightSocket);
        p.box(Metal, s + Vec3{0, l.ironLine - 0.01f, 0}, {0.002f, 0.01f, 0.002f}, SightSocket);
        p.box(Emitter, s + Vec3{0, l.ironLine, 0}, {0.0015f, 0.0015f, 0.0015f}, SightSocket);
        return;
    }
    const float rear = l.pistol ? -0.04f : -0.04f, front = l.muzzle.z - s.z - 0.02f;
    const float h = l.ironLine;
    // The rear notch (two ears), the front post.
    for (float x : {-1.0f, 1.0f})
        p.box(Metal, s + Vec3{x * 0.006f, h * 0.5f, rear}, {0.003f, h * 0.5f + 0.003f, 0.004f},
              SightSocket);
    p.box(Metal, s + Vec3{0, -0.002f, rear}, {0.01f, 0.003f, 0.006f}, SightSocket);
    if (!l.pistol) {  // a raised front post on the rifles
        const float lift = l.muzzle.y - s.y + 0.01f;
        p.box(Metal, s + Vec3{0, lift * 0.5f - 0.004f, front},
              {0.004f, -lift * 0.5f + 0.004f, 0.004f}, SightSocket);
    }
    p.box(Emitter, s + Vec3{0, h * 0.5f, front}, {0.0015f, h * 0.5f + 0.002f, 0.002f}, SightSocket);
}

void addRedDot(Piece& p, const Layout& l) {
    const Vec3 s = l.sight;
    const float c = l.dotLine;
    // An open window: four sides of a frame round the glass, on a mount down to the rail.
    const float half = l.pistol ? 0.009f : 0.016f, t = 0.001f, deep = 0.003f;
    const float riser = (c - half - 4 * t) * 0.5f;
    p.box(Metal, s + Vec3{0, riser, 0}, {0.011f, riser, 0.012f}, SightSocket);
    for (float x : {-1.0f, 1.0f})
        p.box(Metal, s + Vec3{x * (half + t), c, 0.004f}, {t, half + t, deep}, SightSocket);
    p.box(Metal, s + Vec3{0, c + half + t, 0.004f}, {half + 2 * t, t, deep}, SightSocket);
    p.box(Metal, s + Vec3{0, c - half - t * 2, 0.004f}, {half + 2 * t, t * 2, deep}, SightSocket);
    // The glass's sealed edge inside the frame; the window itself is open to the view.
    const float seal = 0.0006f;
    for (float x : {-1.0f, 1.0f}) {
        p.box(Glass, s + Vec3{x * (half - seal), c, 0.004f}, {seal, half, 0.001f}, SightSocket);
        p.box(Glass, s + Vec3{0, c + x * (half - seal), 0.004f}, {half, seal, 0.001f}, SightSocket);
    }
    p.box(Emitter, s + Vec3{0, c - half + 0.002f, -0.001f}, {0.002f, 0.002f, 0.003f}, SightSocket);
}

void addScope(Piece& p, const Layout& l) {
    const Vec3 s = l.sight;
    const float c = l.scopeLine;
    for (float z : {-0.035f, 0.035f}) {          // the rings on their bases
        const float base = (c - 0.016f) * 0.5f;  // up to the ring's underside
        p.box(Metal, s + Vec3{0, base, z}, {0.008f, base, 0.007f}, SightSocket);
        p.tube(Metal, s + Vec3{0, c, z - 0.006f}, s + Vec3{0, c, z + 0.006f}, 0.016f, 0.016f, 12,
               SightSocket, -1, false);
    }
    // The tube is open at both ends (its inside faces away and is not drawn), so that aimed
    // the eye looks through it; the objective's glass shows as its rim.
    p.tube(Metal, s + Vec3{0, c, -0.07f}, s + Vec3{0, c, 0.07f}, 0.013f, 0.013f, 14, SightSocket,
           -1, false);
    p.tube(Metal, s + Vec3{0, c, -0.11f}, s + Vec3{0, c, -0.07f}, 0.017f, 0.013f, 14, SightSocket,
           -1, false);
    p.tube(Metal, s + Vec3{0, c, 0.07f}, s + Vec3{0, c, 0.13f}, 0.013f, 0.02f, 14, SightSocket, -1,
           false);
    p.tube(Glass, s + Vec3{0, c, 0.128f}, s + Vec3{0, c, 0.131f}, 0.0205f, 0.0205f, 14, SightSocket,
           -1, false);
    p.tube(Steel, s + Vec3{0, c + 0.011f, 0}, s + Vec3{0, c + 0.022f, 0}, 0.006f, 0.006f, 8,
           SightSocket);
    p.tube(Steel, s + Vec3{0.011f, c, 0}, s + Vec3{0.022f, c, 0}, 0.006f, 0.006f, 8, SightSocket);
}

void addSuppressor(Piece& p, const Layout& l) {
    const Vec3 m = l.muzzle;
    const float r = l.pistol ? 0.014f : 0.019f, len = l.pistol ? 0.13f : 0.17f;
    p.tube(Metal, m + Vec3{0, 0, -0.005f}, m + Vec3{0, 0, len}, r, r, 14, MuzzleSocket, -1, true,
           2);
    p.tube(Steel, m + Vec3{0, 0, len}, m + Vec3{0, 0, len + 0.004f}, r * 0.8f, r * 0.5f, 14,
           MuzzleSocket);
}

void addRocket(Piece& p, const Layout& l) {
    const Vec3 m = l.muzzle;
    p.tube(RocketBody, m + Vec3{0, 0, -0.05f}, m + Vec3{0, 0, 0.07f}, 0.036f, 0.045f, 14, Rocket);
    p.tube(Warhead, m + Vec3{0, 0, 0.07f}, m + Vec3{0, 0, 0.16f}, 0.045f, 0.04f, 14, Rocket);
    p.tube(Warhead, m + Vec3{0, 0, 0.16f}, m + Vec3{0, 0, 0.26f}, 0.04f, 0.004f, 14, Rocket);
}

std::array<Vec3, kJoints> restOf(const Layout& l) {
    std::array<Vec3, kJoints> r{};
    r[Root] = l.root;
    r[Gun] = l.root;
    r[Slide] = l.root;
    r[Mag] = l.root + l.mag;
    r[Rocket] = l.root + l.muzzle;
    r[SightSocket] = l.root + l.sight;
    r[MuzzleSocket] = l.root + l.muzzle;
    r[EjectSocket] = l.root + l.eject;
    r[HandR] = l.root + l.grip;
    r[HandL] = l.root + l.foregrip;
    r[ElbowR] = l.root + l.grip + Vec3{0.09f, -0.22f, -0.2f};
    r[ElbowL] = l.root + (l.pistol ? l.foregrip + Vec3{-0.14f, -0.22f, -0.16f}
                                   : l.foregrip + Vec3{-0.16f, -0.2f, -0.22f});
    return r;
}

// The clips, each a joint pose over [0, 1] of its length.
struct ClipDef {
    const char* name;
    float seconds;
    int keys;
    bool loop;
};
enum Clip {
    Idle,
    Fire,
    Aim,
    AimFire,
    AimScope1,
    AimScope2,
    AimFireScope1,
    AimFireScope2,
    Reload,
    ReloadOpen,
    ReloadOutOfAmmo,
    Inspect,
    OutOfAmmoSlider,
    SlideForward,
    kClips
};
const ClipDef kClipDefs[kClips] = {
    {"Idle", 2.0f, 16, true},
    {"Fire", 0.12f, 8, false},
    {"Aim", 2.0f, 16, true},
    {"Aim Fire", 0.12f, 8, false},
    {"Aim Scope 1", 2.0f, 16, true},
    {"Aim Scope 2", 2.0f, 16, true},
    {"Aim Fire Scope 1", 0.12f, 8, false},
    {"Aim Fire Scope 2", 0.12f, 8, false},
    {"Reload", 2.7f, 54, false},
    {"Reload Open", 2.7f, 54, false},
    {"Reload Out Of Ammo", 2.7f, 54, false},
    {"Inspect", 2.5f, 50, false},
    {"Out Of Ammo Slider", 1.0f, 2, true},
    {"Slide Forward", 1.0f, 2, true},
};

float smooth(float a, float b, float t) {
    const float x = std::clamp((t - a) / std::max(b - a, 1e-6f), 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}
// 0 before a, rising to 1 by b, held, falling back to 0 from c to d.
float hold(float a, float b, float c, float d, float t) {
    return smooth(a, b, t) - smooth(c, d, t);
}

struct Pose {
    std::array<Vec3, kJoints> t{};
    std::array<Quat, kJoints> r{};
};

// The Root's place and turn with the sight line `line` above the socket on the eye's axis.
void aimed(const Layout& l, float line, float relief, Pose& p) {
    const Vec3 hip{tuning::kWeaponHipX, tuning::kWeaponHipY, tuning::kWeaponHipZ};
    p.t[Root] = Vec3{-l.sight.x, -l.sight.y - line, relief - l.sight.z} - hip;
}

Pose poseOf(const Layout& l, const std::array<Vec3, kJoints>& rest, int clip, float t) {
    Pose p;
    for (int j = 0; j < kJoints; ++j) {
        p.t[j] = kParent[j] < 0 ? rest[j] : rest[j] - rest[kParent[j]];
        p.r[j] = Quat::identity();
    }
    // The idles hold still: the walk's sway comes from the holder, and a gun that drifts on its
    // own reads as a shaky hand.
    // The hip pose turns the muzzle in a little towards the middle of the view.
    if (clip == Idle || clip == Fire || clip >= Reload)
        p.r[Root] = p.r[Root] * ry(-3) * rz(l.launcher ? 0.0f : -2.0f);
    float line = l.ironLine;
    if (clip == AimScope1 || clip == AimFireScope1) line = l.scopeLine;
    if (clip == AimScope2 || clip == AimFireScope2) line = l.dotLine;
    const bool dot = clip == AimScope2 || clip == AimFireScope2;
    const bool scope = clip == AimScope1 || clip == AimFireScope1;
    if (clip >= Aim && clip <= AimFireScope2)
        aimed(l, line, dot ? l.dotRelief : scope ? l.scopeRelief : l.eyeRelief, p);
    // A shot: the gun kicks back and up and settles; the slide or bolt runs back and home.
    if (clip == Fire || clip == AimFire || clip == AimFireScope1 || clip == AimFireScope2) {
        const float k = smooth(0, 0.2f, t) * (1 - smooth(0.2f, 1, t));
        const float scale = clip == Fire ? 1.0f : 0.55f;
        const float kick = l.launcher ? 0.05f : l.shotgun ? 0.045f : l.pistol ? 0.025f : 0.02f;
        const float climb = l.launcher ? 5.0f : l.shotgun ? 9.0f : l.pistol ? 10.0f : 3.5f;
        p.t[Gun] += Vec3{0, 0.004f, -kick} * (k * scale);
        p.r[Gun] = rx(-climb * k * scale);
        if (!l.launcher && !l.shotgun)
            p.t[Slide].z -= l.slideTravel * (smooth(0, 0.25f, t) - smooth(0.3f, 0.7f, t));
    }
    // Reloads: tilt the gun, change the magazine (or feed the tube, or load the rocket), and
    // work the slide or bolt.
    if (clip == Reload || clip == ReloadOpen || clip == ReloadOutOfAmmo) {
        const float tilt = hold(0.0f, 0.12f, 0.85f, 1.0f, t);
        p.r[Root] = p.r[Root] * rz(l.launcher ? 8 * tilt : 28 * tilt) * rx(12 * tilt);
        p.t[Root] += Vec3{-0.03f, -0.03f, 0.02f} * tilt;
        if (clip == ReloadOutOfAmmo) {
            // Out with the empty one (dropped from view), in with a full one from below.
            const float out = smooth(0.12f, 0.3f, t) * (1 - smooth(0.45f, 0.62f, t));
            const float gone = smooth(0.3f, 0.31f, t) * (1 - smooth(0.44f, 0.45f, t));
            p.t[Mag] += Vec3{0, -0.12f * out - 0.4f * gone, -0.02f * out};
            const float reach = hold(0.2f, 0.4f, 0.55f, 0.68f, t);
            const Vec3 toMag = rest[Mag] + Vec3{0, -0.1f, 0} - rest[HandL];
            p.t[HandL] += toMag * reach;
            // The slide or bolt: the hand takes it, pulls and lets go.
            const float rack = hold(0.66f, 0.72f, 0.78f, 0.8f, t);
            p.t[Slide].z -= l.slideTravel * rack * 1.3f;
            const float toSlide = hold(0.6f, 0.68f, 0.78f, 0.86f, t);
            const Vec3 slideAt = rest[Slide] + Vec3{l.pistol ? 0.0f : -0.03f, 0.04f, -0.02f};
            p.t[HandL] += (slideAt - rest[HandL]) * toSlide + Vec3{0, 0, -l.slideTravel * rack};
        } else if (clip == ReloadOpen) {
            // Shells thumbed into the tube, four times, then a pump.
            const Vec3 port = rest[Mag] + Vec3{0, -0.03f, -0.32f} - rest[HandL];
            const float at = hold(0.12f, 0.2f, 0.7f, 0.78f, t);
            const float push = 0.5f + 0.5f * std::cos(t * 4 * 2 * 3.14159265f / 0.55f);
            p.t[HandL] += port * at + Vec3{0, -0.03f * push * at, 0.03f * push * at};
            const float pump = hold(0.8f, 0.86f, 0.88f, 0.94f, t);
            p.t[Slide].z -= l.slideTravel * pump;
            p.t[HandL].z -= l.slideTravel * pump;
        } else {
            // The launcher: the left hand carries a fresh rocket in at the mouth.
            const float away = smooth(0.15f, 0.35f, t) * (1 - smooth(0.45f, 0.75f, t));
            p.t[Rocket] += Vec3{-0.02f, -0.35f, 0.25f} * away;
            const float reach = hold(0.15f, 0.35f, 0.75f, 0.9f, t);
            const Vec3 toMouth = rest[Rocket] + Vec3{0, -0.05f, 0.05f} - rest[HandL];
            p.t[HandL] += (toMouth + Vec3{-0.02f, -0.35f, 0.25f} * away) * reach;
        }
        p.t[ElbowL] += (p.t[HandL] - (rest[HandL] - rest[Gun])) * 0.5f;
    }
    // Inspect: turn the gun to show its right side, then the left, then back.
    if (clip == Inspect) {
        const float a = hold(0.05f, 0.25f, 0.45f, 0.55f, t);
        const float b = hold(0.5f, 0.62f, 0.82f, 0.97f, t);
        p.r[Root] = p.r[Root] * ry(-3) * ry(-35 * a + 25 * b) * rz(30 * a - 40 * b) * rx(-8 * a);
        p.t[Root] += Vec3{-0.06f, 0.04f, -0.03f} * (a + b);
    }
    // The pistol's slide locked back on an empty magazine, or home (clips of the slide's layer).
    if (clip == OutOfAmmoSlider) p.t[Slide].z -= l.slideTravel;
    return p;
}

// A mesh into glTF's right-handed frame (see mirror in Glb.h): x negated, triangles wound
// the other way.
void mirrorMesh(Mesh& m) {
    for (size_t i = 0; i < m.pos.size(); i += 3) m.pos[i] = -m.pos[i], m.nrm[i] = -m.nrm[i];
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3) std::swap(m.idx[i + 1], m.idx[i + 2]);
}

Rgb colourOf(int mat, const Layout& l) {
    switch (mat) {
        case Metal:
            return {0.3f, 0.3f, 0.31f};
        case Steel:
            return {0.55f, 0.56f, 0.58f};
        case Furniture:
            return l.furniture;
        case Accent:
            return l.accent;
        case Glove:
            return {0.4f, 0.33f, 0.23f};
        case Sleeve:
            return {0.36f, 0.38f, 0.24f};
        case Glass:
            return {0.1f, 0.18f, 0.24f};
        case Emitter:
            return {1.0f, 0.1f, 0.05f};
        case RocketBody:
            return {0.36f, 0.42f, 0.26f};
        default:
            return {0.5f, 0.47f, 0.38f};
    }
}

}  // namespace

std::string gunFileName(int gunNumber) {
    const tuning::GunTuning* t = tuning::gunTuning(gunNumber);
    return t ? std::string("gun_") + t->name + ".glb" : std::string();
}

std::vector<uint8_t> gunGlb(int gunNumber) {
    if (!tuning::gunTuning(gunNumber)) return {};
    Layout l;
    std::array<Piece, kPieces> pieces;
    kBuilders[gunNumber - 1](pieces[Body], l);
    const auto rest = restOf(l);
    addArms(pieces[Body], l, rest);
    addIronSight(pieces[IronSight], l);
    addRedDot(pieces[RedDot], l);
    addScope(pieces[Scope], l);
    addSuppressor(pieces[Suppressor], l);
    if (l.launcher) addRocket(pieces[RocketPiece], l);
    // Pieces are modelled about the gun's origin; their vertices sit at the Root's rest place.
    for (Piece& piece : pieces)
        for (Mesh& m : piece.byMat) {
            for (size_t i = 0; i < m.pos.size(); i += 3)
                m.pos[i] += l.root.x, m.pos[i + 1] += l.root.y, m.pos[i + 2] += l.root.z;
            mirrorMesh(m);
        }

    Glb glb;
    nlohmann::json& doc = glb.json();
    // Only the materials some piece uses, in their fixed order.
    std::array<int, kMats> index{};
    nlohmann::json materials = nlohmann::json::array();
    for (int m = 0; m < kMats; ++m) {
        bool used = false;
        for (const Piece& piece : pieces) used = used || !piece.byMat[size_t(m)].idx.empty();
        index[size_t(m)] = used ? int(materials.size()) : -1;
        if (!used) continue;
        const Rgb c = colourOf(m, l);
        const bool metal = m == Metal || m == Steel;
        materials.push_back({{"name", kMatNames[m]},
                             {"pbrMetallicRoughness",
                              {{"baseColorFactor", {c.r, c.g, c.b, 1.0f}},
                               {"metallicFactor", metal ? 0.7f : 0.0f},
                               {"roughnessFactor", metal ? 0.4f : 0.8f}}}});
    }
    doc["materials"] = materials;
    nlohmann::json meshes = nlohmann::json::array();
    nlohmann::json nodes = nlohmann::json::array();
    std::vector<int> roots;
    for (int k = 0; k < kPieces; ++k) {
        nlohmann::json prims = nlohmann::json::array();
        for (int m = 0; m < kMats; ++m) {
            const Mesh& mesh = pieces[size_t(k)].byMat[size_t(m)];
            if (mesh.idx.empty()) continue;
            nlohmann::json attrs = {
                {"POSITION", glb.floats(mesh.pos, 3, "VEC3", 34962, true)},
                {"NORMAL", glb.floats(mesh.nrm, 3, "VEC3", 34962, false)},
                {"JOINTS_0", glb.bytes4(mesh.jnt, 34962)},
                {"WEIGHTS_0", glb.floats(mesh.wts, 4, "VEC4", 34962, false)},
            };
            prims.push_back({{"attributes", attrs},
                             {"indices", glb.indices(mesh.idx)},
                             {"material", index[size_t(m)]}});
        }
        if (prims.empty()) continue;
        meshes.push_back({{"name", kPieceNames[k]}, {"primitives", prims}});
        nlohmann::json node = {{"name", kPieceNames[k]}, {"mesh", meshes.size() - 1}, {"skin", 0}};
        // The body first: the figure. The rest are pieces shown on their own.
        if (k != Body) node["extras"] = {{"part", kPieceNames[k]}};
        roots.push_back(int(nodes.size()));
        nodes.push_back(node);
    }
    doc["meshes"] = meshes;
    const int firstJoint = writeSkeleton(glb, nodes, kJointNames, kParent, rest);
    roots.push_back(firstJoint);
    doc["scenes"] = {{{"nodes", roots}}};
    doc["scene"] = 0;

    nlohmann::json anims = nlohmann::json::array();
    for (int c = 0; c < kClips; ++c) {
        const ClipDef& def = kClipDefs[c];
        std::vector<float> times;
        std::vector<std::vector<float>> rot(kJoints), pos(kJoints);
        for (int k = 0; k <= def.keys; ++k) {
            const float t = float(k) / float(def.keys);
            times.push_back(t * def.seconds);
            const Pose p = poseOf(l, rest, c, def.loop && k == def.keys ? 0.0f : t);
            for (int j = 0; j < kJoints; ++j) {
                Quat q = mirror(p.r[j].normalized());
                if (k > 0) {
                    const float* o = &rot[size_t(j)][rot[size_t(j)].size() - 4];
                    if (o[0] * q.x + o[1] * q.y + o[2] * q.z + o[3] * q.w < 0)
                        q = {-q.x, -q.y, -q.z, -q.w};
                }
                rot[size_t(j)].insert(rot[size_t(j)].end(), {q.x, q.y, q.z, q.w});
                const Vec3 v = mirror(p.t[j]);
                pos[size_t(j)].insert(pos[size_t(j)].end(), {v.x, v.y, v.z});
            }
        }
        const int input = glb.floats(times, 1, "SCALAR", 0, true);
        nlohmann::json samplers = nlohmann::json::array();
        nlohmann::json channels = nlohmann::json::array();
        auto channel = [&](int joint, const char* path, int output) {
            samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
            channels.push_back({{"sampler", samplers.size() - 1},
                                {"target", {{"node", joint + firstJoint}, {"path", path}}}});
        };
        if (c == OutOfAmmoSlider || c == SlideForward) {
            // Only the slide: the slide's layer lays it over whatever the base layer plays.
            channel(Slide, "translation", glb.floats(pos[Slide], 3, "VEC3", 0, false));
        } else {
            for (int j = 0; j < kJoints; ++j) {
                channel(j, "rotation", glb.floats(rot[size_t(j)], 4, "VEC4", 0, false));
                channel(j, "translation", glb.floats(pos[size_t(j)], 3, "VEC3", 0, false));
            }
        }
        anims.push_back({{"name", def.name}, {"samplers", samplers}, {"channels", channels}});
    }
    doc["animations"] = anims;
    return glb.finish();
}

}  // namespace horde::assetgen
