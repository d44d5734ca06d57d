// Draws the UI of a world: every canvas's widgets, scaled from its reference resolution.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/PausePanel.h"
#include "frontend/Window.h"

namespace horde {
class World;
}

namespace horde::frontend {

// What the frontend draws over the UI itself (not widgets of the game).
struct Overlay {
    bool paused = false;              // dims the picture, shows pauseRows and how to resume
    std::vector<PanelRow> pauseRows;  // the display options, drawn while paused
    // The display options in the place a level's pause panel leaves for them, drawn over it.
    std::vector<PanelRow> displayRows;
    std::string frameTimeText;  // shown at the top-left when not empty
    std::string saveNotice;     // shown at the top centre, on a red band, when not empty
    // While a keyboard, mouse or pad is in use the on-screen controls are not drawn: joysticks,
    // and the objects named in touchControls with everything below them. They stay active and
    // keep taking the pointers the desktop bindings send them.
    bool hideTouchControls = false;
    const std::vector<std::string>* touchControls = nullptr;
};

// Widgets come in the event system's drawing order (back to front): images (plain colour
// panels, pictures, horizontal, vertical and radial fills), raw images with their uv part, text
// labels (wrapped, aligned, clipped to their rectangle), buttons tinted by their state (pressed
// darker, not interactable greyed), sliders (track, fill, handle) and joysticks (base, handle).
// Needs the GL context current for its whole life.
class UiDrawer {
public:
    // Throws std::runtime_error when the font files or the shader fail.
    UiDrawer();
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Screen coordinates are those of the world's Screen (the picture area), drawn at the
    // area's place in the drawable.
    void draw(World& world, PictureArea area, int drawableWidth, int drawableHeight,
              const Overlay& overlay);

    int quadsDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::frontend
