// The surface patterns as a .glb file: one material a pattern with its detail picture as the
// base colour texture and its relief as the normal texture (PNG), each shown on a swatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace horde::assetgen {

inline constexpr const char* kSurfacesFileName = "surfaces.glb";
// The pictures' side in pixels, as the renderer's texture array holds them.
inline constexpr int kSurfaceSize = 256;

// The whole .glb, the same bytes on every call.
std::vector<uint8_t> surfacesGlb();

}  // namespace horde::assetgen
