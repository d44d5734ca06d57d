// Articulated low-poly figures (zombies): the boxes of a body posed from an animation state.
#pragma once

#include <vector>

#include "frontend/Mat4.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Color.h"

namespace horde::frontend {

// What the pose is made from: the motion that the scene gives the figure's current state and
// the state's normalised time (passes through a looping state count in the whole part; a state
// that does not loop holds its pose from 1 on).
struct FigureState {
    MeshRenderer::StandInMotion motion = MeshRenderer::StandInMotion::Stand;
    float normalizedTime = 0;
    bool loop = true;
};

// The stand-in's state, picked from the scene's table as the skinned figures pick their clip:
// the base layer's entry for the Animator's current state on its first layer, else the first
// base-layer entry (its time then running at half a pass a second on `seconds`, the renderer's
// clock, as without an Animator). A figure without entries stands.
FigureState standInState(const MeshRenderer& figure, const Animator* animator, double seconds);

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
