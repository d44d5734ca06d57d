// The touch controls' layout: every target at least 9 mm at the screen's density, inside the
// safe area, and clear of the others and of the read-outs, from 4:3 to 21:9.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Screen.h"
#include "platform/ui/Graphic.h"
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
    // A follower keeps its offset from this slot (an index into the list) wherever the player
    // puts that one, and grows with it; -1 for none.
    int follows = -1;
    bool fades = true;  // drawn at the player's opacity (a control, not a read-out)
    // The control's name in the player's layout (Settings::layoutControls); empty: the
    // widget's object name.
    std::string control = {};
};

struct TouchLayoutResult {
    float scale = 1;   // applied to every slot's offset and size
    bool fits = true;  // the targets reach the minimum size and overlap nothing
};

// One of the controls a player may place, where the default layout has it (canvas units at
// scale 1, from `corner`): the same table for the rig's controls and the layout editor's copies.
struct ControlSpec {
    const char* name;
    Vec2 corner;
    Vec2 offset;
    Vec2 size;
};
// The seven, in Settings::layoutControls() order.
const std::vector<ControlSpec>& touchControlSpecs();
const ControlSpec& touchControlSpec(std::string_view name);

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
// or the player's control settings (ControlSettings::revision) change, and before the first
// frame. The default layout is the fitted one above; then, from the control settings:
// - left_handed mirrors every place across the screen's middle (and the look field with it);
// - the player's layout for the screen's aspect class puts each control it names at its
//   centre (shares of the screen) and size (a multiple of the fitted size), never smaller than
//   kMinTouchTargetMm nor reaching past the safe area; followers keep to their slot;
// - opacity scales the drawn alpha of every fading slot and what it holds;
// - floating_joystick shows `joystickZone` (the joystick's half of the screen), which takes
//   the thumb wherever it lands there (JoystickZone). `keepClear` is in canvas units measured from
//   the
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
    // The read-outs the rig's controls keep clear of (the same for the editor's copies).
    static std::vector<Clear> hudKeepClear();
    Ref<RectTransform> lookField{"lookField"};     // its anchors flip with left_handed
    Ref<GameObject> joystickZone{"joystickZone"};  // shown with floating_joystick

    TouchLayoutResult last() const { return last_; }
    void relayout();
    // The slot whose widget has this object name, or null.
    const TouchSlot* slotNamed(std::string_view name) const;
    // Where the default layout (fitted and, when left-handed, mirrored) puts a slot, in canvas
    // units: what "reset" goes back to.
    Rect defaultRect(const TouchSlot& s) const;
    // The scale of the slots' sizes in the default layout.
    float scale() const { return last_.scale; }
    // The smallest side a target may have, in canvas units (kMinTouchTargetMm on the glass).
    float minSideUnits() const { return minSide_; }

protected:
    void start() override { relayout(); }
    void update() override;

private:
    Vec2 size_{-1, -1};
    float dpi_ = -1;
    SafeArea safe_{-1, -1, -1, -1};
    unsigned revision_ = ~0u;
    TouchLayoutResult last_;
    Vec2 units_{1, 1};
    SafeArea safeUnits_;
    float minSide_ = 0;
    bool mirrored_ = false;
    // Each fading widget's graphics with the alpha the scene gave them.
    struct Faded {
        Ref<Graphic> graphic;
        float alpha;
    };
    std::vector<Faded> faded_;
    bool fadedKnown_ = false;
    void fade(float opacity);
};

}  // namespace horde::scenes
