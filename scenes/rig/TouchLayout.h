// The touch controls' layout: every target at least 9 mm at the screen's density, inside the
// safe area, and clear of the others and of the read-outs, from 4:3 to 21:9.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"

namespace horde::scenes {

// The smallest side a touch target may have on the glass.
inline constexpr float kMinTouchTargetMm = 9;

// One control as the layout places it: anchored at a corner (0 or 1 on each axis) of the
// canvas, `offset` from it to its centre and `size`, in canvas units at scale 1. A target is
// touched (the minimum size holds for it); a follower (a label, a ring) only moves and grows
// with the controls.
struct TouchSlot {
    Ref<RectTransform> widget;
    Vec2 corner;
    Vec2 offset;
    Vec2 size;
    bool target = true;
};

struct TouchLayoutResult {
    float scale = 1;   // applied to every slot's offset and size
    bool fits = true;  // the targets reach the minimum size and overlap nothing
};

// The scale for `slots` on a canvas of `canvasUnits` (its rect), `unitPx` screen pixels a unit,
// `pxPerMm` at the screen's density and the safe area `safe` (pixels): the smallest that makes
// every target kMinTouchTargetMm, lowered when that would make two rectangles (the slots, and
// `keepClear` in canvas units, the read-outs) meet or a slot leave the safe area, but never
// below 1. Cost: a few dozen passes over the slots.
TouchLayoutResult fitTouchSlots(const std::vector<TouchSlot>& slots,
                                const std::vector<Rect>& keepClear, Vec2 canvasUnits, float unitPx,
                                float pxPerMm, SafeArea safe);

// The rectangle (canvas units) of a slot at `scale` with the safe area's insets in units.
Rect slotRect(const TouchSlot& s, float scale, Vec2 canvasUnits, SafeArea safeUnits);

// On the rig's HUD: lays the slots out again whenever the screen's size, density or safe area
// changes (and before the first frame). `keepClear` is in canvas units measured from the
// canvas's top centre, top left and top right as `keepClearCorner` says (0, 0.5 or 1 on each
// axis), so that the read-outs' places follow the canvas's shape as theirs do.
class TouchLayout : public Component {
public:
    std::vector<TouchSlot> slots;
    struct Clear {
        Vec2 corner;
        Vec2 offset;  // centre
        Vec2 size;
    };
    std::vector<Clear> keepClear;

    TouchLayoutResult last() const { return last_; }
    void relayout();

protected:
    void start() override { relayout(); }
    void update() override;

private:
    Vec2 size_{-1, -1};
    float dpi_ = -1;
    SafeArea safe_{-1, -1, -1, -1};
    TouchLayoutResult last_;
};

}  // namespace horde::scenes
