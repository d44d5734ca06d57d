// Where a MeshRenderer's triangles come from when it names a mesh asset (the maps' props): the
// asset's parts with their materials, read once through the asset library; a mesh or part the
// asset lacks is named once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/MeshSet.h"
#include "platform/assets/Model.h"
#include "platform/render/MeshRenderer.h"

namespace horde::frontend {

// One part to draw: its triangles, its material's name (the look's pattern of that name is laid
// over it) and the file's material, or nullptr when the file names none it holds.
struct AssetPart {
    std::shared_ptr<const TriangleMesh> mesh;
    std::string material;
    const MeshSetMaterial* fileMaterial = nullptr;
};

class MeshAssets {
public:
    explicit MeshAssets(AssetLibrary& assets) : assets_(assets) {}
    // The parts to draw for `r` when `r.model` names an asset that loads: the one part at
    // `r.part` when that is "<mesh>/<part>", else every part of the mesh named `r.part`, in the
    // file's order. nullptr when `r.model` is empty, the asset does not load or holds neither;
    // the caller then draws `r.mesh` (or its box). The list lives as long as the asset library.
    // Cost: two map look-ups.
    const std::vector<AssetPart>* partsOf(const MeshRenderer& r);
    // The triangles to draw for `r` as one piece: the single part `partsOf` gives, else
    // `r.mesh` (its stand-in, maybe none).
    std::shared_ptr<const TriangleMesh> meshOf(const MeshRenderer& r);

private:
    AssetLibrary& assets_;
    // "<model>:<part>" to its parts (empty: named once, drawn as its stand-in); the sets they
    // point into are held by the library.
    std::map<std::string, std::vector<AssetPart>, std::less<>> parts_;
};

}  // namespace horde::frontend
