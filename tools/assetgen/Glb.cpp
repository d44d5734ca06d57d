// The .glb writer: binary layout and accessor bookkeeping.
#include "tools/assetgen/Glb.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace horde::assetgen {

// Collects raw bytes in one growing buffer and describes them in a JSON document, then joins both
// into a single file image. The accessor methods and the image method all append through view(),
// then add a JSON entry that refers to the view by index. Those indices are positions in
// append-only arrays, so they stay valid as more data is added. finish() comes last, because it
// writes the buffer's final length into the document before turning it into text. writeSkeleton()
// works from outside, through json() and floats().
Glb::Glb() {
    doc_["asset"] = {{"version", "2.0"}, {"generator", "horde-assets"}};
    doc_["accessors"] = nlohmann::json::array();
    doc_["bufferViews"] = nlohmann::json::array();
}

int Glb::view(const void* data, size_t size, int target) {
    while (bin_.size() % 4) bin_.push_back(0);
    // Taken after the padding: with 6 bytes held, two zeros are added and the view starts at 8.
    const size_t offset = bin_.size();
    bin_.resize(offset + size);
    // An empty vector may hand over a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(bin_.data() + offset, data, size);
    nlohmann::json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
    if (target) v["target"] = target;
    doc_["bufferViews"].push_back(v);
    return static_cast<int>(doc_["bufferViews"].size()) - 1;
}

// `components` must not be zero, as it divides the count: 12 floats with 3 components make 4
// elements.
int Glb::floats(const std::vector<float>& data, int components, const char* type, int target,
                bool bounds) {
    const int v = view(data.data(), data.size() * sizeof(float), target);
    nlohmann::json a = {{"bufferView", v},
                        {"componentType", 5126},
                        {"count", data.size() / components},
                        {"type", type}};
    if (bounds) {
        std::vector<float> lo(components, std::numeric_limits<float>::max());
        std::vector<float> hi(components, std::numeric_limits<float>::lowest());
        for (size_t i = 0; i < data.size(); ++i) {
            // The remainder picks the component: with 3 components, value 4 counts towards slot 1,
            // the second element's y.
            lo[i % components] = std::min(lo[i % components], data[i]);
            hi[i % components] = std::max(hi[i % components], data[i]);
        }
        a["min"] = lo;
        a["max"] = hi;
    }
    doc_["accessors"].push_back(a);
    return static_cast<int>(doc_["accessors"].size()) - 1;
}

int Glb::bytes4(const std::vector<uint8_t>& data, int target) {
    const int v = view(data.data(), data.size(), target);
    doc_["accessors"].push_back(
        {{"bufferView", v}, {"componentType", 5121}, {"count", data.size() / 4}, {"type", "VEC4"}});
    return static_cast<int>(doc_["accessors"].size()) - 1;
}

int Glb::indices(const std::vector<uint16_t>& data) {
    const int v = view(data.data(), data.size() * sizeof(uint16_t), 34963);
    doc_["accessors"].push_back(
        {{"bufferView", v}, {"componentType", 5123}, {"count", data.size()}, {"type", "SCALAR"}});
    return static_cast<int>(doc_["accessors"].size()) - 1;
}

int Glb::indices32(const std::vector<uint32_t>& data) {
    const int v = view(data.data(), data.size() * sizeof(uint32_t), 34963);
    doc_["accessors"].push_back(
        {{"bufferView", v}, {"componentType", 5125}, {"count", data.size()}, {"type", "SCALAR"}});
    return static_cast<int>(doc_["accessors"].size()) - 1;
}

int Glb::png(const std::vector<uint8_t>& file) {
    const int v = view(file.data(), file.size(), 0);
    // Created on first use, so a document without images carries no empty array.
    if (!doc_.contains("images")) doc_["images"] = nlohmann::json::array();
    doc_["images"].push_back({{"bufferView", v}, {"mimeType", "image/png"}});
    return static_cast<int>(doc_["images"].size()) - 1;
}

namespace {
void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first whatever the host's byte order: 0x46546C67 goes out as 67 6C 54 46.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
}  // namespace

std::vector<uint8_t> Glb::finish() {
    while (bin_.size() % 4) bin_.push_back(0);
    if (!bin_.empty()) doc_["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}}});
    std::string text = doc_.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<uint8_t> out;
    // The 8 is the chunk's own length and type; with no binary data the whole chunk is left out.
    const size_t binChunk = bin_.empty() ? 0 : 8 + bin_.size();
    put32(out, 0x46546C67);  // "glTF"
    put32(out, 2);
    // The total counts the 12-byte header too: 100 bytes of text and 40 of data give 12 + 8 + 100
    // + 48 = 168.
    put32(out, static_cast<uint32_t>(12 + 8 + text.size() + binChunk));
    put32(out, static_cast<uint32_t>(text.size()));
    put32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    if (binChunk) {
        put32(out, static_cast<uint32_t>(bin_.size()));
        put32(out, 0x004E4942);  // "BIN\0"
        out.insert(out.end(), bin_.begin(), bin_.end());
    }
    return out;
}

int writeSkeleton(Glb& glb, nlohmann::json nodes, std::span<const char* const> names,
                  std::span<const int> parent, std::span<const Vec3> rest) {
    const int joints = int(names.size());
    // Joint numbers become node numbers by adding this: after 3 existing nodes, joint 2 is node 5.
    const int first = int(nodes.size());
    std::vector<float> ibm;
    for (int j = 0; j < joints; ++j) {
        // `rest` holds positions in one common space, so a child's offset is its own place less
        // its parent's.
        const Vec3 at = parent[size_t(j)] < 0 ? rest[size_t(j)]
                                              : rest[size_t(j)] - rest[size_t(parent[size_t(j)])];
        const Vec3 local = mirror(at);
        nlohmann::json n = {{"name", names[size_t(j)]}};
        // A missing translation means zero in glTF, so a joint lying on its parent needs none.
        if (local != Vec3{}) n["translation"] = {local.x, local.y, local.z};
        nlohmann::json kids = nlohmann::json::array();
        for (int c = 0; c < joints; ++c)
            if (parent[size_t(c)] == j) kids.push_back(c + first);
        if (!kids.empty()) n["children"] = kids;
        nodes.push_back(n);
        const Vec3 r = rest[size_t(j)];
        // Column-major, so the translation comes last. Mirroring negates x and the inverse negates
        // it back: rest (-0.1, 0.12, 0.05) is stored as (-0.1, -0.12, -0.05).
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, r.x, -r.y, -r.z, 1};
        ibm.insert(ibm.end(), m, m + 16);
    }
    nlohmann::json& doc = glb.json();
    doc["nodes"] = std::move(nodes);
    nlohmann::json list = nlohmann::json::array();
    for (int j = 0; j < joints; ++j) list.push_back(j + first);
    // Replaces any earlier list, so this is skin 0, the one gunGlb's mesh nodes name. Joints and
    // matrices must keep the same order.
    doc["skins"] = {{{"joints", list},
                     {"skeleton", first},
                     {"inverseBindMatrices", glb.floats(ibm, 16, "MAT4", 0, false)}}};
    return first;
}

}  // namespace horde::assetgen
