// What the model and mesh set loaders share of reading a glTF file through tinygltf: opening it
// with a reason when it cannot be read, and an accessor's elements checked to lie in its buffer.
#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace horde::gltf {

// Reads the file at `path` (binary when it ends in .glb) into `g`. With `keepImageBytes`
// pictures stay encoded (decodePicture reads them afterwards, with its limits) instead of going
// through the library's own decoder. False with `why` set when it is missing or unreadable.
bool open(const std::string& path, tinygltf::Model& g, std::string& why, bool keepImageBytes);

// Accessor `index` as floats, `comps` a element (normalised integers scaled to [0, 1]). False
// when the accessor is missing, sparse, of another shape, outside its view or buffer, or holds a
// value that is not finite.
bool readFloats(const tinygltf::Model& g, int index, int comps, std::vector<float>& out);

// Accessor `index` as indices of unsigned bytes, shorts or ints (below 2^31).
bool readIndices(const tinygltf::Model& g, int index, std::vector<int>& out);

}  // namespace horde::gltf
