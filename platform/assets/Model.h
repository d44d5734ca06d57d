// Skinned models loaded from asset files: meshes, materials, a skeleton and its clips, in the
// game's own types (the file format stays behind Model.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace horde {

struct MeshSet;

// Which per-figure variation a material takes: none, the skin tone or the clothes colour.
enum class ModelTint { None, Skin, Clothes };

struct ModelMaterial {
    std::string name;
    Color base = Color::white();
    ModelTint tint = ModelTint::None;
};

// Vertices in the game's frame (left-handed, y up, the figure facing +z), triangles wound as
// the renderer's other shapes are. At most 4 joints a vertex; weights sum to 1.
struct ModelPrimitive {
    std::vector<float> positions, normals;  // 3 a vertex
    std::vector<uint8_t> joints;            // 4 a vertex, indices into Model::joints
    std::vector<float> weights;             // 4 a vertex
    std::vector<uint32_t> indices;          // 3 a triangle
    int material = 0;
};

struct ModelJoint {
    std::string name;
    int parent = -1;  // index, or -1 for a root
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    float inverseBind[16];  // column-major
};

// Keys of one joint property; values 3 (translation, scale) or 4 (rotation) a key.
struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int joint = 0;
    Path path = Path::Rotation;
    std::vector<float> times, values;
};

struct ModelClip {
    std::string name;
    float duration = 0;  // seconds: the last key
    std::vector<ModelChannel> channels;
};

// A piece of the model drawn on its own, on the same skeleton (a gun's sight, its suppressor):
// a skinned mesh whose node's extras name it ("part").
struct ModelPart {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct Model {
    std::vector<ModelPrimitive> primitives;
    // Coarser meshes on the same skeleton, finest first (the file's further skinned meshes on
    // the figure's skin): levels of detail for far figures.
    std::vector<std::vector<ModelPrimitive>> coarser;
    std::vector<ModelMaterial> materials;
    std::vector<ModelJoint> joints;
    std::vector<ModelClip> clips;
    std::vector<ModelPart> parts;

    const ModelClip* clip(std::string_view name) const;  // nullptr when it has none by the name
    const ModelPart* part(std::string_view name) const;  // nullptr when it has none by the name
    int joint(std::string_view name) const;              // its index, or -1
    int triangles() const;                               // of the full mesh
};

// A joint's local transform.
struct JointPose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

// The rest pose, then `clip` at `seconds` (clamped to the clip) over it.
void restPose(const Model& m, std::vector<JointPose>& out);
void sampleClip(const Model& m, const ModelClip& clip, float seconds, std::vector<JointPose>& out);
// Only the joints `clip` animates, set to it at `seconds`, over the pose `out` already holds
// (a layer that moves a few joints over the base layer's clip).
void overlayClip(const Model& m, const ModelClip& clip, float seconds, std::vector<JointPose>& out);
// out = a blended towards b by w in [0, 1].
void blendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float w,
                std::vector<JointPose>& out);
// The skinning matrix of each joint (global pose times inverse bind), 16 floats column-major a
// joint, appended to `out`.
void skinMatrices(const Model& m, const std::vector<JointPose>& pose, std::vector<float>& out);

// Reads a model from a .glb or .gltf file. On any fault (missing, unreadable, not glTF, no
// skinned mesh, indices or joints out of range) returns nullptr and says why in `error`.
std::shared_ptr<const Model> loadModel(const std::string& path, std::string& error);

// The assets of the game by name ("zombie1" is <folder>/zombie1.glb), each read once. A model
// that fails to load is reported once on stderr and reads as nullptr from then on, so that the
// caller can draw its fallback.
class AssetLibrary {
public:
    explicit AssetLibrary(std::string folder);
    std::shared_ptr<const Model> model(std::string_view name);
    // The static meshes and materials of <folder>/<name>.glb (loadMeshSet), read once; one that
    // fails is reported once on stderr, saying what the caller does instead (`fallback`).
    std::shared_ptr<const MeshSet> meshSet(std::string_view name,
                                           std::string_view fallback = "drawing its stand-in");
    const std::string& folder() const { return folder_; }

    // $HORDE_ASSETS when set, otherwise "assets" beside the running program, otherwise the
    // assets folder of the build that made the program.
    static std::string defaultFolder();

private:
    std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> cache_;
    std::map<std::string, std::shared_ptr<const MeshSet>, std::less<>> sets_;
};

}  // namespace horde
