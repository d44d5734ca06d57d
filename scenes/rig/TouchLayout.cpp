// Fitting the touch controls: grow them all together until the smallest target is large
// enough on the glass, or as far as the screen leaves room.
#include "scenes/rig/TouchLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace horde::scenes {

namespace {

bool apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
           b.y + b.height <= a.y;
}

SafeArea inUnits(SafeArea px, float unitPx) {
    return {px.left / unitPx, px.right / unitPx, px.bottom / unitPx, px.top / unitPx};
}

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
        if (r.x < safe.left - 0.01f || r.y < safe.bottom - 0.01f ||
            r.x + r.width > canvas.x - safe.right + 0.01f ||
            r.y + r.height > canvas.y - safe.top + 0.01f)
            return false;
        for (const Rect& k : keepClear)
            if (!apart(r, k)) return false;
        if (!s.target) continue;
        for (const Rect& p : placed)
            if (!apart(r, p)) return false;
        placed.push_back(r);
    }
    return true;
}

}  // namespace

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
    float smallest = 1e9f;
    for (const TouchSlot& s : slots)
        if (s.target) smallest = std::min({smallest, s.size.x, s.size.y});
    const float wanted = kMinTouchTargetMm * pxPerMm / std::max(unitPx, 1e-3f);
    const float needed = smallest < 1e9f ? std::max(1.0f, wanted / smallest) : 1.0f;
    if (fitsAt(slots, keepClear, canvas, safe, needed)) return {needed, true};
    // The largest scale between 1 and the one needed that still fits.
    float lo = 1, hi = needed;
    if (!fitsAt(slots, keepClear, canvas, safe, lo)) return {1, false};
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fitsAt(slots, keepClear, canvas, safe, mid) ? lo : hi) = mid;
    }
    return {lo, false};
}

void TouchLayout::update() {
    const Screen& screen = world().service<Screen>();
    if (screen.size() == size_ && screen.dpi() == dpi_ && screen.safeArea() == safe_) return;
    relayout();
}

void TouchLayout::relayout() {
    const Screen& screen = world().service<Screen>();
    size_ = screen.size();
    dpi_ = screen.dpi();
    safe_ = screen.safeArea();
    Canvas* canvas = RectTransform::canvasOf(gameObject());
    if (!canvas) return;
    const Rect c = canvas->rect();
    const Vec2 units{c.width, c.height};
    const float unitPx = canvas->scaleFactor();
    std::vector<Rect> clear;
    for (const Clear& k : keepClear) clear.push_back(clearRect(k, units));
    last_ = fitTouchSlots(slots, clear, units, unitPx, screen.pixelsPerMillimetre(), safe_);
    const SafeArea safe = inUnits(safe_, std::max(unitPx, 1e-3f));
    for (TouchSlot& s : slots) {
        RectTransform* t = s.widget.get();
        if (!t) continue;
        const Rect r = slotRect(s, last_.scale, units, safe);
        t->anchorMin = t->anchorMax = s.corner;
        t->pivot = {0.5f, 0.5f};
        t->anchoredPosition = {r.center().x - units.x * s.corner.x,
                               r.center().y - units.y * s.corner.y};
        t->sizeDelta = {r.width, r.height};
    }
}

}  // namespace horde::scenes
