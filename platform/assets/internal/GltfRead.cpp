/*
 * Opens glTF files through tinygltf and copies accessor elements out into plain float or int
 * vectors. Both readers first go through accessorSpan, which follows the accessor to its view and
 * buffer and checks the byte range, so their loops can walk the elements without further bounds
 * checks. Failure is reported by a false return, and only open gives a reason in words. After a
 * false return the output vector may already be resized and partly filled, so callers must not use
 * it.
 */
#include "platform/assets/internal/GltfRead.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace horde::gltf {

namespace {

// Stands in for the library's image decoder: the still encoded bytes go into the pixel field, and
// as_is marks them as not decoded.
bool keepBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    if (size < 0) return false;
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// The bytes of accessor `index`: `comps` components of `componentType` an element, tightly
// packed or at the view's stride, checked to lie inside the view and its buffer.
struct Span {
    // Points into the model's own buffer, so a span holds only while that model lives and its
    // buffers stay unchanged.
    const unsigned char* data = nullptr;
    size_t count = 0, stride = 0;
    int componentType = 0;
    bool normalized = false;
};

bool accessorSpan(const tinygltf::Model& g, int index, int comps, Span& out) {
    if (index < 0 || index >= int(g.accessors.size())) return false;
    const tinygltf::Accessor& a = g.accessors[index];
    if (a.sparse.isSparse) return false;
    if (tinygltf::GetNumComponentsInType(a.type) != comps) return false;
    if (a.bufferView < 0 || a.bufferView >= int(g.bufferViews.size())) return false;
    const tinygltf::BufferView& v = g.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= int(g.buffers.size())) return false;
    const auto& data = g.buffers[v.buffer].data;
    const int csize = tinygltf::GetComponentSizeInBytes(a.componentType);
    // An empty accessor is refused here because the range check below subtracts 1 from the
    // unsigned count, which would wrap.
    if (csize <= 0 || a.count == 0) return false;
    const size_t elem = size_t(csize) * size_t(comps);
    // A stride of 0 in the view means the elements are tightly packed.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: ten elements of three floats
    // at stride 32 take 32 * 9 + 12 = 300 bytes.
    const size_t end = start + stride * (a.count - 1) + elem;
    if (end > data.size() || end > v.byteOffset + v.byteLength) return false;
    out = {data.data() + start, a.count, stride, a.componentType, a.normalized};
    return true;
}

}  // namespace

bool open(const std::string& path, tinygltf::Model& g, std::string& why, bool keepImageBytes) {
    std::error_code ec;
    // Passing the error code keeps a failed file query from throwing; it simply counts as no such
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) return why = "no such file", false;
    tinygltf::TinyGLTF reader;
    if (keepImageBytes) reader.SetImageLoader(keepBytes, nullptr);
    std::string err, warn;
    // The match is case-sensitive; a path with any other ending is read as JSON text.
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? reader.LoadBinaryFromFile(&g, &err, &warn, path)
                           : reader.LoadASCIIFromFile(&g, &err, &warn, path);
    if (!ok) return why = "not a readable glTF file (" + (err.empty() ? warn : err) + ")", false;
    return true;
}

bool readFloats(const tinygltf::Model& g, int index, int comps, std::vector<float>& out) {
    Span s;
    if (!accessorSpan(g, index, comps, s)) return false;
    const int csize = tinygltf::GetComponentSizeInBytes(s.componentType);
    out.resize(s.count * size_t(comps));
    for (size_t i = 0; i < s.count; ++i)
        for (int c = 0; c < comps; ++c) {
            const unsigned char* p = s.data + i * s.stride + size_t(c) * size_t(csize);
            float f = 0;
            switch (s.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied rather than cast, since the offset and stride come from the file and
                    // may leave the value unaligned.
                    std::memcpy(&f, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // A byte of 51 reads as 0.2 when normalised and as 51 otherwise.
                    f = *p / (s.normalized ? 255.0f : 1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p, 2);
                    f = v / (s.normalized ? 65535.0f : 1.0f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t v;
                    std::memcpy(&v, p, 4);
                    f = float(v);
                    break;
                }
                // Signed bytes and shorts end up here, so an accessor holding them is refused.
                default:
                    return false;
            }
            if (!std::isfinite(f)) return false;
            out[i * size_t(comps) + size_t(c)] = f;
        }
    return true;
}

bool readIndices(const tinygltf::Model& g, int index, std::vector<int>& out) {
    Span s;
    if (!accessorSpan(g, index, 1, s)) return false;
    out.resize(s.count);
    for (size_t i = 0; i < s.count; ++i) {
        const unsigned char* p = s.data + i * s.stride;
        switch (s.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                out[i] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                // Larger values would not fit the int output, where a negative number could slip
                // past a caller's upper bound check.
                if (v > uint32_t(INT32_MAX)) return false;
                out[i] = int(v);
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

}  // namespace horde::gltf
