// A glTF 2.0 binary (.glb) writer for the asset generator: byte-identical output for the same
// calls, bounds computed from the values written, every view aligned to four bytes.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    // The document's arrays (meshes, nodes, ...), filled by the caller.
    nlohmann::json& json() { return doc_; }
    // The whole file: header, JSON chunk (space padded), BIN chunk (zero padded).
    std::vector<uint8_t> finish();

private:
    int view(const void* data, size_t size, int target);
    nlohmann::json doc_;
    std::vector<uint8_t> bin_;
};

}  // namespace horde::assetgen
