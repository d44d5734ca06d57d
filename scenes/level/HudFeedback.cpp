// The HUD's feedback: markers, blow direction, vignette, shake, cues and the kill count's pop.
#include "scenes/level/HudFeedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/CombatFeed.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SoundClips.h"
#include "scenes/level/LevelUi.h"

namespace horde::scenes {

namespace {

// Turns new combat facts into short effects on the HUD. HudFeedback::update compares the feed's
// counters with the copies it kept, stamps the game time of what changed, and refresh derives
// visibility, alpha and shake from the age of those stamps, so there are no countdowns to
// maintain. The counters must be copied in start, before the first update. KillCountPop works the
// same way on a label's text. The pictures are computed pixel by pixel on first use and then
// shared, and buildHudFeedback creates the widgets and wires them up.
constexpr float kPi = 3.14159265f;

// refresh calls this every frame, so setActive is reached only when the state really changes.
void show(GameObject& o, bool shown) {
    if (o.activeSelf() != shown) o.setActive(shown);
}

// Coverage of a pixel whose centre lies `d` pixels inside a shape's edge.
float cover(float d) { return std::clamp(d + 0.5f, 0.0f, 1.0f); }

template <class F>
PictureRef paint(int size, F shade) {
    Picture p;
    p.width = p.height = size;
    p.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Shapes are sampled at pixel centres, hence the half; cover relies on this for its
            // one-pixel soft edge.
            const Color c = shade(x + 0.5f, y + 0.5f);
            uint8_t* o = &p.rgba[(size_t(y) * size + x) * 4];
            const float v[4] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i)
                o[i] = uint8_t(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
        }
    return std::make_shared<const Picture>(std::move(p));
}

// Distance of (x, y) inside a segment from a to b of half width `half` (negative: outside).
float insideSegment(float x, float y, Vec2 a, Vec2 b, float half) {
    const Vec2 ab = b - a, ap{x - a.x, y - a.y};
    // The nearest point of the segment, as a fraction from a to b. Clamping gives round ends: with
    // a (0,0), b (10,0) and half 2, the point (12,0) gets t = 1 and lies exactly on the edge. a
    // and b must differ, or this divides by zero.
    const float t =
        std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
    return half - std::sqrt(dx * dx + dy * dy);
}

// Brings an angle into [-180, 180): 270 becomes -90. fmod keeps the sign of its input, so negative
// remainders need the extra turn: -270 gives -90, then 270, then 90.
float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360;
    return a - 180;
}

}  // namespace

// --- HudFeedback -------------------------------------------------------------------------

float HudFeedback::strength(double since, double seconds) const {
    const double t = world().time().time() - since;
    // The initial stamps of -1e9 give a huge age and so strength 0. A hit 0.05 s old out of 0.15 s
    // gives about 0.67.
    if (t < 0 || t >= seconds) return 0;
    return static_cast<float>(1 - t / seconds);
}

float HudFeedback::hitStrength() const { return strength(hitAt_, kHitSeconds); }
float HudFeedback::killStrength() const { return strength(killAt_, kKillSeconds); }
float HudFeedback::blowStrength() const { return strength(blowAt_, kBlowSeconds); }
float HudFeedback::shakeStrength() const { return shakeScale_ * strength(shakeAt_, kShakeSeconds); }

// Skips empty slots, inactive objects and disabled controllers; null means no weapon is in hand.
WeaponController* HudFeedback::inHand() const {
    for (const Ref<GameObject>& g : guns)
        if (GameObject* o = g.get(); o && o->activeInHierarchy())
            if (auto* c = o->getComponent<WeaponController>(); c && c->enabled()) return c;
    return nullptr;
}

void HudFeedback::start() {
    // Facts from before this scene (the feed outlives loads) are not this level's.
    const CombatFeed& feed = world().service<CombatFeed>();
    hits_ = feed.hits();
    kills_ = feed.kills();
    blows_ = feed.blows();
    blasts_ = feed.blasts();
    refresh();
}

void HudFeedback::update() {
    const CombatFeed& feed = world().service<CombatFeed>();
    const double now = world().time().time();
    // A kill is tested first, so a frame with both a hit and a kill shows and sounds only the
    // kill. Several hits in one frame make one marker.
    if (feed.kills() != kills_) {
        killAt_ = now;
        hitAt_ = -1e9;  // the kill's marker replaces the hit's
        hitCue->clip = killSound;
        hitCue->play();
    } else if (feed.hits() != hits_) {
        hitAt_ = now;
        hitCue->clip = hitSound;
        hitCue->play();
    }
    // Both copies are updated whichever branch ran; otherwise a hit that came with a kill would
    // show up as new in the next frame.
    hits_ = feed.hits();
    kills_ = feed.kills();
    if (feed.blows() != blows_) {
        blows_ = feed.blows();
        blowAt_ = now;
        blowFrom_ = feed.lastBlowFrom();
    }
    if (feed.blasts() != blasts_) {
        blasts_ = feed.blasts();
        const float d = distance(view->gameObject().position(), feed.lastBlastAt());
        // Linear between the two distances: a blast 18 m away gives (30 - 18) / 24 = 0.5.
        const float scale = std::clamp((kShakeFar - d) / (kShakeFar - kShakeNear), 0.0f, 1.0f);
        // A nearer blast during a shake takes over; a farther one does not weaken it.
        if (scale > 0 && scale >= shakeStrength()) {
            shakeScale_ = scale;
            shakeAt_ = now;
        }
    }
    if (WeaponController* w = inHand()) {
        // The count belongs to one weapon, so it is compared only if the same weapon was in hand
        // last frame. After a switch the new weapon's count is just recorded, without a click.
        if (seen_.get() == w && w->dryPulls() != seenDry_) {
            ++dryClicks_;
            dryCue->clip = drySound;
            dryCue->play();
        }
        seen_ = *w;
        seenDry_ = w->dryPulls();
    } else {
        // Forgetting the weapon makes its next appearance start from a fresh count.
        seen_ = {};
    }
    refresh();
}

void HudFeedback::refresh() {
    const float hit = hitStrength(), kill = killStrength(), blow = blowStrength();
    show(hitMarker->gameObject(), hit > 0);
    // The square root keeps the marker bright for longer: at strength 0.25 the alpha is still 0.5.
    hitMarker->color.a = std::sqrt(hit);
    show(killMarker->gameObject(), kill > 0);
    killMarker->color.a = std::sqrt(kill);

    if (blow > 0) {
        const GameObject& eye = view->gameObject();
        const Vec3 to = blowFrom_ - eye.position();
        const Vec3 f = eye.forward(), r = eye.right();
        // Height is ignored; only the ground-plane parts along the view's forward and right axes
        // count. A striker straight to the right has ahead 0 and gets 90 degrees.
        const float ahead = to.x * f.x + to.z * f.z, side = to.x * r.x + to.z * r.z;
        blowAngle_ = ahead == 0 && side == 0 ? 0 : std::atan2(side, ahead) * 180 / kPi;
        const float stepDeg = 360.0f / kIndicatorSteps;
        // Steps are 22.5 degrees apart: -90 becomes 270 and step 12. An angle of 350 rounds to 16,
        // which the remainder brings back to 0.
        int step = int(std::lround((blowAngle_ < 0 ? blowAngle_ + 360 : blowAngle_) / stepDeg)) %
                   kIndicatorSteps;
        damageIndicator->sprite = damageArcPicture(step);
        // Stays fully opaque until the strength drops below 0.625, the first 0.375 s, then fades.
        damageIndicator->color.a = std::min(1.0f, blow * 1.6f);
    }
    show(damageIndicator->gameObject(), blow > 0);

    const float share = healthBar->normalizedValue();
    // With a share of 0.1 this is (0.4 - 0.1) / 0.4 = 0.75, and the alpha becomes 0.6.
    vignette_ = std::clamp((kVignetteFrom - share) / kVignetteFrom, 0.0f, 1.0f);
    show(vignette->gameObject(), vignette_ > 0);
    vignette->color.a = kVignetteAlpha * vignette_;

    const float shake = shakeStrength();
    if (shake > 0) {
        // Three unrelated swings, so the picture trembles rather than sways.
        const float t = static_cast<float>(world().time().time() - shakeAt_);
        const float a = kShakeDegrees * shake;
        view->shakeDegrees = {a * std::sin(t * 2 * kPi * 23), a * std::sin(t * 2 * kPi * 17 + 1.3f),
                              0.5f * a * std::sin(t * 2 * kPi * 11 + 0.7f)};
    } else {
        // Without this the view would keep the tilt of the last shaking frame.
        view->shakeDegrees = {};
    }
}

// --- KillCountPop ------------------------------------------------------------------------

float KillCountPop::popStrength() const {
    const double t = world().time().time() - popAt_;
    if (t < 0 || t >= kPopSeconds) return 0;
    return static_cast<float>(1 - t / kPopSeconds);
}

void KillCountPop::start() {
    seen_ = killsText->text;
    // Size and colour are captured once, and each frame is computed from them, so overlapping pops
    // never compound. A base size of 40 peaks at 58 and returns to 40.
    baseSize_ = killsText->fontSize;
    baseColor_ = killsText->color;
}

void KillCountPop::update() {
    Text& t = *killsText;
    if (t.text != seen_) {
        // The first count a level writes is no kill.
        if (!seen_.empty()) popAt_ = world().time().time();
        seen_ = t.text;
    }
    const float k = popStrength();
    t.fontSize = int(std::lround(baseSize_ * (1 + kPopGrowth * k)));
    t.color = lerp(baseColor_, kPopColor, k);
}

// --- pictures ----------------------------------------------------------------------------

PictureRef hitMarkerPicture() {
    static const PictureRef picture = paint(128, [](float x, float y) {
        const float c = 64;
        float ink = 0, rim = 0;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // Each tick runs diagonally from 22 to 54 px off the centre on both axes, which
                // leaves the gap in the middle.
                const Vec2 a{c + sx * 22, c + sy * 22}, b{c + sx * 54, c + sy * 54};
                ink = std::max(ink, cover(insideSegment(x, y, a, b, 6)));
                rim = std::max(rim, cover(insideSegment(x, y, a, b, 10)));
            }
        // White ticks on a dark rim, to read over the bright sand and sky.
        const float a = std::max(ink, rim * 0.6f);
        // Divides the rim's share out of the colour: full ink stays white, bare rim turns black at
        // alpha 0.6. The test avoids 0 / 0 outside the shape.
        const float white = a > 0 ? ink / a : 0;
        return Color{white, white, white, a};
    });
    return picture;
}

PictureRef damageArcPicture(int step) {
    static std::array<PictureRef, HudFeedback::kIndicatorSteps> pictures;
    // Accepts any step, negative ones too: -1 becomes 15.
    step = ((step % HudFeedback::kIndicatorSteps) + HudFeedback::kIndicatorSteps) %
           HudFeedback::kIndicatorSteps;
    if (!pictures[size_t(step)]) {
        const float aim = step * 2 * kPi / HudFeedback::kIndicatorSteps;
        pictures[size_t(step)] = paint(256, [aim](float x, float y) {
            const float dx = x - 128, dy = 128 - y;  // up is +y
            const float r = std::sqrt(dx * dx + dy * dy);
            // Clockwise from straight up, like a compass.
            const float off = std::fabs(wrapDegrees((std::atan2(dx, dy) - aim) * 180 / kPi));
            constexpr float kHalfWidth = 32, kOuter = 124, kInner = 98;  // degrees, px
            // Fades to nothing 32 degrees either side of the aim, wider than one step, so
            // neighbouring pictures overlap.
            const float across = std::clamp(1 - off / kHalfWidth, 0.0f, 1.0f);
            const float band = cover(std::min(kOuter - r, r - kInner));
            // Brightest along the outer edge and the middle, soft towards the ends.
            const float glow = std::clamp((r - kInner) / (kOuter - kInner), 0.0f, 1.0f);
            const float a = band * std::sqrt(across) * (0.45f + 0.55f * glow);
            return Color{1, 0.12f, 0.08f, a};
        });
    }
    return pictures[size_t(step)];
}

PictureRef vignettePicture() {
    static const PictureRef picture = paint(256, [](float x, float y) {
        const float dx = (x - 128) / 128, dy = (y - 128) / 128;
        const float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);  // 1 at the corners
        const float t = std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f);
        // A smooth ramp, clear up to 0.35 of the way to the corners. The middle of a screen edge
        // lies at about 0.71 and gets alpha of about 0.57.
        return Color{0.55f, 0, 0, t * t * (3 - 2 * t)};
    });
    return picture;
}

HudFeedback& buildHudFeedback(World& w, GameObject& hud, Camera& view, Slider& healthBar) {
    using level::at;
    auto image = [&](const char* name, const RectTransform::Layout& l, PictureRef picture,
                     Color c) -> Image& {
        GameObject& o = level::widget(w, name, hud, l);
        auto& img = o.addComponent<Image>();
        img.sprite = std::move(picture);
        img.color = c;
        // These pictures lie over the HUD, the vignette over all of it, and must not catch input
        // meant for the controls.
        img.raycastTarget = false;
        o.setActive(false);
        return img;
    };
    Image& vignette =
        image("LowHealthVignette", RectTransform::stretch(), vignettePicture(), Color::white());
    Image& arc = image("DamageIndicator", at({0.5f, 0.5f}, {0, 0}, {620, 620}), damageArcPicture(0),
                       Color::white());
    Image& hit =
        image("HitMarker", at({0.5f, 0.5f}, {0, 0}, {76, 76}), hitMarkerPicture(), Color::white());
    Image& kill = image("KillMarker", at({0.5f, 0.5f}, {0, 0}, {120, 120}), hitMarkerPicture(),
                        {1, 0.2f, 0.15f, 1});

    GameObject& cues = w.createObject("FeedbackCues", &hud);
    // Separate sources let a dry click and a hit cue sound together, each at its own volume.
    auto& hitCue = cues.addComponent<AudioSource>();
    auto& dryCue = cues.addComponent<AudioSource>();
    hitCue.setVolume(0.7f);
    dryCue.setVolume(0.8f);

    // `guns` is not filled here; while its slots are empty inHand finds nothing and the dry cue
    // stays silent.
    auto& fb = hud.addComponent<HudFeedback>();
    fb.view = view;
    fb.healthBar = healthBar;
    fb.hitMarker = hit;
    fb.killMarker = kill;
    fb.damageIndicator = arc;
    fb.vignette = vignette;
    fb.hitCue = hitCue;
    fb.dryCue = dryCue;
    fb.hitSound = sounds::hitTick();
    fb.killSound = sounds::killTick();
    fb.drySound = sounds::dryFire();
    return fb;
}

}  // namespace horde::scenes
