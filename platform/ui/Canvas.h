// The root of a tree of UI widgets: its reference resolution, scaling and drawing order.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace horde {

// An axis-aligned rectangle: x, y of its bottom-left corner, then its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Covers the whole screen. Widgets are laid out in canvas units; one canvas unit is
// scaleFactor() screen pixels. With ScaleWithScreenSize the factor blends the width ratio and
// the height ratio (screen over reference) geometrically by matchWidthOrHeight (0: width only,
// 1: height only), so a layout made for the reference resolution keeps its proportions.
// Canvases draw, and take pointers, in ascending sortingOrder (ties: creation order), each
// above the ones before it. The canvas object's own transform is not used.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // for ConstantPixelSize
    int sortingOrder = 0;

    float scaleFactor() const;
    // The canvas in canvas units: (0, 0) to the screen size over scaleFactor().
    Rect rect() const;

protected:
    void awake() override;  // makes sure the world has a UI event system
};

}  // namespace horde
