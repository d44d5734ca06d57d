// A glTF 2.0 binary (.glb) writer for the asset generator: byte-identical output for the same
// calls, bounds computed from the values written, every view aligned to four bytes.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace horde::assetgen {

class Glb {
public:
    Glb();
    // Accessors over fresh buffer views; each returns the accessor's index. `target` is the
    // view's GL binding (34962 vertex data, 34963 indices, 0 for none).
    int floats(const std::vector<float>& data, int components, const char* type, int target,
               bool bounds);
    int bytes4(const std::vector<uint8_t>& data, int target);  // JOINTS_0: unsigned byte VEC4
    int indices(const std::vector<uint16_t>& data);            // SCALAR unsigned short
    int indices32(const std::vector<uint32_t>& data);          // SCALAR unsigned int
    // An image held in the binary chunk (a PNG file's bytes); returns the image's index.
    int png(const std::vector<uint8_t>& file);
    // The document's arrays (meshes, nodes, ...), filled by the caller.
    nlohmann::json& json() { return doc_; }
    // The whole file: header, JSON chunk (space padded), BIN chunk (zero padded).
    std::vector<uint8_t> finish();

private:
    int view(const void* data, size_t size, int target);
    nlohmann::json doc_;
    std::vector<uint8_t> bin_;
};

// glTF is right-handed, the game's frame left-handed: files hold x mirrored (and triangles
// wound the other way).
inline Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
inline Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// A skeleton whose rest rotations are identity, written after the nodes already in `nodes`:
// one node a joint (named, placed relative to its parent, with its children), then the whole
// node list as the document's "nodes" and one skin over the joints (the first joint its
// skeleton, each inverse bind matrix undoing the joint's rest place). `rest` is in the game's
// frame (x mirrored into glTF's); `parent` is -1 for the root. Returns the first joint's node.
int writeSkeleton(Glb& glb, nlohmann::json nodes, std::span<const char* const> names,
                  std::span<const int> parent, std::span<const Vec3> rest);

}  // namespace horde::assetgen
