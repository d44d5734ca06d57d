// The anchored rectangle of a UI widget, laid out inside its parent's rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

namespace horde {

class GameObject;

// The rectangle's corners follow anchors given as fractions of the parent's rectangle
// (anchorMin, anchorMax; (0, 0) bottom-left, (1, 1) top-right). With both anchors at one point
// the size is sizeDelta; with anchors apart, the anchored span plus sizeDelta. The pivot (a
// fraction of the own rectangle) sits at the anchor point (blended by the pivot between the
// anchors) moved by anchoredPosition, in canvas units. The parent's rectangle is that of the
// nearest ancestor with a RectTransform, or the canvas's; an object below a canvas without a
// RectTransform covers its parent's rectangle. UI rectangles do not rotate or scale.
class RectTransform : public Component {
public:
    struct Layout {
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 anchoredPosition{0, 0};
        Vec2 sizeDelta{100, 100};
    };
    RectTransform() = default;
    explicit RectTransform(const Layout& l)
        : anchorMin(l.anchorMin),
          anchorMax(l.anchorMax),
          pivot(l.pivot),
          anchoredPosition(l.anchoredPosition),
          sizeDelta(l.sizeDelta) {}
    // A layout that fills the parent, inset by `margin` canvas units on every side.
    static Layout stretch(float margin = 0) {
        return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
    }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // In canvas units, in the frame of the canvas (its bottom-left corner at the origin).
    Rect rect() const;
    // In screen pixels (origin bottom-left).
    Rect screenRect() const;
    // The canvas above this widget, or nullptr outside any canvas.
    Canvas* canvas() const;

    // The same for any object below a canvas (with or without a RectTransform). Cost: one walk
    // up the hierarchy.
    static Rect rectOf(const GameObject& o);
    static Rect screenRectOf(const GameObject& o);
    static Canvas* canvasOf(const GameObject& o);
    // rectOf(o) given the rectangle of o's parent, for walks down a tree that already know it:
    // the same rectangle without the walk up.
    static Rect rectWithin(const GameObject& o, Rect parentRect);
};

}  // namespace horde
