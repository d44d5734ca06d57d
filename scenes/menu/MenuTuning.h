// The main menu's tunables: wallet save interval, the rank shown before the first, colours.
#pragma once

#include "platform/ui/Color.h"
#include "scenes/level/UiStyle.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes::menu {

// Seconds of game time between two periodic saves of the menu's wallet. Every purchase is
// saved at once besides, so the interval only bounds how stale the mirror on disk can be.
inline constexpr float kWalletSaveInterval = 5;

// The rank shown while the career total is below 1 (a new player): rank 1, the first row of
// the rank table, rather than a rank 0 that the table does not have.
inline constexpr float kStartingRank = 1;

// The slot price of gun `number` comes from the guns' tuning table (its reasons are there).
inline int gunPrice(int number) { return tuning::gunTuning(number)->price; }

// The welcome panel's three lines: how a level is won, how to move and look, how to fire.
inline constexpr const char* kWelcomeLines[3] = {
    "Win a level by killing its target number of zombies.",
    "Move: left stick or W A S D.  Look: drag, or the mouse.",
    "Fire: the fire button, the left mouse button or E."};

// Menu look: the background panel shows the theme's picture as it is, no tint, which would
// darken the national-day picture as much as the normal one. The rest is the one style of
// every panel (scenes/level/UiStyle.h).
inline constexpr Color kBackground{1, 1, 1, 1};
using style::kBack;
using style::kCard;
using style::kDialog;
using style::kGo;
using style::kLock;
using style::kMark;
using style::kScreen;

}  // namespace horde::scenes::menu
