// Mesh parts from the asset library, with the renderer's stand-ins when one is missing.
#include "frontend/MeshAssets.h"

#include <cstdio>

namespace horde::frontend {

const std::vector<AssetPart>* MeshAssets::partsOf(const MeshRenderer& r) {
    if (r.model.empty()) return nullptr;
    std::string key = r.model + ":" + r.part;
    if (auto it = parts_.find(key); it != parts_.end())
        return it->second.empty() ? nullptr : &it->second;
    const std::shared_ptr<const MeshSet> set = assets_.meshSet(r.model);
    // A file that does not load is named by the library; asking again costs a look-up.
    if (!set) return nullptr;
    std::vector<AssetPart> out;
    auto add = [&](const MeshSetPart& p) {
        if (p.mesh) out.push_back({p.mesh, p.material, set->material(p.material)});
    };
    if (const MeshSetPart* p = set->part(r.part)) {
        add(*p);
    } else {
        for (const MeshSetMesh& m : set->meshes)
            if (m.name == r.part) {
                for (const MeshSetPart& p : m.parts) add(p);
                break;
            }
    }
    if (out.empty())
        std::fprintf(stderr, "horde: asset '%s' has no mesh part '%s'; drawing its stand-in\n",
                     r.model.c_str(), r.part.c_str());
    auto& kept = parts_[std::move(key)];
    kept = std::move(out);
    return kept.empty() ? nullptr : &kept;
}

std::shared_ptr<const TriangleMesh> MeshAssets::meshOf(const MeshRenderer& r) {
    const std::vector<AssetPart>* parts = partsOf(r);
    return parts && parts->size() == 1 ? parts->front().mesh : r.mesh;
}

}  // namespace horde::frontend
