// Mesh parts from the asset library, with the renderer's stand-ins when one is missing.
#include "frontend/MeshAssets.h"

#include <cstdio>

#include "platform/assets/MeshSet.h"

namespace horde::frontend {

std::shared_ptr<const TriangleMesh> MeshAssets::meshOf(const MeshRenderer& r) {
    if (r.model.empty()) return r.mesh;
    const std::shared_ptr<const MeshSet> set = assets_.meshSet(r.model);
    if (!set) return r.mesh;
    if (const MeshSetPart* p = set->part(r.part); p && p->mesh) return p->mesh;
    std::string key = r.model + ":" + r.part;
    if (reported_.insert(std::move(key)).second)
        std::fprintf(stderr, "horde: asset '%s' has no mesh part '%s'; drawing its stand-in\n",
                     r.model.c_str(), r.part.c_str());
    return r.mesh;
}

}  // namespace horde::frontend
