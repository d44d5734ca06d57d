// Static meshes and textured materials read from asset files (the maps' props, the surface
// patterns), in the game's own types: the file format stays behind MeshSet.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/picture/Picture.h"
#include "platform/render/MeshRenderer.h"

namespace horde {

// One primitive of a named mesh: the part's name (the primitive's extras "part", else its
// index), its material's name and its triangles in the game's frame (left-handed, x mirrored
// from the file's; wound so that cross(b - a, c - a) points out), with a normal and a texture
// coordinate a vertex when the file has them.
struct MeshSetPart {
    std::string name, material;
    std::shared_ptr<const TriangleMesh> mesh;
};

struct MeshSetMesh {
    std::string name;
    std::vector<MeshSetPart> parts;
};

// A material: its base colour factor (linear RGBA, as glTF holds it; white when the file gives
// none), whether it blends (alphaMode BLEND; otherwise the factor's alpha is not used), how much
// brighter than the factor it glows (extras "brightness", a display value of at least 1: a lit
// window, a lamp) and its pictures, decoded to RGBA (rows top down as the file stores them); a
// picture the material does not have is empty (width 0).
struct MeshSetMaterial {
    std::string name;
    float baseColorFactor[4] = {1, 1, 1, 1};
    bool blend = false;
    float brightness = 1;
    Picture baseColor, normal;
};

struct MeshSet {
    std::vector<MeshSetMesh> meshes;  // in the file's order
    std::vector<MeshSetMaterial> materials;

    // The part at "<mesh>/<part>", or nullptr.
    const MeshSetPart* part(std::string_view path) const;
    const MeshSetMaterial* material(std::string_view name) const;

    // "<mesh>/<part>" to the indices of the mesh and the part, filled by the loader.
    std::map<std::string, std::pair<size_t, size_t>, std::less<>> byPath;
};

// Reads the meshes (triangle primitives only) and materials of a .glb or .gltf file. On any
// fault (missing, unreadable, not glTF, an accessor or index out of range, a picture that does
// not decode) returns nullptr and says why in `error`.
std::shared_ptr<const MeshSet> loadMeshSet(const std::string& path, std::string& error);

}  // namespace horde
