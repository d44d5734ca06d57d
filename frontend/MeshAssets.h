// Where a MeshRenderer's triangles come from when it names a mesh asset (the maps' props): the
// asset's part, read once through the asset library; a part the asset lacks is named once.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/assets/Model.h"
#include "platform/render/MeshRenderer.h"

namespace horde::frontend {

class MeshAssets {
public:
    explicit MeshAssets(AssetLibrary& assets) : assets_(assets) {}
    // The triangles to draw for `r`: the asset's part when `r.model` names one that loads and
    // holds `r.part`, else `r.mesh` (its stand-in, maybe none). Cost: two map look-ups.
    std::shared_ptr<const TriangleMesh> meshOf(const MeshRenderer& r);

private:
    AssetLibrary& assets_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace horde::frontend
