// What the window draws for an object: a solid shape or a triangle mesh, with a colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace horde {

// Triangles in the object's frame, shared between the renderer and whoever built them (the same
// arrays also feed a MeshCollider, so what is drawn and what is hit never disagree).
// Normals and texture coordinates are optional: when given there is one of each a vertex
// (normals of unit length; uvs in metres along the surface, so a tiled texture keeps its scale
// on every size of part), otherwise the renderer takes each face's own normal.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
};

// Engine state only: the frontend draws every enabled MeshRenderer on an active object; headless
// runs ignore it. Switching it off (setEnabled(false)) or removing it hides the object's own
// shape while its children stay visible.
class MeshRenderer : public Component {
public:
    enum class Shape {
        Box,       // size = full extents
        Sphere,    // size.x = diameter
        Capsule,   // size.x = diameter, size.y = total height, along the object's y
        Cylinder,  // size.x = diameter, size.y = height, along y
        Ramp,      // a wedge: box footprint size.x by size.z, rising to size.y along +z
        Mesh,      // `mesh`, in the object's frame
        Figure,    // an articulated figure posed by the object's Animator (zombies)
    };

    // What a figure plays in one state of its object's Animator: the clip of its model, and
    // whether the clip repeats over the state's passes (otherwise it holds its last pose). An
    // entry of a later layer (1, 2, ...) lays its clip's joints over the base layer's pose while
    // that layer plays the state at a weight above one half (a pistol's locked slide). A change
    // into an entry blends over its own crossFadeSeconds when that is not negative, else over
    // the figure's. A state may sink the figure into the ground (a body before it is removed):
    // from `sinkAfter` seconds into the state it goes down by `sinkDepth` metres over
    // `sinkSeconds`. `standIn` is how the stand-in of boxes moves in the state when the model
    // does not load (the clip's motion, since a clip is only a name until its file is read).
    enum class StandInMotion { Stand, Walk, Run, Attack, Fall };
    struct StateClip {
        std::string state, clip;
        bool loop = true;
        int layer = 0;
        float crossFadeSeconds = -1;
        float sinkAfter = -1;  // negative: never sinks
        float sinkDepth = 0, sinkSeconds = 1;
        StandInMotion standIn = StandInMotion::Stand;
    };

    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset;  // centre of the shape in the object's frame
    Color color = Color::white();
    std::string material;  // palette entry of the map ("ground", "wall", "zombie3", ...)
    std::shared_ptr<const TriangleMesh> mesh;
    bool castShadows = true;

    // Figures: the model asset by name ("zombie3" is assets/zombie3.glb), the clip of each
    // Animator state (a state without an entry plays the first entry's clip) and the time a
    // change of clip blends over. Without a model, or when it does not load, the frontend draws
    // a stand-in of boxes.
    std::string model;
    std::vector<StateClip> stateClips;
    float crossFadeSeconds = 0.15f;
    // Figures: how far a hit throws the body back for a moment (degrees; 0: no flinch).
    float flinchDegrees = 0;
    // Meshes: with a `model`, the triangles are the model asset's mesh part named by `part`
    // ("<mesh>/<part>", a static mesh asset such as "props_dust"), drawn instead of `mesh`;
    // should the asset or the part not load, `mesh` is drawn in its place when there is one,
    // else a box of `size` when `boxStandIn` is set, else nothing.
    // Figures: one piece of the model drawn on its own instead of its body (a gun's "RedDot"),
    // posed by the same clips. Pieces that must fit together keep their model's size
    // (`varied` false; otherwise each figure is a few per cent larger or smaller, from its
    // object), and one whose model does not load can stand in as a plain box of `size`.
    std::string part;
    bool varied = true;
    bool boxStandIn = false;
};

}  // namespace horde
