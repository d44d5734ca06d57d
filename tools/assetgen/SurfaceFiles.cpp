// The surface patterns' file: the pictures the frontend would otherwise make itself.
#include "tools/assetgen/SurfaceFiles.h"

#include "frontend/SurfaceImages.h"
#include "platform/picture/PngWriter.h"
#include "tools/assetgen/Glb.h"

namespace horde::assetgen {

// Packs each surface pattern into one glTF binary as two PNG pictures, a material that uses them
// and a square swatch that shows the material. A single loop over the patterns keeps the numbering
// in step: pattern i is material i, mesh i and node i, with its textures at 2i and 2i + 1. The
// lists grow locally and go into the document, a reference into the Glb, after the loop and before
// finish() turns it into bytes.
std::vector<uint8_t> surfacesGlb() {
    Glb glb;
    nlohmann::json& doc = glb.json();
    doc["samplers"] = {
        {{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}};
    nlohmann::json textures = nlohmann::json::array(), materials = nlohmann::json::array();
    nlohmann::json meshes = nlohmann::json::array(), nodes = nlohmann::json::array();
    for (int i = 0; i < kSurfaceCount; ++i) {
        const auto pattern = SurfacePattern(i);
        const auto pics = frontend::surfaceFilePictures(
            frontend::surfaceImage(pattern, kSurfaceSize), kSurfaceSize);
        PngForm grey, rgb;
        grey.width = grey.height = rgb.width = rgb.height = kSurfaceSize;
        grey.colour = PngColour::Grey;
        rgb.colour = PngColour::Rgb;
        // Read before the two pushes, so it names the grey picture and base + 1 the rgb one:
        // pattern 3 gets textures 6 and 7.
        const int base = int(textures.size());
        textures.push_back({{"sampler", 0}, {"source", glb.png(encodePng(grey, pics.grey))}});
        textures.push_back({{"sampler", 0}, {"source", glb.png(encodePng(rgb, pics.rgb))}});
        const std::string name = frontend::surfacePatternName(pattern);
        materials.push_back({{"name", name},
                             {"pbrMetallicRoughness",
                              {{"baseColorTexture", {{"index", base}}},
                               {"metallicFactor", pattern == SurfacePattern::Metal ? 1.0 : 0.0}}},
                             {"normalTexture", {{"index", base + 1}}}});
        // A one-metre swatch facing +z, standing in a row (x mirrored into the file's frame
        // already: the row runs along -x, the face towards +z either way).
        const std::vector<float> pos = {0, 0, 0, -1, 0, 0, -1, 1, 0, 0, 1, 0};
        const std::vector<float> nor = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        // The tangent follows growing u, from corner 0 to corner 1 along -x. With w = 1, normal
        // cross tangent gives (0, -1, 0), the way v grows, so the three must change together.
        const std::vector<float> tan = {-1, 0, 0, 1, -1, 0, 0, 1, -1, 0, 0, 1, -1, 0, 0, 1};
        const std::vector<float> uv = {0, 1, 1, 1, 1, 0, 0, 0};
        nlohmann::json attrs = {{"POSITION", glb.floats(pos, 3, "VEC3", 34962, true)},
                                {"NORMAL", glb.floats(nor, 3, "VEC3", 34962, false)},
                                {"TANGENT", glb.floats(tan, 4, "VEC4", 34962, false)},
                                {"TEXCOORD_0", glb.floats(uv, 2, "VEC2", 34962, false)}};
        // Both triangles wind counter-clockwise seen from +z, matching the normals; glTF takes
        // that side as the front.
        meshes.push_back({{"name", name},
                          {"primitives",
                           {{{"attributes", attrs},
                             {"indices", glb.indices({0, 2, 1, 0, 3, 2})},
                             {"material", i}}}}});
        nodes.push_back({{"name", name}, {"mesh", i}});
        // Swatch 3 starts at x = -3.6 and ends at -4.6, leaving 0.2 between neighbours.
        if (i) nodes.back()["translation"] = {-1.2f * float(i), 0, 0};
    }
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kSurfaceCount; ++i) list.push_back(i);
    doc["textures"] = textures;
    doc["materials"] = materials;
    doc["meshes"] = meshes;
    doc["nodes"] = nodes;
    doc["scenes"] = {{{"name", "Surfaces"}, {"nodes", list}}};
    doc["scene"] = 0;
    return glb.finish();
}

}  // namespace horde::assetgen
