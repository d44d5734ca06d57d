// Animated figures from model assets: clips picked by the scene's state-to-clip table, blended
// on a change, skinned on the GPU and drawn instanced (one call per model, level of detail and
// camera).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/FigurePose.h"
#include "frontend/Mat4.h"
#include "frontend/ParticleSim.h"

namespace horde {
class Animator;
class AssetLibrary;
class MeshRenderer;
}  // namespace horde

namespace horde::frontend {

struct Palette;
struct SunShadowInput;

// A vertex's four joint weights cut to its `keep` heaviest (1 to 3), in the first slots with
// their joints, scaled to sum to one; the slots after them weigh nothing. A vertex that weighs
// nothing at all is left to its first joint.
void keepHeaviest(float weights[4], uint8_t joints[4], int keep);

class SkinnedFigures {
public:
    // `assets` outlives this. Needs the GL context current for its whole life; throws
    // std::runtime_error when its shader does not build.
    explicit SkinnedFigures(AssetLibrary& assets);
    ~SkinnedFigures();
    SkinnedFigures(const SkinnedFigures&) = delete;
    SkinnedFigures& operator=(const SkinnedFigures&) = delete;

    // Starts a frame's gathering at game time `now` (seconds).
    void begin(double now);
    // Queues a figure at `pose` (its object's frame) on the layers `layerBit`; `id` tells one
    // figure from another across frames (for its blends and its variation). False when its model
    // is missing or does not load: the caller draws a stand-in.
    bool add(const MeshRenderer& mr, const Animator* animator, const Mat4& pose, uint32_t layerBit,
             uint64_t id);
    // This frame's hits (call after begin(), before the adds): each one within reach of a
    // figure marks the nearest with blood on the limb it struck and makes it flinch (a figure
    // whose MeshRenderer has flinchDegrees). Up to four spots a figure, the oldest replaced.
    void mark(const std::vector<FigureMark>& marks);
    // The effects' lights for draw(): four positions with radius (x, y, z, r; r 0 unused) and
    // four colours (r, g, b).
    void setLights(const float* at16, const float* color12);
    // A figure drawn as its stand-in of boxes (add() said no): the boxes of its pose (`boxes`,
    // in its object's frame) sink, flinch and take this frame's hits as a skinned figure does,
    // from the same state (the state's sinking entry, flinchDegrees, the marks). Its blood shows
    // as dark patches on the boxes struck, appended to `boxes`. Call where add() is called.
    void addStandIn(const MeshRenderer& mr, const Animator* animator, const Mat4& pose, uint64_t id,
                    std::vector<FigureBox>& boxes);
    // Blood spots on the figure `id` now (for tests).
    int bloodSpots(uint64_t id) const;
    // With `on`, each level of detail's figures are handed to the GPU (glFlush) once drawn. For
    // a renderer that sets up a whole frame before it rasterises any of it (Mesa's llvmpipe):
    // its rasteriser threads then shade the nearest figures while the farther ones and the
    // world are still being set up. Off by default (a tiled phone GPU would store and reload
    // its tiles at every flush).
    void setFlushAfterLevels(bool on);
    // Sends this frame's bone matrices; call once after the last add().
    void upload();
    // Draws the queued figures that `cullingMask` shows, lit by the look and the sun's shadow
    // map. Adds to the counters (`vertices`: the indices drawn, one vertex shader run each at
    // most).
    void draw(const Mat4& viewProj, Vec3 eye, const Palette& pal, const SunShadowInput& sun,
              uint32_t cullingMask, int& drawCalls, int& instances, int64_t& vertices);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde::frontend
