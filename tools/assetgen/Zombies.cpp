// Zombie figures made from capsules around a 25-bone skeleton, skinned by distance along each
// bone, with an idle, a shambling walk, a run, an overhead blow and a fall on the back.
#include "tools/assetgen/Zombies.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Math.h"
#include "tools/assetgen/Glb.h"

namespace horde::assetgen {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

enum Joint {
    Root,
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    Jaw,
    ClavicleL,
    UpperArmL,
    ForeArmL,
    HandL,
    FingersL,
    ClavicleR,
    UpperArmR,
    ForeArmR,
    HandR,
    FingersR,
    ThighL,
    ShinL,
    FootL,
    ToeL,
    ThighR,
    ShinR,
    FootR,
    ToeR,
    kJoints
};

const char* const kJointNames[kJoints] = {"Root",  "Hips",     "Spine",     "Chest",     "Neck",
                                          "Head",  "Jaw",      "ClavicleL", "UpperArmL", "ForeArmL",
                                          "HandL", "FingersL", "ClavicleR", "UpperArmR", "ForeArmR",
                                          "HandR", "FingersR", "ThighL",    "ShinL",     "FootL",
                                          "ToeL",  "ThighR",   "ShinR",     "FootR",     "ToeR"};
const int kParent[kJoints] = {-1,        Root,      Hips,      Spine,    Chest,  Neck,  Head,
                              Chest,     ClavicleL, UpperArmL, ForeArmL, HandL,  Chest, ClavicleR,
                              UpperArmR, ForeArmR,  HandR,     Hips,     ThighL, ShinL, FootL,
                              Hips,      ThighR,    ShinR,     FootR};

// Materials: skin, clothes, trousers, the kind's extra (shoes, armour, straps), the eyes.
enum Mat { Skin, Clothes, Trousers, Extra, Eyes, kMats };
constexpr int kLods = 4;

// How a kind differs: proportions, radii, colours, extras.
struct Build {
    float height = 1.8f;      // standing height
    float girth = 1.0f;       // radius factor of the trunk
    float limbs = 1.0f;       // radius factor of arms and legs
    float belly = 0.0f;       // extra belly radius, m
    float shoulders = 1.0f;   // shoulder width factor
    bool sleeves = true;      // clothes over the upper arms
    bool shirt = true;        // clothes over the trunk (otherwise skin)
    bool rags = false;        // torn strips hanging from the shirt
    bool armour = false;      // helmet, chest plate, pads
    float colours[kMats][3];  // base colour of each material (linear)
    const char* names[kMats];
};

Build buildOf(int kind) {
    Build b;
    switch (kind) {
        case 1:  // the shambler in torn clothes
            b.rags = true;
            b.colours[Skin][0] = 0.42f, b.colours[Skin][1] = 0.50f, b.colours[Skin][2] = 0.36f;
            b.colours[Clothes][0] = 0.36f, b.colours[Clothes][1] = 0.30f,
            b.colours[Clothes][2] = 0.22f;
            b.colours[Trousers][0] = 0.18f, b.colours[Trousers][1] = 0.20f,
            b.colours[Trousers][2] = 0.28f;
            b.colours[Extra][0] = 0.10f, b.colours[Extra][1] = 0.08f, b.colours[Extra][2] = 0.07f;
            break;
        case 2:  // the bloated one
            b.girth = 1.25f, b.belly = 0.13f, b.limbs = 1.2f, b.sleeves = false;
            b.colours[Skin][0] = 0.55f, b.colours[Skin][1] = 0.52f, b.colours[Skin][2] = 0.38f;
            b.colours[Clothes][0] = 0.62f, b.colours[Clothes][1] = 0.60f,
            b.colours[Clothes][2] = 0.50f;
            b.colours[Trousers][0] = 0.25f, b.colours[Trousers][1] = 0.22f,
            b.colours[Trousers][2] = 0.18f;
            b.colours[Extra][0] = 0.12f, b.colours[Extra][1] = 0.10f, b.colours[Extra][2] = 0.08f;
            break;
        case 3:  // the lean runner, bare to the waist
            b.girth = 0.78f, b.limbs = 0.8f, b.shirt = false, b.sleeves = false, b.height = 1.84f;
            b.colours[Skin][0] = 0.50f, b.colours[Skin][1] = 0.40f, b.colours[Skin][2] = 0.36f;
            b.colours[Clothes][0] = 0.50f, b.colours[Clothes][1] = 0.40f,
            b.colours[Clothes][2] = 0.36f;
            b.colours[Trousers][0] = 0.30f, b.colours[Trousers][1] = 0.10f,
            b.colours[Trousers][2] = 0.08f;
            b.colours[Extra][0] = 0.85f, b.colours[Extra][1] = 0.85f, b.colours[Extra][2] = 0.80f;
            break;
        case 4:  // the armoured brute
            b.girth = 1.15f, b.limbs = 1.15f, b.shoulders = 1.15f, b.armour = true, b.height = 1.9f;
            b.colours[Skin][0] = 0.40f, b.colours[Skin][1] = 0.42f, b.colours[Skin][2] = 0.34f;
            b.colours[Clothes][0] = 0.16f, b.colours[Clothes][1] = 0.20f,
            b.colours[Clothes][2] = 0.14f;
            b.colours[Trousers][0] = 0.14f, b.colours[Trousers][1] = 0.16f,
            b.colours[Trousers][2] = 0.12f;
            b.colours[Extra][0] = 0.38f, b.colours[Extra][1] = 0.40f, b.colours[Extra][2] = 0.42f;
            break;
        default:  // the giant
            b.height = 2.3f, b.girth = 1.35f, b.limbs = 1.5f, b.shoulders = 1.35f,
            b.sleeves = false;
            b.shirt = false, b.rags = true;
            b.colours[Skin][0] = 0.46f, b.colours[Skin][1] = 0.34f, b.colours[Skin][2] = 0.32f;
            b.colours[Clothes][0] = 0.30f, b.colours[Clothes][1] = 0.24f,
            b.colours[Clothes][2] = 0.18f;
            b.colours[Trousers][0] = 0.28f, b.colours[Trousers][1] = 0.22f,
            b.colours[Trousers][2] = 0.16f;
            b.colours[Extra][0] = 0.22f, b.colours[Extra][1] = 0.20f, b.colours[Extra][2] = 0.18f;
            break;
    }
    b.names[Skin] = "skin";
    b.names[Clothes] = "clothes";
    b.names[Trousers] = "trousers";
    b.names[Extra] = kind == 4 ? "armour" : "leather";
    b.names[Eyes] = "eyes";
    b.colours[Eyes][0] = 0.55f, b.colours[Eyes][1] = 0.06f, b.colours[Eyes][2] = 0.03f;
    return b;
}

// Rest positions of the joints of a 1.8 m figure (facing +z, left at -x), before the kind's
// proportions.
const std::array<Vec3, kJoints> kRest = {{
    {0, 0, 0},
    {0, 0.95f, 0},
    {0, 1.10f, 0},
    {0, 1.30f, 0},
    {0, 1.50f, 0},
    {0, 1.60f, 0},
    {0, 1.60f, 0.05f},
    {-0.05f, 1.45f, 0},
    {-0.20f, 1.45f, 0},
    {-0.22f, 1.17f, 0},
    {-0.23f, 0.92f, 0},
    {-0.23f, 0.84f, 0.01f},
    {0.05f, 1.45f, 0},
    {0.20f, 1.45f, 0},
    {0.22f, 1.17f, 0},
    {0.23f, 0.92f, 0},
    {0.23f, 0.84f, 0.01f},
    {-0.10f, 0.92f, 0},
    {-0.10f, 0.50f, 0},
    {-0.10f, 0.08f, 0},
    {-0.10f, 0.02f, 0.14f},
    {0.10f, 0.92f, 0},
    {0.10f, 0.50f, 0},
    {0.10f, 0.08f, 0},
    {0.10f, 0.02f, 0.14f},
}};

std::array<Vec3, kJoints> restOf(const Build& b) {
    std::array<Vec3, kJoints> r = kRest;
    const float k = b.height / 1.8f;
    for (int j = 0; j < kJoints; ++j) {
        Vec3 p = r[j] * k;
        const bool arm = (j >= ClavicleL && j <= FingersR);
        if (arm) p.x *= b.shoulders * (0.85f + 0.15f * b.girth);
        if (j >= ThighL) p.x *= 0.8f + 0.2f * b.girth;
        r[j] = p;
    }
    return r;
}

// A capsule-like tube around a bone: from `a` to `b`, radius r0 at a and r1 at b, squashed by
// sx (across, along world x) and sz (front to back). Skinned to `bone`, blending into `from`
// near a and into `to` near b (-1: none).
struct Part {
    Vec3 a, b;
    float r0, r1;
    int bone, from, to;
    int mat;
    float sx = 1, sz = 1;
    float tear = 0;  // jagged lower edge: ring radii varied by this share
};

struct Mesh {
    std::vector<float> pos, nrm, wts;
    std::vector<uint8_t> jnt;
    std::vector<uint16_t> idx;
};

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void addPart(Mesh& m, const Part& p, int sides, int cap, int body) {
    Vec3 d = p.b - p.a;
    const float len = d.magnitude();
    d = d * (1.0f / std::max(len, 1e-6f));
    Vec3 u = std::fabs(d.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    u = (u - d * dot(u, d)).normalized();
    Vec3 w = cross(d, u);
    // Rings: a cap of `cap` rings, `body` rings along the bone, a cap, and a pole at each end.
    struct Ring {
        float along, radius;
    };
    std::vector<Ring> rings;
    for (int i = 1; i <= cap; ++i) {
        float ph = (90.0f - 90.0f * i / (cap + 1)) * kDeg;
        rings.push_back({-p.r0 * std::sin(ph), p.r0 * std::cos(ph)});
    }
    for (int i = 0; i < body; ++i) {
        float t = float(i) / (body - 1);
        rings.push_back({len * t, p.r0 + (p.r1 - p.r0) * t});
    }
    for (int i = cap; i >= 1; --i) {
        float ph = (90.0f - 90.0f * i / (cap + 1)) * kDeg;
        rings.push_back({len + p.r1 * std::sin(ph), p.r1 * std::cos(ph)});
    }
    const uint16_t base = static_cast<uint16_t>(m.pos.size() / 3);
    auto vertex = [&](Vec3 q, Vec3 n, float along) {
        m.pos.insert(m.pos.end(), {q.x, q.y, q.z});
        m.nrm.insert(m.nrm.end(), {n.x, n.y, n.z});
        const float t = along / std::max(len, 1e-6f);
        float wf = p.from >= 0 ? 0.5f * (1 - smoothstep(-0.1f, 0.3f, t)) : 0.0f;
        float wt = p.to >= 0 ? 0.5f * smoothstep(0.7f, 1.1f, t) : 0.0f;
        // Quantise to 1/256 so that the three weights sum to exactly 1 in float.
        wf = std::round(wf * 256) / 256;
        wt = std::round(wt * 256) / 256;
        float wb = 1 - wf - wt;
        // Unused slots hold joint 0 with weight 0.
        const int js[3] = {p.bone, p.from, p.to};
        const float ws[3] = {wb, wf, wt};
        int used = 0;
        for (int k = 0; k < 3; ++k)
            if (ws[k] > 0) {
                m.jnt.push_back(uint8_t(js[k]));
                m.wts.push_back(ws[k]);
                ++used;
            }
        for (; used < 4; ++used) {
            m.jnt.push_back(0);
            m.wts.push_back(0.0f);
        }
    };
    vertex(p.a - d * p.r0, -d, -p.r0);
    uint32_t jag = 0x9e3779b9u * uint32_t(base + 1);
    for (const Ring& r : rings)
        for (int s = 0; s < sides; ++s) {
            float ang = 2 * 3.14159265f * s / sides;
            float rad = r.radius;
            if (p.tear > 0 && r.along <= 0.01f) {
                jag = jag * 1664525u + 1013904223u;
                rad *= 1 - p.tear * ((jag >> 8) % 100) / 100.0f;
            }
            Vec3 radial = u * (std::cos(ang) * p.sx) + w * (std::sin(ang) * p.sz);
            Vec3 n = (u * (std::cos(ang) / p.sx) + w * (std::sin(ang) / p.sz)).normalized();
            vertex(p.a + d * r.along + radial * rad, n, r.along);
        }
    vertex(p.b + d * p.r1, d, len + p.r1);
    const int nr = static_cast<int>(rings.size());
    auto at = [&](int ring, int s) { return uint16_t(base + 1 + ring * sides + (s % sides)); };
    const uint16_t south = base, north = uint16_t(base + 1 + nr * sides);
    // Counter-clockwise seen from outside: the ring runs u -> w, with w = d x u.
    for (int s = 0; s < sides; ++s) m.idx.insert(m.idx.end(), {south, at(0, s + 1), at(0, s)});
    for (int r = 0; r + 1 < nr; ++r)
        for (int s = 0; s < sides; ++s)
            m.idx.insert(m.idx.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s),
                                       at(r + 1, s + 1), at(r + 1, s)});
    for (int s = 0; s < sides; ++s)
        m.idx.insert(m.idx.end(), {at(nr - 1, s), at(nr - 1, s + 1), north});
}

std::vector<Part> partsOf(const Build& b, const std::array<Vec3, kJoints>& j) {
    const float k = b.height / 1.8f, g = b.girth * k, l = b.limbs * k;
    const int shirt = b.shirt ? Clothes : Skin;
    const int sleeve = b.sleeves ? Clothes : Skin;
    std::vector<Part> p;
    auto up = [](Vec3 v, float y) { return v + Vec3{0, y, 0}; };
    p.push_back({up(j[Hips], -0.06f * k), up(j[Hips], 0.10f * k), 0.15f * g, 0.14f * g, Hips, -1,
                 Spine, Trousers, 1.15f, 0.8f});
    p.push_back({up(j[Spine], -0.02f * k), up(j[Chest], 0.0f), 0.14f * g + b.belly,
                 0.15f * g + b.belly * 0.5f, Spine, Hips, Chest, shirt, 1.1f, 0.85f + b.belly * 2,
                 b.rags && b.shirt ? 0.2f : 0.0f});
    p.push_back({up(j[Chest], -0.02f * k), up(j[Neck], -0.04f * k), 0.16f * g, 0.15f * g, Chest,
                 Spine, -1, shirt, 1.2f * b.shoulders, 0.75f});
    p.push_back({up(j[Neck], -0.03f * k), j[Head], 0.05f * g, 0.05f * g, Neck, Chest, Head, Skin});
    p.push_back({up(j[Head], 0.075f * k), up(j[Head], 0.14f * k), 0.088f * k, 0.085f * k, Head, -1,
                 -1, Skin, 0.92f, 1.12f});
    p.push_back({j[Jaw] + Vec3{0, 0.02f * k, -0.02f * k}, j[Jaw] + Vec3{0, -0.01f * k, 0.03f * k},
                 0.05f * k, 0.04f * k, Jaw, -1, -1, Skin, 1.2f, 1});
    // Red eyes and a dark mouth on the face (the head's front is 0.1 m ahead of its joint,
    // the helmet's 0.13 m).
    const float eyeDepth = b.armour ? 0.12f : 0.086f;
    for (float sx : {-1.0f, 1.0f}) {
        const Vec3 e = j[Head] + Vec3{sx * 0.035f * k, 0.1f * k, eyeDepth * k};
        p.push_back({e, e + Vec3{0, 0, 0.005f * k}, 0.018f * k, 0.018f * k, Head, -1, -1, Eyes});
    }
    {
        const Vec3 m = j[Jaw] + Vec3{0, -0.005f * k, 0.068f * k};
        p.push_back({m - Vec3{0.02f * k, 0, 0}, m + Vec3{0.02f * k, 0, 0}, 0.012f * k, 0.012f * k,
                     Jaw, -1, -1, Eyes});
    }
    for (int side = 0; side < 2; ++side) {
        const int o = side * (ClavicleR - ClavicleL);
        p.push_back({j[ClavicleL + o], j[UpperArmL + o], 0.065f * g, 0.06f * l, ClavicleL + o,
                     Chest, UpperArmL + o, shirt, 1, 0.9f});
        p.push_back({j[UpperArmL + o], j[ForeArmL + o], 0.058f * l, 0.05f * l, UpperArmL + o,
                     ClavicleL + o, ForeArmL + o, sleeve, 1, 1,
                     b.rags && b.sleeves ? 0.25f : 0.0f});
        p.push_back({j[ForeArmL + o], j[HandL + o], 0.048f * l, 0.038f * l, ForeArmL + o,
                     UpperArmL + o, HandL + o, Skin});
        p.push_back({j[HandL + o], j[FingersL + o], 0.04f * l, 0.035f * l, HandL + o, -1,
                     FingersL + o, Skin, 0.6f, 1.1f});
        p.push_back({j[FingersL + o], j[FingersL + o] + Vec3{0, -0.07f * k, 0.02f * k}, 0.03f * l,
                     0.02f * l, FingersL + o, -1, -1, Skin, 0.6f, 1.2f});
    }
    for (int side = 0; side < 2; ++side) {
        const int o = side * (ThighR - ThighL);
        p.push_back({j[ThighL + o], j[ShinL + o], 0.085f * l, 0.06f * l, ThighL + o, Hips,
                     ShinL + o, Trousers});
        p.push_back({j[ShinL + o], j[FootL + o], 0.058f * l, 0.045f * l, ShinL + o, ThighL + o,
                     FootL + o, Trousers});
        p.push_back({j[FootL + o] + Vec3{0, -0.02f * k, -0.03f * k}, j[ToeL + o], 0.045f * l,
                     0.04f * l, FootL + o, ShinL + o, ToeL + o, Extra, 1.1f, 1});
    }
    if (b.rags) {
        // Torn strips hanging from the shirt (or a loincloth on a bare trunk).
        const float xs[3] = {-0.09f, 0.03f, 0.1f};
        for (int i = 0; i < 3; ++i) {
            // From the shirt's hem over the belly, or the belt of a bare trunk.
            const float front =
                b.shirt ? (0.14f * g + b.belly) * (0.85f + b.belly * 2) * 0.92f : 0.13f * g;
            Vec3 top = b.shirt ? Vec3{xs[i] * g, j[Spine].y - 0.01f * k, front}
                               : j[Hips] + Vec3{xs[i] * g, 0.02f * k, front};
            p.push_back({top, top + Vec3{0.01f, -0.22f * k - 0.04f * i, 0.02f}, 0.035f * k,
                         0.015f * k, Hips, -1, -1, b.shirt ? Clothes : Extra, 1.4f, 0.35f});
        }
    }
    if (b.armour) {
        p.push_back({up(j[Head], 0.09f * k), up(j[Head], 0.17f * k), 0.115f * k, 0.11f * k, Head,
                     -1, -1, Extra, 0.95f, 1.1f});
        p.push_back({up(j[Spine], 0.06f * k) + Vec3{0, 0, 0.04f * g},
                     up(j[Neck], -0.06f * k) + Vec3{0, 0, 0.05f * g}, 0.16f * g, 0.17f * g, Chest,
                     Spine, -1, Extra, 1.15f, 0.7f});
        for (int side = 0; side < 2; ++side) {
            const int o = side * (ClavicleR - ClavicleL);
            Vec3 s = j[UpperArmL + o] + Vec3{0, 0.04f * k, 0};
            p.push_back({s, s + Vec3{0, -0.07f * k, 0}, 0.085f * g, 0.07f * g, UpperArmL + o, -1,
                         -1, Extra});
            const int q = side * (ThighR - ThighL);
            Vec3 knee = j[ShinL + q] + Vec3{0, 0.02f * k, 0.05f * l};
            p.push_back({knee, knee + Vec3{0, -0.1f * k, 0}, 0.05f * l, 0.045f * l, ShinL + q, -1,
                         -1, Extra, 1, 0.6f});
        }
    }
    if (!b.shirt && !b.rags) {
        // A belt over the shorts.
        p.push_back({up(j[Hips], 0.07f * k), up(j[Hips], 0.11f * k), 0.155f * g, 0.155f * g, Hips,
                     -1, -1, Extra, 1.15f, 0.8f});
    }
    return p;
}

// Joint angles of a pose, degrees about x (a hanging limb swings back for positive angles, an
// upright one tips forward), with a little roll about z for the arms.
struct Angles {
    float body = 0, lean = 0, chest = 0, head = 0, jaw = 0;
    float shoulder[2]{}, elbow[2]{}, armOut[2]{}, hip[2]{}, knee[2]{}, ankle[2]{};
    float bob = 0, twist = 0;
    float down = 0;  // 0 standing to 1 lying: lifts the body by its back's depth
};

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// `t` in [0, 1] over the clip.
Angles anglesOf(int clip, float t, int kind) {
    Angles a;
    const float ph = t * 2 * 3.14159265f;
    const float sw = std::sin(ph), cs = std::cos(ph);
    const float heavy = kind == 2 || kind == 5 ? 1.0f : 0.0f;
    switch (clip) {
        case 0: {  // Idle: a slow sway, the head lolling, the jaw working
            a.lean = 8 + 3 * sw;
            a.chest = 4 + 2 * sw;
            a.head = 10 + 6 * std::sin(ph + 1);
            a.jaw = 8 + 8 * std::sin(ph * 2);
            a.shoulder[0] = -18 + 5 * sw, a.shoulder[1] = -12 - 5 * sw;
            a.elbow[0] = a.elbow[1] = -20;
            a.armOut[0] = a.armOut[1] = 6 + 6 * heavy;
            a.hip[0] = -4, a.hip[1] = 3, a.knee[0] = 6, a.knee[1] = 4;
            a.twist = 4 * sw;
            break;
        }
        case 1: {  // Walk: a shamble, arms reaching forward, one foot dragging
            a.hip[0] = 25 * sw, a.hip[1] = -22 * sw;
            a.knee[0] = 8 + 30 * std::max(0.0f, -cs);
            a.knee[1] = 8 + 22 * std::max(0.0f, cs);
            a.ankle[0] = -10 * sw, a.ankle[1] = 8 * sw;
            a.shoulder[0] = -70 - 10 * sw, a.shoulder[1] = -62 + 10 * sw;
            a.elbow[0] = a.elbow[1] = -15;
            a.armOut[0] = a.armOut[1] = 8;
            a.lean = 14, a.chest = 6, a.head = -6 + 5 * sw, a.jaw = 14;
            a.twist = 8 * sw;
            a.bob = 0.02f * std::fabs(cs);
            break;
        }
        case 2: {  // ChaseRun
            a.hip[0] = 40 * sw, a.hip[1] = -40 * sw;
            a.knee[0] = 12 + 55 * std::max(0.0f, -cs);
            a.knee[1] = 12 + 55 * std::max(0.0f, cs);
            a.ankle[0] = -15 * sw, a.ankle[1] = 15 * sw;
            a.shoulder[0] = -80 - 14 * sw, a.shoulder[1] = -80 + 14 * sw;
            a.elbow[0] = a.elbow[1] = -12;
            a.armOut[0] = a.armOut[1] = 5;
            a.lean = 18, a.chest = 6, a.head = -12, a.jaw = 20;
            a.twist = 10 * sw;
            a.bob = 0.03f * std::fabs(cs);
            break;
        }
        case 3: {  // AttackPlayer: both arms over the head, a blow down to the front, recover
            float raise = t < 0.4f ? smooth01(t / 0.4f) : 1 - smooth01((t - 0.4f) / 0.25f);
            float strike = t < 0.4f ? 0
                                    : (t < 0.65f ? smooth01((t - 0.4f) / 0.25f)
                                                 : 1 - smooth01((t - 0.65f) / 0.35f));
            a.shoulder[0] = a.shoulder[1] = -60 - 100 * raise - 10 * strike;
            a.elbow[0] = a.elbow[1] = -30 * raise - 5;
            a.armOut[0] = a.armOut[1] = 10 * raise;
            a.lean = -8 * raise + 26 * strike + 6;
            a.chest = -6 * raise + 10 * strike;
            a.head = -10 * raise + 8 * strike, a.jaw = 25 * raise + 10;
            a.hip[0] = -18 * strike - 6, a.hip[1] = 14, a.knee[0] = 18 * strike + 8, a.knee[1] = 10;
            break;
        }
        default: {  // Z_FallingBack: tips over backwards about the heels and lies still
            float f = smooth01(t / 0.85f);
            float buckle = smooth01(t / 0.35f) * (1 - smooth01((t - 0.35f) / 0.5f));
            a.body = -86 * f;
            a.down = f;
            a.lean = -10 * f + 15 * buckle;
            a.head = 25 * f - 10 * buckle;
            a.jaw = 20 * f;
            a.shoulder[0] = -40 - 110 * f, a.shoulder[1] = -40 - 80 * f;
            a.armOut[0] = a.armOut[1] = 25 * f;
            a.elbow[0] = -20 * f, a.elbow[1] = -40 * f;
            a.hip[0] = -25 * f, a.knee[0] = 35 * f + 25 * buckle;
            a.hip[1] = -8 * f, a.knee[1] = 12 * f + 25 * buckle;
            a.ankle[0] = a.ankle[1] = 20 * f;
            break;
        }
    }
    return a;
}

Quat rx(float deg) { return Quat::angleAxis(deg, Vec3::right()); }

struct ClipDef {
    const char* name;
    float seconds;
    bool loop;
    int keys;
};
const ClipDef kClips[5] = {{"Idle", 2.0f, true, 16},
                           {"Walk", 1.2f, true, 16},
                           {"ChaseRun", 0.7f, true, 16},
                           {"AttackPlayer", 1.0f, false, 20},
                           {"Z_FallingBack", 1.0f, false, 16}};

// Per key: each joint's rotation, the hips' and the root's translation.
void poseOf(const Angles& a, const std::array<Vec3, kJoints>& rest, float backDepth,
            std::array<Quat, kJoints>& r, Vec3& hips, Vec3& root) {
    r.fill(Quat::identity());
    // Falling about the heels: the root turns about a point 0.12 m behind the feet.
    const float pivot = -0.12f;
    r[Root] = rx(a.body);
    Vec3 back{0, 0, pivot};
    root = back - r[Root] * back + Vec3{0, a.down * backDepth, 0};
    r[Hips] = Quat::angleAxis(a.twist * 0.5f, Vec3::up());
    hips = rest[Hips] + Vec3{0, a.bob, 0};
    r[Spine] = rx(a.lean * 0.6f);
    r[Chest] = rx(a.lean * 0.4f + a.chest) * Quat::angleAxis(-a.twist, Vec3::up());
    r[Neck] = rx(a.head * 0.4f);
    r[Head] = rx(a.head * 0.6f);
    r[Jaw] = rx(-a.jaw);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const int o = s * (ClavicleR - ClavicleL), q = s * (ThighR - ThighL);
        r[UpperArmL + o] = Quat::angleAxis(side * a.armOut[s], Vec3::forward()) * rx(a.shoulder[s]);
        r[ForeArmL + o] = rx(a.elbow[s]);
        r[HandL + o] = rx(-10);
        r[FingersL + o] = rx(-25);
        r[ThighL + q] = rx(a.hip[s]);
        r[ShinL + q] = rx(a.knee[s]);
        r[FootL + q] = rx(a.ankle[s]);
    }
}

// A mesh into glTF's right-handed frame (see mirror in Glb.h): x negated, triangles wound
// the other way.
void mirrorMesh(Mesh& m) {
    for (size_t i = 0; i < m.pos.size(); i += 3) m.pos[i] = -m.pos[i], m.nrm[i] = -m.nrm[i];
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3) std::swap(m.idx[i + 1], m.idx[i + 2]);
}

}  // namespace

std::string zombieFileName(int kind) { return "zombie" + std::to_string(kind) + ".glb"; }

std::vector<uint8_t> zombieGlb(int kind) {
    if (kind < 1 || kind > 5) return {};
    const Build b = buildOf(kind);
    const auto rest = restOf(b);
    // Levels of detail: the full mesh, about half and about a quarter of its triangles (the
    // smallest parts left out), and a tenth for the far crowd (four-sided tubes), each a
    // skinned mesh of its own on the one skeleton.
    std::vector<std::vector<Mesh>> lods(kLods, std::vector<Mesh>(kMats));
    for (const Part& p : partsOf(b, rest)) {
        const bool small = p.r0 < 0.045f && p.r1 < 0.045f;
        const int sides = p.mat == Eyes ? 6 : small ? 7 : p.mat == Extra ? 9 : 10;
        addPart(lods[0][p.mat], p, sides, 2, 3);
        addPart(lods[1][p.mat], p, std::max(5, sides * 7 / 10), 1, 2);
        if (p.r0 >= 0.03f) addPart(lods[2][p.mat], p, std::max(4, sides / 2), 1, 2);
        if (p.r0 >= 0.04f) addPart(lods[3][p.mat], p, 4, 0, 2);
    }
    for (auto& meshes : lods)
        for (Mesh& m : meshes) mirrorMesh(m);
    Glb glb;
    nlohmann::json& doc = glb.json();
    nlohmann::json materials = nlohmann::json::array();
    for (int m = 0; m < kMats; ++m) {
        const bool metal = kind == 4 && m == Extra;
        const char* tint = m == Skin                         ? "skin"
                           : (m == Clothes || m == Trousers) ? "clothes"
                                                             : "none";
        if (m == Clothes && !b.shirt && !b.sleeves) tint = "skin";
        materials.push_back(
            {{"name", b.names[m]},
             {"pbrMetallicRoughness",
              {{"baseColorFactor", {b.colours[m][0], b.colours[m][1], b.colours[m][2], 1.0f}},
               {"metallicFactor", metal ? 0.8f : 0.0f},
               {"roughnessFactor", metal ? 0.45f : 0.9f}}},
             {"extras", {{"tint", tint}}}});
    }
    nlohmann::json meshesJson = nlohmann::json::array();
    for (int l = 0; l < kLods; ++l) {
        nlohmann::json prims = nlohmann::json::array();
        for (int m = 0; m < kMats; ++m) {
            const Mesh& mesh = lods[l][m];
            if (mesh.idx.empty()) continue;
            nlohmann::json attrs = {
                {"POSITION", glb.floats(mesh.pos, 3, "VEC3", 34962, true)},
                {"NORMAL", glb.floats(mesh.nrm, 3, "VEC3", 34962, false)},
                {"JOINTS_0", glb.bytes4(mesh.jnt, 34962)},
                {"WEIGHTS_0", glb.floats(mesh.wts, 4, "VEC4", 34962, false)},
            };
            prims.push_back(
                {{"attributes", attrs}, {"indices", glb.indices(mesh.idx)}, {"material", m}});
        }
        meshesJson.push_back(
            {{"name", "Zombie" + std::to_string(kind) + (l ? "_LOD" + std::to_string(l) : "")},
             {"primitives", prims}});
    }
    doc["materials"] = materials;
    doc["meshes"] = meshesJson;

    // Nodes: the skinned meshes, finest first (scene roots without transforms), then the
    // joints.
    nlohmann::json nodes = nlohmann::json::array();
    for (int l = 0; l < kLods; ++l)
        nodes.push_back({{"name", l ? "Body_LOD" + std::to_string(l) : std::string("Body")},
                         {"mesh", l},
                         {"skin", 0}});
    writeSkeleton(glb, nodes, kJointNames, kParent, rest);
    doc["scenes"] = {{{"nodes", {0, 1, 2, 3, kLods}}}};
    doc["scene"] = 0;

    // How far the back reaches behind the spine: what lifts a body lying on its back.
    const float k = b.height / 1.8f;
    const float backDepth =
        std::max(0.0f, (0.14f * b.girth * k + b.belly) * (0.85f + b.belly * 2) - 0.12f);
    nlohmann::json anims = nlohmann::json::array();
    for (int c = 0; c < 5; ++c) {
        const ClipDef& def = kClips[c];
        std::vector<float> times;
        std::vector<std::vector<float>> rot(kJoints);
        std::vector<float> hipsT, rootT;
        for (int k = 0; k <= def.keys; ++k) {
            const float t = float(k) / def.keys;
            times.push_back(t * def.seconds);
            std::array<Quat, kJoints> r;
            Vec3 hips, root;
            poseOf(anglesOf(c, def.loop ? (k == def.keys ? 0.0f : t) : t, kind), rest, backDepth, r,
                   hips, root);
            for (int j = 0; j < kJoints; ++j) {
                Quat q = mirror(r[j]);
                // Keep neighbouring keys in one hemisphere so interpolation takes the short way.
                if (k > 0) {
                    const float* p = &rot[j][rot[j].size() - 4];
                    if (p[0] * q.x + p[1] * q.y + p[2] * q.z + p[3] * q.w < 0)
                        q = {-q.x, -q.y, -q.z, -q.w};
                }
                rot[j].insert(rot[j].end(), {q.x, q.y, q.z, q.w});
            }
            hipsT.insert(hipsT.end(), {-hips.x, hips.y, hips.z});
            rootT.insert(rootT.end(), {-root.x, root.y, root.z});
        }
        const int input = glb.floats(times, 1, "SCALAR", 0, true);
        nlohmann::json samplers = nlohmann::json::array();
        nlohmann::json channels = nlohmann::json::array();
        auto channel = [&](int joint, const char* path, int output) {
            samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
            channels.push_back({{"sampler", samplers.size() - 1},
                                {"target", {{"node", joint + kLods}, {"path", path}}}});
        };
        for (int j = 0; j < kJoints; ++j)
            channel(j, "rotation", glb.floats(rot[j], 4, "VEC4", 0, false));
        channel(Hips, "translation", glb.floats(hipsT, 3, "VEC3", 0, false));
        channel(Root, "translation", glb.floats(rootT, 3, "VEC3", 0, false));
        anims.push_back({{"name", def.name}, {"samplers", samplers}, {"channels", channels}});
    }
    doc["animations"] = anims;
    return glb.finish();
}

}  // namespace horde::assetgen
