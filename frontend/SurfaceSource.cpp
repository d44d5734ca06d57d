// The surface patterns from the asset file, pattern by pattern, with the code's as the fallback.
#include "frontend/SurfaceSource.h"

#include <cstdio>

#include "frontend/SurfaceImages.h"
#include "platform/assets/MeshSet.h"

namespace horde::frontend {

// Joins one picture for each surface pattern into a single byte array. A layer comes from the
// asset's material when its two pictures fit, and otherwise from surfaceImage. The layers are told
// apart by position alone, so size should be one surfaceImage keeps: a power of two from 16 to
// 1024.
std::vector<uint8_t> surfaceLayers(AssetLibrary& assets, int size) {
    const auto set = assets.meshSet("surfaces", "making the surface patterns by code");
    std::vector<uint8_t> all;
    all.reserve(size_t(size) * size_t(size) * 4 * kSurfaceCount);
    for (int i = 0; i < kSurfaceCount; ++i) {
        const auto pattern = SurfacePattern(i);
        std::vector<uint8_t> layer;
        if (set) {
            const MeshSetMaterial* m = set->material(surfacePatternName(pattern));
            auto fits = [&](const Picture& p) { return p.width == size && p.height == size; };
            if (m && fits(m->baseColor) && fits(m->normal))
                layer = surfaceFromPictures(m->baseColor.pixels(), m->normal.pixels(), size);
            // An empty layer is the sign of failure for a missing material, a wrong size and
            // rejected pixels alike.
            if (layer.empty())
                std::fprintf(stderr,
                             "horde: asset 'surfaces' has no %dx%d base colour and normal pictures "
                             "for '%s'; making it by code\n",
                             size, size, surfacePatternName(pattern));
        }
        if (layer.empty()) layer = surfaceImage(pattern, size);
        all.insert(all.end(), layer.begin(), layer.end());
    }
    return all;
}

}  // namespace horde::frontend
