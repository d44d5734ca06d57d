// Articulated low-poly figures (zombies): the boxes of a body posed from an animation state.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/Mat4.h"
#include "platform/ui/Color.h"

namespace horde::frontend {

// What the pose is made from: the Animator's state on the figure's layer and its normalised
// time (passes through a looping state count in the whole part).
struct FigureState {
    std::string_view state;  // "ChaseRun", "AttackPlayer", "Z_FallingBack"; anything else idles
    float normalizedTime = 0;
    float idleClock = 0;  // seconds, for the idle sway when no state drives the figure
};

enum class FigurePart {
    Pelvis,
    Torso,
    Head,
    UpperArmL,
    ForeArmL,
    UpperArmR,
    ForeArmR,
    ThighL,
    ShinL,
    ThighR,
    ShinR,
    Count
};
inline constexpr int kFigureParts = static_cast<int>(FigurePart::Count);

// One box of the figure: a unit cube's transform in the figure's frame (before the object's
// pose) and its colour.
struct FigureBox {
    Mat4 model;
    Color color;
};

// Poses a figure `size` (x shoulder width, y standing height, z depth) metres large, centred
// at `center` in its object's frame, facing +z, coloured `color` (clothes; skin and trousers
// are derived from it). Appends kFigureParts boxes to `out`. Cost: a few dozen matrix products.
void poseFigure(const FigureState& s, Vec3 size, Vec3 center, Color color,
                std::vector<FigureBox>& out);

}  // namespace horde::frontend
