// The display options: rows of choices laid out in the window's pause overlay or in the place a
// level's pause panel leaves for them, hit by taps.
#pragma once

#include <string>
#include <vector>

#include "frontend/Window.h"
#include "platform/ui/Canvas.h"

namespace horde::frontend {

// What the window shows and how it paces, as the player changes it while paused.
struct DisplayChoices {
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 0;           // 0, 30 or 60
    int resolutionScale = 100;  // percent of the picture's pixels the 3D view renders at
    bool frameTimeOverlay = false;
    bool operator==(const DisplayChoices&) const = default;
};

// One choice of a row ("On", "60", "75 %"): where it is and whether it is the current value.
struct PanelChoice {
    std::string label;
    Rect rect;
    bool selected = false;
};

struct PanelRow {
    std::string caption;
    Rect captionRect;
    std::vector<PanelChoice> choices;
};

// The rows in picture pixels (origin bottom-left), below the middle of `area`: fullscreen,
// vsync, frame cap, resolution scale, frame-time overlay. Sizes follow the area's height
// (the layout of a 720-pixel-high picture, scaled).
std::vector<PanelRow> pausePanelRows(const DisplayChoices& current, PictureArea area);

// Applies a tap at `at` (picture pixels) to `choices`; false when it hit no choice.
bool tapPausePanel(DisplayChoices& choices, PictureArea area, Vec2 at);

// The same rows fitted into `box` (picture pixels): the place a level's own pause panel leaves
// for them. A tap is taken by the choice under it; false when it hit none.
std::vector<PanelRow> displayRowsIn(const DisplayChoices& current, Rect box);
bool tapDisplayRows(DisplayChoices& choices, Rect box, Vec2 at);

// The resolution scales the panel offers, in percent.
inline constexpr int kPanelResolutionScales[] = {50, 75, 100};

}  // namespace horde::frontend
