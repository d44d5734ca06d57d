// Layout of anchored rectangles: each widget's rectangle from its parent's.
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

namespace horde {

namespace {

Rect layoutIn(const RectTransform& t, Rect parent) {
    Vec2 aMin{parent.x + parent.width * t.anchorMin.x, parent.y + parent.height * t.anchorMin.y};
    Vec2 aMax{parent.x + parent.width * t.anchorMax.x, parent.y + parent.height * t.anchorMax.y};
    // Anchors (0, 0) and (1, 1) in an 800 by 600 parent with sizeDelta (-20, -20) give 780 by 580;
    // with a centred pivot and no offset the corner lands at (10, 10).
    Vec2 size = aMax - aMin + t.sizeDelta;
    Vec2 anchorPoint{aMin.x + (aMax.x - aMin.x) * t.pivot.x,
                     aMin.y + (aMax.y - aMin.y) * t.pivot.y};
    Vec2 pivotPos = anchorPoint + t.anchoredPosition;
    return {pivotPos.x - size.x * t.pivot.x, pivotPos.y - size.y * t.pivot.y, size.x, size.y};
}

}  // namespace

// The search starts at the object itself and counts disabled canvases too.
Canvas* RectTransform::canvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

// Recurses up to the nearest canvas, then lays out each level on the way back down. Without a
// canvas, the topmost object gets an empty parent rectangle.
Rect RectTransform::rectOf(const GameObject& o) {
    if (Canvas* c = o.getComponent<Canvas>()) return c->rect();
    return rectWithin(o, o.parent() ? rectOf(*o.parent()) : Rect{});
}

Rect RectTransform::rectWithin(const GameObject& o, Rect parentRect) {
    // The canvas is tested first, so an object with both components ignores its RectTransform and
    // parentRect.
    if (Canvas* c = o.getComponent<Canvas>()) return c->rect();
    if (const RectTransform* t = o.getComponent<RectTransform>()) return layoutIn(*t, parentRect);
    return parentRect;
}

Rect RectTransform::screenRectOf(const GameObject& o) {
    Canvas* c = canvasOf(o);
    Rect r = rectOf(o);
    // Outside any canvas there is no scale to apply, and the layout units are returned as they
    // are.
    if (!c) return r;
    float k = c->scaleFactor();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Rect RectTransform::rect() const { return rectOf(gameObject()); }
Rect RectTransform::screenRect() const { return screenRectOf(gameObject()); }
Canvas* RectTransform::canvas() const { return canvasOf(gameObject()); }

}  // namespace horde
