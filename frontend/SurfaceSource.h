// Where the surface patterns come from: the "surfaces" asset's materials (one a pattern, named
// as the pattern), else the patterns made by code, as they are without the file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets/Model.h"

namespace horde::frontend {

// Every pattern's layer (kSurfaceCount of them, in SurfacePattern's order), `size` pixels a side
// in surfaceImage's form, one after the other. A pattern the file lacks, or whose pictures are
// not both `size` square, is made by code and named once on stderr; without the file every one
// is (the asset library names the file once).
std::vector<uint8_t> surfaceLayers(AssetLibrary& assets, int size);

}  // namespace horde::frontend
