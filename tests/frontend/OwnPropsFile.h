// A props file of one's own, as a modeller would hand it in: Dust's house as a plain block in a
// red of its own, with a sign before it whose picture is magenta on its left half and green on
// its right (along the sign's texture coordinates). Nothing else of the map is in it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/picture/PngWriter.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/Props.h"
#include "tools/assetgen/Glb.h"

namespace horde::testing {

// The house the file replaces: Dust's first.
inline const maps::Solid& ownHouse() {
    for (const maps::Solid& s : maps::dustMap().solids)
        if (s.prop == maps::Prop::House) return s;
    throw std::runtime_error("Dust has no house");
}

inline bool reddish(const uint8_t* p) { return p[0] > p[1] + 90 && p[0] > p[2] + 90; }
inline bool magentaish(const uint8_t* p) {
    return p[0] > p[1] + 70 && p[2] > p[1] + 70 && std::abs(p[0] - p[2]) < 70;
}
inline bool greenish(const uint8_t* p) { return p[1] > p[0] + 70 && p[1] > p[2] + 70; }

// Writes props_dust.glb into `folder` (made when missing). With `bentBlock` the block's material
// has a normal picture that turns every normal of it along its faces' u.
inline void writeOwnPropsFile(const std::string& folder, bool bentBlock = false) {
    const maps::Solid& house = ownHouse();
    const Vec3 h = house.size * 0.5f;
    assetgen::Glb g;
    std::vector<float> pos, nor, uv;
    std::vector<uint16_t> idx;
    // A quad a, b, c, d (round its rim) facing `n`, in the game's frame; uvs 0..1 from a to c.
    auto quad = [&](std::vector<uint16_t>& into, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        const auto base = uint16_t(pos.size() / 3);
        const Vec2 t[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        int k = 0;
        for (Vec3 p : {a, b, c, d}) {
            const Vec3 q = assetgen::mirror(p), m = assetgen::mirror(n);
            pos.insert(pos.end(), {q.x, q.y, q.z});
            nor.insert(nor.end(), {m.x, m.y, m.z});
            uv.insert(uv.end(), {t[k].x, t[k].y});
            ++k;
        }
        into.insert(into.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base,
                                 uint16_t(base + 2), uint16_t(base + 3)});
    };
    // The block: its four sides and its top.
    std::vector<uint16_t> block, sign;
    quad(block, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
         {0, 0, -1});
    quad(block, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    quad(block, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z},
         {-1, 0, 0});
    quad(block, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {1, 0, 0});
    quad(block, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0});
    const size_t blockVerts = pos.size();
    // The sign: 0.3 m before the block's -z side, over most of it.
    const float z = -h.z - 0.3f, w = h.x * 0.8f;
    quad(sign, {-w, -h.y + 0.5f, z}, {w, -h.y + 0.5f, z}, {w, h.y - 0.5f, z}, {-w, h.y - 0.5f, z},
         {0, 0, -1});
    auto slice = [](const std::vector<float>& v, size_t from, size_t to) {
        return std::vector<float>(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(to));
    };
    const size_t n = pos.size();
    for (uint16_t& i : sign) i = uint16_t(i - blockVerts / 3);
    auto attrs = [&](size_t from, size_t to) {
        return nlohmann::json{
            {"POSITION", g.floats(slice(pos, from, to), 3, "VEC3", 34962, true)},
            {"NORMAL", g.floats(slice(nor, from, to), 3, "VEC3", 34962, false)},
            {"TEXCOORD_0", g.floats(slice(uv, from / 3 * 2, to / 3 * 2), 2, "VEC2", 34962, false)}};
    };
    // glTF winds the other way round in its mirrored frame.
    for (auto* list : {&block, &sign})
        for (size_t i = 0; i < list->size(); i += 3) std::swap((*list)[i + 1], (*list)[i + 2]);
    const nlohmann::json blockAttrs = attrs(0, blockVerts), signAttrs = attrs(blockVerts, n);
    // The sign's picture: magenta on the left half, green on the right.
    constexpr int kSide = 16;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            rgb.insert(rgb.end(), x < kSide / 2 ? std::initializer_list<uint8_t>{255, 0, 255}
                                                : std::initializer_list<uint8_t>{0, 255, 0});
    PngForm f;
    f.width = f.height = kSide;
    f.colour = PngColour::Rgb;
    const int image = g.png(encodePng(f, rgb));
    std::vector<uint8_t> along;
    for (int i = 0; i < kSide * kSide; ++i) along.insert(along.end(), {255, 128, 128});
    const int bent = g.png(encodePng(f, along));
    nlohmann::json& doc = g.json();
    doc["textures"] = {{{"source", image}}, {{"source", bent}}};
    nlohmann::json blockMaterial = {
        {"name", "adobe"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.0, 0.0, 1.0}}}}};
    if (bentBlock) blockMaterial["normalTexture"] = {{"index", 1}};
    doc["materials"] = {
        blockMaterial,
        {{"name", "sign"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    const std::string mesh =
        maps::propMeshName(house.prop, house.size, maps::propVariant(house.name));
    doc["meshes"] = {
        {{"name", mesh},
         {"primitives",
          {{{"attributes", blockAttrs}, {"indices", g.indices(block)}, {"material", 0}},
           {{"attributes", signAttrs}, {"indices", g.indices(sign)}, {"material", 1}}}}}};
    doc["nodes"] = {{{"name", mesh}, {"mesh", 0}}};
    doc["scenes"] = {{{"nodes", {0}}}};
    doc["scene"] = 0;
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = g.finish();
    std::ofstream out(folder + "/props_dust.glb", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace horde::testing
