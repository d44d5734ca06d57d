// The shop's pictures: shapes measured per pixel centre (signed distances), each drawn over a
// dark rim, shaded from top to bottom and smoothed over about a pixel at its edges.
#include "scenes/menu/GunPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/assets/ModelPicture.h"
#include "scenes/weapons/GunModels.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes::menu {

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb kMetal{0.25f, 0.26f, 0.28f};
constexpr Rgb kDark{0.13f, 0.13f, 0.14f};
constexpr Rgb kSteel{0.48f, 0.5f, 0.53f};
constexpr Rgb kWood{0.52f, 0.3f, 0.15f};
constexpr Rgb kTan{0.72f, 0.62f, 0.44f};
constexpr Rgb kOlive{0.38f, 0.43f, 0.27f};
constexpr Rgb kRed{1, 0.12f, 0.08f};
constexpr Rgb kGlass{0.2f, 0.35f, 0.5f};

// One part: a rounded box (cx, cy the centre, w x h, corner radius, turned by `turn` degrees
// clockwise) or a ring (a circle of radius w / 2 drawn with thickness h). A hole cuts what is
// drawn before it, rim included.
struct Part {
    enum Kind { Box, Ring, Hole } kind;
    float cx, cy, w, h, radius, turn;
    Rgb color;
};

Part box(float cx, float cy, float w, float h, float radius, Rgb c, float turn = 0) {
    return {Part::Box, cx, cy, w, h, radius, turn, c};
}
Part ring(float cx, float cy, float diameter, float thick, Rgb c) {
    return {Part::Ring, cx, cy, diameter, thick, 0, 0, c};
}
Part hole(float cx, float cy, float w, float h, float radius, float turn = 0) {
    return {Part::Hole, cx, cy, w, h, radius, turn, {}};
}

// Signed distance from (x, y) to the part's edge: negative inside. Also the point's height
// within the part from its top (0) to its bottom (1), for the shading.
float distance(const Part& p, float x, float y, float& down) {
    float dx = x - p.cx, dy = y - p.cy;
    if (p.kind == Part::Ring) {
        down = 0.5f + dy / std::max(1.0f, p.w);
        return std::fabs(std::hypot(dx, dy) - p.w * 0.5f) - p.h * 0.5f;
    }
    const float a = p.turn * 3.14159265f / 180;
    const float lx = dx * std::cos(a) + dy * std::sin(a);
    const float ly = -dx * std::sin(a) + dy * std::cos(a);
    down = 0.5f + ly / std::max(1.0f, p.h);
    const float r = std::min({p.radius, p.w * 0.5f, p.h * 0.5f});
    const float qx = std::fabs(lx) - (p.w * 0.5f - r);
    const float qy = std::fabs(ly) - (p.h * 0.5f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float cover(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

struct Rgba {
    float r, g, b, a;
};

Rgba over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Paints the parts in order, each over a rim 1.6 pixels wide.
PictureRef paint(int width, int height, const std::vector<Part>& parts) {
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgba.resize(size_t(width) * height * 4);
    constexpr float kRim = 1.6f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            Rgba c{0, 0, 0, 0};
            for (const Part& p : parts) {
                float down = 0;
                const float d = distance(p, px, py, down);
                if (p.kind == Part::Hole) {
                    c.a *= 1 - cover(-d);
                    continue;
                }
                c = over({0.04f, 0.04f, 0.05f, 0.9f * cover(kRim - d)}, c);
                // Lit from above: the top edge brighter, the bottom darker.
                const float light = 1.25f - 0.5f * std::clamp(down, 0.0f, 1.0f);
                c = over({p.color.r * light, p.color.g * light, p.color.b * light, cover(-d)}, c);
            }
            uint8_t* o = &pic.rgba[(size_t(y) * width + x) * 4];
            o[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            o[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            o[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            o[3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    return std::make_shared<const Picture>(std::move(pic));
}

// The guns, 256 x 96, muzzle to the right, in gun-number order.
std::vector<Part> gunParts(int gun) {
    switch (gun) {
        case 1:  // the starter pistol: a plain slide, a steep grip
            return {ring(122, 58, 20, 4, kDark),      box(96, 68, 26, 46, 5, kDark, -14),
                    box(128, 50, 104, 12, 3, kMetal), box(132, 36, 116, 22, 4, kSteel),
                    box(194, 38, 8, 10, 2, kDark),    box(84, 23, 6, 6, 1, kDark),
                    box(180, 23, 5, 6, 1, kDark),     box(150, 31, 30, 4, 1, kMetal)};
        case 2:  // the quiet pistol: a long suppressor and a red dot
            return {ring(114, 58, 20, 4, kDark),     box(88, 68, 26, 46, 5, kDark, -14),
                    box(118, 50, 96, 12, 3, kMetal), box(120, 38, 104, 22, 4, kDark),
                    box(206, 40, 76, 16, 7, kDark),  box(176, 40, 4, 16, 1, kMetal),
                    box(112, 21, 30, 14, 4, kMetal), box(112, 21, 8, 8, 4, kRed)};
        case 3:  // agram: a boxy machine pistol, perforated shroud, straight magazine
            return {ring(120, 55, 18, 3, kDark),
                    box(44, 40, 44, 5, 2, kMetal),
                    box(98, 66, 18, 34, 4, kDark, -12),
                    box(142, 72, 16, 44, 3, kDark),
                    box(118, 40, 118, 26, 3, kMetal),
                    box(196, 41, 46, 18, 4, kDark),
                    hole(186, 41, 5, 5, 3),
                    hole(198, 41, 5, 5, 3),
                    hole(210, 41, 5, 5, 3),
                    box(226, 41, 12, 7, 2, kMetal)};
        case 4:  // uzi: a square receiver, the magazine through the grip, a folded wire stock
            return {ring(144, 62, 20, 3, kDark),      box(56, 30, 56, 5, 2, kSteel),
                    box(32, 42, 5, 28, 2, kSteel),    box(122, 74, 22, 54, 4, kDark, -4),
                    box(128, 40, 104, 30, 4, kMetal), box(186, 44, 18, 8, 2, kDark),
                    box(110, 24, 40, 6, 2, kDark)};
        case 5:  // vector: a stepped, angled lower and a forward magazine
            return {box(56, 42, 52, 18, 5, kDark),      box(108, 66, 18, 34, 4, kDark, -10),
                    box(156, 76, 16, 40, 3, kDark, 12), box(142, 56, 70, 24, 6, kSteel, -8),
                    box(130, 36, 112, 22, 5, kSteel),   box(202, 38, 26, 9, 2, kDark),
                    box(130, 23, 80, 5, 1, kDark)};
        case 6:  // mp5: a round receiver, a curved magazine, a slim stock and a ring front sight
            return {ring(206, 28, 10, 3, kMetal),        box(46, 44, 62, 16, 5, kDark),
                    box(104, 64, 18, 34, 4, kDark, -15), box(152, 68, 15, 40, 3, kDark, 16),
                    box(124, 38, 120, 18, 8, kMetal),    box(182, 44, 42, 18, 8, kDark),
                    box(214, 42, 20, 6, 2, kMetal),      box(90, 27, 12, 6, 2, kMetal)};
        case 7:  // p90: a rounded bullpup with its magazine along the top and a thumb hole
            return {box(128, 50, 176, 42, 18, kDark), hole(92, 58, 20, 18, 9),
                    box(138, 25, 124, 12, 4, kSteel), box(226, 46, 18, 9, 2, kMetal)};
        case 8:  // shotgun: a long barrel over the tube magazine, a wooden pump and stock
            return {ring(92, 58, 18, 3, kDark),      box(36, 50, 66, 20, 6, kWood, 8),
                    box(86, 42, 52, 22, 4, kMetal),  box(168, 46, 116, 9, 4, kMetal),
                    box(172, 35, 156, 8, 3, kSteel), box(170, 47, 44, 14, 4, kWood),
                    box(246, 31, 4, 5, 1, kDark)};
        case 9:  // scar: tan furniture, a long top rail, a folding stock with a cut-out
            return {ring(118, 55, 18, 3, kDark),
                    box(40, 44, 64, 22, 4, kTan),
                    hole(40, 44, 26, 8, 4),
                    box(100, 62, 18, 32, 4, kDark, -15),
                    box(142, 66, 16, 38, 3, kDark, 8),
                    box(120, 38, 128, 22, 4, kTan),
                    box(188, 40, 56, 20, 4, kTan),
                    box(224, 40, 30, 7, 2, kDark),
                    box(140, 24, 150, 6, 1, kDark)};
        case 10:  // m416: black, a collapsible stock on a buffer tube, railed handguard
            return {ring(122, 55, 18, 3, kDark),         box(74, 38, 36, 9, 3, kDark),
                    box(40, 42, 48, 18, 4, kDark),       box(104, 62, 18, 32, 4, kDark, -15),
                    box(144, 68, 16, 40, 3, kMetal, 12), box(120, 38, 100, 22, 4, kMetal),
                    box(184, 40, 56, 20, 3, kDark),      box(222, 40, 24, 6, 2, kMetal),
                    box(150, 26, 128, 6, 1, kDark),      box(206, 27, 5, 12, 1, kDark)};
        case 11:  // akm: wooden stock, grip and handguard, the banana magazine
            return {ring(124, 54, 18, 3, kDark),         box(38, 48, 72, 22, 6, kWood, 6),
                    box(102, 62, 18, 32, 4, kWood, -15), box(148, 70, 16, 46, 4, kMetal, 22),
                    box(120, 38, 100, 20, 3, kMetal),    box(182, 40, 52, 16, 5, kWood),
                    box(186, 30, 60, 5, 2, kMetal),      box(226, 40, 32, 6, 2, kMetal),
                    box(234, 30, 5, 12, 1, kDark)};
        case 12:  // the launcher: an olive tube, a cone warhead, grip and sight
            return {box(116, 68, 16, 28, 4, kDark, -10), box(140, 64, 14, 20, 3, kDark),
                    box(124, 44, 210, 26, 12, kOlive),   box(22, 44, 16, 34, 4, kDark),
                    box(236, 44, 26, 22, 10, kOlive),    box(250, 44, 10, 12, 5, kDark),
                    box(106, 25, 20, 12, 3, kDark),      box(170, 44, 4, 26, 1, kDark)};
        default:
            return {};
    }
}

std::vector<Part> attachmentParts(AttachmentPicture which) {
    switch (which) {
        case AttachmentPicture::IronSight:  // a rail with a notched rear sight and a front post
            return {box(80, 74, 144, 10, 2, kDark), box(34, 56, 12, 28, 2, kMetal),
                    box(56, 56, 12, 28, 2, kMetal), box(45, 66, 34, 10, 2, kMetal),
                    box(128, 54, 8, 32, 2, kSteel), box(128, 70, 24, 10, 2, kMetal)};
        case AttachmentPicture::RedDot:  // a housing on its mount, the lens with its red dot
            return {box(80, 76, 96, 10, 2, kDark), box(80, 50, 76, 44, 10, kMetal),
                    box(80, 48, 42, 28, 10, kGlass), box(80, 48, 10, 10, 5, kRed),
                    box(118, 34, 10, 14, 2, kDark)};
        case AttachmentPicture::ThreeX:  // a tube with its bells, turret and rings
            return {box(58, 66, 12, 22, 2, kDark),   box(104, 66, 12, 22, 2, kDark),
                    box(80, 48, 112, 18, 9, kMetal), box(136, 48, 30, 32, 9, kMetal),
                    box(22, 48, 24, 26, 8, kMetal),  box(80, 32, 18, 14, 3, kDark),
                    box(148, 48, 6, 26, 3, kGlass)};
        case AttachmentPicture::Suppressor:  // a long can with grooves and its thread
            return {box(14, 48, 18, 14, 3, kSteel), box(86, 48, 124, 30, 13, kDark),
                    box(56, 48, 3, 30, 1, kMetal),  box(86, 48, 3, 30, 1, kMetal),
                    box(116, 48, 3, 30, 1, kMetal), box(148, 48, 6, 12, 3, kMetal)};
    }
    return {};
}

}  // namespace

PictureRef drawnGunPicture(int gunNumber) {
    if (gunNumber < 1 || gunNumber > 12) return nullptr;
    static std::array<PictureRef, 12> made;
    static std::mutex guard;
    std::lock_guard lock(guard);
    PictureRef& p = made[gunNumber - 1];
    if (!p) p = paint(256, 96, gunParts(gunNumber));
    return p;
}

PictureRef gunPicture(int gunNumber, AssetLibrary& assets) {
    const tuning::GunTuning* t = tuning::gunTuning(gunNumber);
    if (!t) return nullptr;
    return std::make_shared<const Picture>(
        Picture::deferredPaint(256, 96, [t, gunNumber, &assets]() -> std::vector<uint8_t> {
            if (auto model = assets.model(gunModelName(*t))) {
                ModelPictureRequest q;
                q.leaveOut = {"gloves", "sleeve"};
                const bool rifle = t->kind == tuning::GunKind::Rifle;
                if (t->ironSight || rifle) q.parts.push_back(kIronSightPiece);
                if (t->redDot) q.parts.push_back(kRedDotPiece);
                if (t->threeXScope) q.parts.push_back(kScopePiece);
                if (t->supresser) q.parts.push_back(kSuppressorPiece);
                if (t->kind == tuning::GunKind::Launcher) q.parts.push_back(kRocketPiece);
                auto pixels = paintModelSide(*model, q);
                for (size_t i = 3; i < pixels.size(); i += 4)
                    if (pixels[i]) return pixels;
            }
            return drawnGunPicture(gunNumber)->pixels();
        }));
}

namespace {

// The models the shop's pictures are painted from, read once for the guns and the attachments.
AssetLibrary& shopAssets() {
    static AssetLibrary assets(AssetLibrary::defaultFolder());
    return assets;
}

}  // namespace

PictureRef gunPicture(int gunNumber) {
    if (gunNumber < 1 || gunNumber > 12) return nullptr;
    AssetLibrary& assets = shopAssets();
    static std::array<PictureRef, 12> made;
    static std::mutex guard;
    std::lock_guard lock(guard);
    PictureRef& p = made[gunNumber - 1];
    if (!p) p = gunPicture(gunNumber, assets);
    return p;
}

PictureRef drawnAttachmentPicture(AttachmentPicture which) {
    static std::array<PictureRef, 4> made;
    static std::mutex guard;
    std::lock_guard lock(guard);
    PictureRef& p = made[static_cast<int>(which)];
    if (!p) p = paint(160, 96, attachmentParts(which));
    return p;
}

PictureRef attachmentPicture(AttachmentPicture which, int gunNumber, AssetLibrary& assets) {
    struct View {
        const char* piece;
        float yaw, pitch;  // degrees the piece is turned before it is seen from its right
    };
    // The iron sight's notch and post read from nearly behind, the red dot's window from behind
    // and above; the scope and the can best from the side, as the guns do.
    static constexpr View kViews[4] = {{kIronSightPiece, -80, 5},
                                       {kRedDotPiece, -50, 14},
                                       {kScopePiece, -12, 6},
                                       {kSuppressorPiece, -8, 4}};
    const View& v = kViews[static_cast<int>(which)];
    const tuning::GunTuning* t = tuning::gunTuning(fittingGun(gunNumber));
    return std::make_shared<const Picture>(
        Picture::deferredPaint(160, 96, [v, which, t, &assets]() -> std::vector<uint8_t> {
            if (auto model = t ? assets.model(gunModelName(*t)) : nullptr) {
                ModelPictureRequest q;
                q.width = 160;
                q.height = 96;
                q.body = false;
                q.parts = {v.piece};
                // Turned about the upright, then its top tipped towards the viewer (+x).
                q.turn =
                    Quat::angleAxis(-v.pitch, Vec3::forward()) * Quat::angleAxis(v.yaw, Vec3::up());
                auto pixels = paintModelSide(*model, q);
                for (size_t i = 3; i < pixels.size(); i += 4)
                    if (pixels[i]) return pixels;
            }
            return drawnAttachmentPicture(which)->pixels();
        }));
}

PictureRef attachmentPicture(AttachmentPicture which, AssetLibrary& assets) {
    return attachmentPicture(which, kAttachmentModelGun, assets);
}

PictureRef attachmentPicture(AttachmentPicture which, int gunNumber) {
    AssetLibrary& assets = shopAssets();
    static std::array<std::array<PictureRef, 4>, 12> made;
    static std::mutex guard;
    std::lock_guard lock(guard);
    PictureRef& p = made[size_t(fittingGun(gunNumber) - 1)][static_cast<size_t>(which)];
    if (!p) p = attachmentPicture(which, gunNumber, assets);
    return p;
}

PictureRef attachmentPicture(AttachmentPicture which) {
    return attachmentPicture(which, kAttachmentModelGun);
}

int fittingGun(int gunNumber) {
    const tuning::GunTuning* t = tuning::gunTuning(gunNumber);
    return t && t->kind == tuning::GunKind::Rifle ? gunNumber : kAttachmentModelGun;
}

}  // namespace horde::scenes::menu
