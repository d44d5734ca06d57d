// The one look of every panel, card, dialog and button of the menus and the level displays:
// colours, corner radius, type sizes, spacing and the smallest control. Change the look here.
#pragma once

#include "platform/ui/Color.h"

namespace horde::scenes::style {

// Surfaces, all opaque: nothing of the screen below shows through a panel or its text.
inline constexpr Color kScreen{0.07f, 0.08f, 0.1f, 1};   // full-screen panels
inline constexpr Color kDialog{0.12f, 0.13f, 0.16f, 1};  // small modal panels, display boxes
inline constexpr Color kCard{0.2f, 0.22f, 0.27f, 1};     // buttons and cards on a panel
inline constexpr Color kGo{0.16f, 0.52f, 0.23f, 1};      // the way forward (play, buy, next)
inline constexpr Color kBack{0.45f, 0.2f, 0.17f, 1};     // back, close, off
inline constexpr Color kWin{0.1f, 0.24f, 0.14f, 1};      // the win display
inline constexpr Color kDie{0.32f, 0.07f, 0.07f, 1};     // the death display
inline constexpr Color kLock{0.05f, 0.05f, 0.06f, 1};    // the band of a locked map or level
inline constexpr Color kMark{0.95f, 0.75f, 0.15f, 1};    // chosen, won
inline constexpr Color kTextDim{0.78f, 0.8f, 0.84f, 1};  // secondary lines
// Behind a modal dialog: a dimming of the screen (not a panel; the dialog box is opaque).
inline constexpr Color kDimming{0, 0, 0, 0.6f};

// Corner radius of cards, dialogs and buttons, canvas units (full-screen panels are square).
inline constexpr float kCorner = 18;

// Type sizes, canvas units (the height of a line).
inline constexpr int kTitle = 64;    // a panel's title
inline constexpr int kHeading = 52;  // a dialog's title, a card's heading
inline constexpr int kButton = 44;   // a button's caption
inline constexpr int kBody = 40;     // running text and figures
inline constexpr int kSmall = 32;    // notes, lock lines

// Spacing, canvas units: the margin inside a panel's edge and the gap between two controls.
inline constexpr float kMargin = 40;
inline constexpr float kGap = 24;

// The shorter side of any control a finger presses, canvas units.
inline constexpr float kMinControl = 100;

}  // namespace horde::scenes::style
