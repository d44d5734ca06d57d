// The touch controls' icons, as vector shapes in a unit square (platform/ui/VectorIcon.h).
#pragma once

#include <vector>

#include "platform/ui/VectorIcon.h"

namespace horde::scenes {

// Automatic fire: three rounds standing side by side.
std::vector<IconShape> fireIcon();
// Handgun fire: a pistol seen from the side, muzzle to the right.
std::vector<IconShape> handgunFireIcon();
// Aim: a sight ring with four ticks and a centre dot.
std::vector<IconShape> aimIcon();
// Reload: a circular arrow turning clockwise.
std::vector<IconShape> reloadIcon();
// Jump: a chevron rising above a line of ground.
std::vector<IconShape> jumpIcon();
// Inspect: a magnifying glass.
std::vector<IconShape> inspectIcon();
// Pause: two upright bars.
std::vector<IconShape> pauseIcon();
// A control's round face: a disc filling the square.
std::vector<IconShape> controlFace();

}  // namespace horde::scenes
