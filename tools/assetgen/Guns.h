// The twelve guns in the player's hands: each a skinned model of the gun with the arms and
// gloved hands holding it, its sights and suppressor as separate meshes at the gun's sockets,
// and the clips of every weapon state, as .glb files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace horde::assetgen {

// The file name (without folder) of gun 1 to 12: "gun_pistel1.glb" ... ("" outside).
std::string gunFileName(int gunNumber);
// The whole .glb of a gun, the same bytes on every call. Numbers outside 1 to 12 give no bytes.
std::vector<uint8_t> gunGlb(int gunNumber);

}  // namespace horde::assetgen
