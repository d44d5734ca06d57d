// The five zombie figures: skinned meshes on one skeleton with their clips, as .glb files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace horde::assetgen {

// The file name (without folder) of kind 1 to 5: "zombie1.glb" ...
std::string zombieFileName(int kind);
// The whole .glb of a kind, the same bytes on every call. Kinds outside 1 to 5 give no bytes.
std::vector<uint8_t> zombieGlb(int kind);

}  // namespace horde::assetgen
