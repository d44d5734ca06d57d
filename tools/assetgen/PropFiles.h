// The maps' props as .glb files, one a map: a named mesh for each model the map's solids and
// decor use (a prop at a size in a look), one primitive a part, from the props' own generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace horde::assetgen {

// The file name (without folder) of map 1 to 3 (Dust, Jungle, City): "props_dust.glb" ... (""
// outside).
std::string propsFileName(int map);
// The whole .glb of a map's props, the same bytes on every call; no bytes outside 1 to 3.
std::vector<uint8_t> propsGlb(int map);

}  // namespace horde::assetgen
