// Fitting the touch controls: grow them all together until the smallest target is large
// enough on the glass, or as far as the screen leaves room.
#include "scenes/rig/TouchLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/settings/ControlSettings.h"

namespace horde::scenes {

namespace {

// Rectangles that share just an edge count as apart: one from 0 to 10 and one starting at 10 pass,
// because the comparisons are <=.
bool apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
           b.y + b.height <= a.y;
}

// Divides by unitPx unguarded; both callers pass a value held to at least 1e-3.
SafeArea inUnits(SafeArea px, float unitPx) {
    return {px.left / unitPx, px.right / unitPx, px.bottom / unitPx, px.top / unitPx};
}

// The clear rectangles take neither the fitted scale nor the safe insets, so they stay put while
// the controls grow towards them. On a canvas 1920 units wide, corner 1, offset -215 and width 430
// span x from 1490 to 1920.
Rect clearRect(const TouchLayout::Clear& c, Vec2 canvas) {
    const Vec2 centre{canvas.x * c.corner.x + c.offset.x, canvas.y * c.corner.y + c.offset.y};
    return {centre.x - c.size.x * 0.5f, centre.y - c.size.y * 0.5f, c.size.x, c.size.y};
}

// Whether the slots at `scale` keep apart from each other and from `keepClear`, inside the
// safe part of the canvas. A follower may lie over the target it follows (the ring around its
// button), so followers are checked against the clear rectangles and the screen only.
bool fitsAt(const std::vector<TouchSlot>& slots, const std::vector<Rect>& keepClear, Vec2 canvas,
            SafeArea safe, float scale) {
    std::vector<Rect> placed;
    for (const TouchSlot& s : slots) {
        const Rect r = slotRect(s, scale, canvas, safe);
        // The 0.01 unit of slack lets a slot lying flush with the safe edge pass despite float
        // rounding.
        if (r.x < safe.left - 0.01f || r.y < safe.bottom - 0.01f ||
            r.x + r.width > canvas.x - safe.right + 0.01f ||
            r.y + r.height > canvas.y - safe.top + 0.01f)
            return false;
        for (const Rect& k : keepClear)
            if (!apart(r, k)) return false;
        // A follower ends its checks here and is not added to `placed`, so later targets may
        // overlap it too.
        if (!s.target) continue;
        // Comparing with the earlier targets alone is enough: each pair meets once, when the later
        // of the two is reached.
        for (const Rect& p : placed)
            if (!apart(r, p)) return false;
        placed.push_back(r);
    }
    return true;
}

}  // namespace

// The scale multiplies the offset and size but not the inset, which pushes the slot inward from
// its corner. With offset -200, width 220, scale 1.5, canvas width 1920 and a right inset of 40,
// the centre is 1920 - 300 - 40 = 1580 and the left edge 1415. A corner value of exactly 0.5 takes
// the right or top inset.
Rect slotRect(const TouchSlot& s, float scale, Vec2 canvas, SafeArea safe) {
    const float inX = s.corner.x < 0.5f ? safe.left : -safe.right;
    const float inY = s.corner.y < 0.5f ? safe.bottom : -safe.top;
    const Vec2 centre{canvas.x * s.corner.x + s.offset.x * scale + inX,
                      canvas.y * s.corner.y + s.offset.y * scale + inY};
    const Vec2 size = s.size * scale;
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

TouchLayoutResult fitTouchSlots(const std::vector<TouchSlot>& slots,
                                const std::vector<Rect>& keepClear, Vec2 canvas, float unitPx,
                                float pxPerMm, SafeArea safePx) {
    const SafeArea safe = inUnits(safePx, std::max(unitPx, 1e-3f));
    // Stays at 1e9 when no slot is a target; the scale needed is then 1.
    float smallest = 1e9f;
    for (const TouchSlot& s : slots)
        if (s.target) smallest = std::min({smallest, s.size.x, s.size.y});
    // The minimum side in canvas units. At 20 pixels per millimetre and one pixel a unit it is
    // 180; a smallest side of 150 then needs a scale of 1.2.
    const float wanted = kMinTouchTargetMm * pxPerMm / std::max(unitPx, 1e-3f);
    const float needed = smallest < 1e9f ? std::max(1.0f, wanted / smallest) : 1.0f;
    if (fitsAt(slots, keepClear, canvas, safe, needed)) return {needed, true};
    // The largest scale between 1 and the one needed that still fits.
    float lo = 1, hi = needed;
    // The search below relies on `lo` fitting, so scale 1 is tested first; when even that fails,
    // it is returned with fits = false.
    if (!fitsAt(slots, keepClear, canvas, safe, lo)) return {1, false};
    // Bisection: `lo` is a scale that fitted and `hi` one that did not. After 24 halvings the gap
    // is too small to matter on screen, and returning `lo` gives a scale that passed the test.
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fitsAt(slots, keepClear, canvas, safe, mid) ? lo : hi) = mid;
    }
    // Nothing overlaps at this scale, but fits is false because the smallest target stays under
    // the minimum size.
    return {lo, false};
}

// Compares the screen and the settings revision with the values relayout() stored, so an unchanged
// frame costs just these comparisons.
void TouchLayout::update() {
    const Screen& screen = world().service<Screen>();
    if (screen.size() == size_ && screen.dpi() == dpi_ && screen.safeArea() == safe_ &&
        world().service<ControlSettings>().revision() == revision_)
        return;
    relayout();
}

const std::vector<ControlSpec>& touchControlSpecs() {
    static const std::vector<ControlSpec> specs = {
        {"MoveJoystick", {0, 0}, {260, 260}, {360, 360}},
        {"FireButton", {1, 0}, {-200, 260}, {220, 220}},
        {"AimButton", {1, 0}, {-200, 520}, {160, 160}},
        {"ReloadButton", {1, 0}, {-420, 420}, {150, 150}},
        {"InspectButton", {1, 0}, {-420, 600}, {150, 150}},
        {"JumpButton", {1, 0}, {-620, 140}, {150, 150}},
        {"PauseButton", {1, 1}, {-100, -170}, {150, 150}},
    };
    return specs;
}

// An unknown name yields the first entry, MoveJoystick, not an error. The table is a
// function-local static, so the reference stays valid for the whole run.
const ControlSpec& touchControlSpec(std::string_view name) {
    for (const ControlSpec& s : touchControlSpecs())
        if (name == s.name) return s;
    return touchControlSpecs().front();
}

// Offsets lead to the centres: the first entry, 600 x 160 centred at (300, -80) from the top left,
// covers the leftmost 600 units of the top 160.
std::vector<TouchLayout::Clear> TouchLayout::hudKeepClear() {
    return {
        {{0, 1}, {300, -80}, {600, 160}},      // health, its number, the mission timer
        {{0.5f, 1}, {0, -110}, {1000, 220}},   // kills, the area countdown, the messages
        {{1, 1}, {-215, -50}, {430, 60}},      // the coins
        {{0.5f, 0.5f}, {0, -60}, {480, 248}},  // the crosshair and the magazine prompt
    };
}

// Slots whose widget is gone are passed over. The pointer leads into `slots`, so changing that
// vector can invalidate it.
const TouchSlot* TouchLayout::slotNamed(std::string_view name) const {
    for (const TouchSlot& s : slots)
        if (const RectTransform* t = s.widget.get(); t && t->gameObject().name == name) return &s;
    return nullptr;
}

namespace {

// In a width of 1000, a rectangle from 100 to 300 lands at 700 to 900; mirroring twice restores
// it.
Rect mirroredRect(Rect r, float width) { return {width - r.x - r.width, r.y, r.width, r.height}; }
SafeArea mirroredSafe(SafeArea s) { return {s.right, s.left, s.bottom, s.top}; }

// `r` moved (not shrunk) to lie inside the safe part of the canvas, as far as it fits.
Rect keptInside(Rect r, Vec2 canvas, SafeArea safe) {
    // std::clamp needs its lower bound not to exceed the upper. The inner max ensures that when
    // the rectangle is larger than the safe part; it then lines up with the left or bottom edge
    // and sticks out on the other side.
    r.x = std::clamp(r.x, safe.left, std::max(safe.left, canvas.x - safe.right - r.width));
    r.y = std::clamp(r.y, safe.bottom, std::max(safe.bottom, canvas.y - safe.top - r.height));
    return r;
}

}  // namespace

// For the mirrored case the slot is laid out with the side insets swapped, then reflected, so it
// clears the inset of the side it ends on. With a left inset of 80 on 1920 units, a centre 200
// from the right corner falls at 1640 and reflects to 280, which is 80 + 200. It reads the state
// relayout() stores, so it is meaningful after that has run.
Rect TouchLayout::defaultRect(const TouchSlot& s) const {
    if (!mirrored_) return slotRect(s, last_.scale, units_, safeUnits_);
    return mirroredRect(slotRect(s, last_.scale, units_, mirroredSafe(safeUnits_)), units_.x);
}

void TouchLayout::fade(float opacity) {
    // The scene's alphas are recorded once, before the first change, and later calls multiply
    // those. An alpha of 0.8 at opacity 0.5 draws at 0.4 and returns to 0.8 at opacity 1; scaling
    // the current colour would compound. Graphics added after the first call are not picked up.
    if (!fadedKnown_) {
        for (const TouchSlot& s : slots)
            if (RectTransform* t = s.widget.get(); t && s.fades)
                for (Graphic* g : t->gameObject().getComponentsInChildren<Graphic>(true))
                    faded_.push_back({*g, g->color.a});
        fadedKnown_ = true;
    }
    for (Faded& f : faded_)
        if (Graphic* g = f.graphic.get()) g->color.a = f.alpha * opacity;
}

void TouchLayout::relayout() {
    const Screen& screen = world().service<Screen>();
    const ControlSettings& controls = world().service<ControlSettings>();
    // Stored before the canvas test, so update() sees these values as handled whichever way this
    // call ends.
    size_ = screen.size();
    dpi_ = screen.dpi();
    safe_ = screen.safeArea();
    revision_ = controls.revision();
    Canvas* canvas = RectTransform::canvasOf(gameObject());
    if (!canvas) return;
    const Rect c = canvas->rect();
    const Vec2 units{c.width, c.height};
    const float unitPx = std::max(canvas->scaleFactor(), 1e-3f);
    std::vector<Rect> clear;
    for (const Clear& k : keepClear) clear.push_back(clearRect(k, units));
    // This takes the safe area in pixels and converts it itself; the steps below use safeUnits_.
    last_ = fitTouchSlots(slots, clear, units, unitPx, screen.pixelsPerMillimetre(), safe_);
    units_ = units;
    safeUnits_ = inUnits(safe_, unitPx);
    minSide_ = kMinTouchTargetMm * screen.pixelsPerMillimetre() / unitPx;
    mirrored_ = controls.flag("controls.left_handed");
    const Settings::ControlLayout* own =
        controls.settings().layout(Settings::aspectClassOf(screen.aspect()));

    // Targets first, then the followers after the slot they keep to.
    std::vector<Rect> placed(slots.size());
    // The player's growth factor for each slot, left at 1 where the default place holds; the
    // followers read it in the second pass.
    std::vector<float> grown(slots.size(), 1);
    for (size_t i = 0; i < slots.size(); ++i) {
        const TouchSlot& s = slots[i];
        placed[i] = defaultRect(s);
        const RectTransform* t = s.widget.get();
        if (!own || !t || s.follows >= 0) continue;
        auto it = own->find(s.control.empty() ? t->gameObject().name : s.control);
        if (it == own->end()) continue;
        const Settings::ControlPlace& p = it->second;
        float k = p.size;
        // The player's size multiple is raised until the shorter side reaches the minimum. For a
        // 150-unit button and a minimum of 144, a multiple of 0.5 becomes 0.96.
        if (s.target)
            k = std::max(k,
                         minSide_ / std::max(std::min(placed[i].width, placed[i].height), 1e-3f));
        const Vec2 size{placed[i].width * k, placed[i].height * k};
        // Saved places are for the right-handed layout, so a centre at 0.9 of the width goes to
        // 0.1 when mirrored.
        const float x = mirrored_ ? 1 - p.x : p.x;
        const Rect r{x * units.x - size.x * 0.5f, p.y * units.y - size.y * 0.5f, size.x, size.y};
        placed[i] = keptInside(r, units, safeUnits_);
        grown[i] = k;
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        const TouchSlot& s = slots[i];
        if (s.follows < 0 || s.follows >= int(slots.size())) continue;
        const TouchSlot& lead = slots[s.follows];
        const float k = grown[s.follows];
        // The distance from the lead's centre, not from the corner, so the follower goes wherever
        // the lead was moved or clamped to. Equal offsets give zero, which keeps a ring centred on
        // its button.
        const Vec2 from = (s.offset - lead.offset) * (last_.scale * k);
        const Vec2 centre = placed[s.follows].center() + Vec2{mirrored_ ? -from.x : from.x, from.y};
        const Vec2 size = s.size * (last_.scale * k);
        placed[i] = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        RectTransform* t = slots[i].widget.get();
        if (!t) continue;
        const Rect& r = placed[i];
        // The anchor corner flips with the rectangle; subtracting the corner's own point below
        // turns the canvas position into one relative to that anchor.
        const Vec2 corner{mirrored_ ? 1 - slots[i].corner.x : slots[i].corner.x, slots[i].corner.y};
        t->anchorMin = t->anchorMax = corner;
        t->pivot = {0.5f, 0.5f};
        t->anchoredPosition = {r.center().x - units.x * corner.x,
                               r.center().y - units.y * corner.y};
        t->sizeDelta = {r.width, r.height};
    }

    // The look field on the buttons' side, the joystick's zone on the other.
    if (RectTransform* f = lookField.get()) {
        // The field covers the 60 % of the width on the buttons' side, right by default and left
        // when mirrored.
        f->anchorMin = {mirrored_ ? 0.0f : 0.4f, 0};
        f->anchorMax = {mirrored_ ? 0.6f : 1.0f, 1};
    }
    if (GameObject* zone = joystickZone.get()) {
        const bool floating = controls.flag("controls.floating_joystick");
        if (zone->activeSelf() != floating) zone->setActive(floating);
        if (RectTransform* z = zone->getComponent<RectTransform>()) {
            z->anchorMin = {mirrored_ ? 0.5f : 0.0f, 0};
            z->anchorMax = {mirrored_ ? 1.0f : 0.5f, 1};
        }
    }
    // Applied on each relayout, so a change of opacity arrives through the settings revision like
    // any other.
    fade(controls.share("controls.opacity"));
}

}  // namespace horde::scenes
