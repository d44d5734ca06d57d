// The main menu's tunables: wallet save interval, the rank shown before the first, colours.
#pragma once

#include "platform/ui/Color.h"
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

// Menu look. The background panel shows the theme's picture as it is: no tint, which would
// darken the national-day picture as much as the normal one.
inline constexpr Color kBackground{1, 1, 1, 1};
inline constexpr Color kScreen{0.06f, 0.07f, 0.08f, 0.97f};  // full-screen panels
inline constexpr Color kDialog{0.1f, 0.11f, 0.14f, 0.98f};   // small modal panels
inline constexpr Color kCard{0.18f, 0.2f, 0.24f, 0.95f};
inline constexpr Color kGo{0.15f, 0.5f, 0.2f, 0.95f};
inline constexpr Color kBack{0.35f, 0.18f, 0.16f, 0.95f};
inline constexpr Color kLock{0.05f, 0.05f, 0.05f, 0.75f};
inline constexpr Color kMark{0.95f, 0.75f, 0.15f, 0.9f};

}  // namespace horde::scenes::menu
