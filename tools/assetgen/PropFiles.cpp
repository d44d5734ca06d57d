// The props' files: every model a map uses, in the order the map data first names it.
#include "tools/assetgen/PropFiles.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLook.h"
#include "scenes/maps/Props.h"
#include "tools/assetgen/Glb.h"

namespace horde::assetgen {

namespace {

const maps::MapData* mapOf(int map) {
    switch (map) {
        case 1:
            return &maps::dustMap();
        case 2:
            return &maps::jungleMap();
        case 3:
            return &maps::cityMap();
    }
    return nullptr;
}

struct Use {
    maps::Prop prop;
    Vec3 size;
    uint32_t variant;
};

}  // namespace

std::string propsFileName(int map) {
    const maps::MapData* m = mapOf(map);
    return m ? maps::propAsset(m->name) + ".glb" : std::string();
}

std::vector<uint8_t> propsGlb(int map) {
    const maps::MapData* m = mapOf(map);
    if (!m) return {};
    std::vector<Use> uses;
    for (const maps::Solid& s : m->solids)
        if (s.prop != maps::Prop::None) uses.push_back({s.prop, s.size, maps::propVariant(s.name)});
    for (const maps::Decor& d : m->decor)
        if (d.prop != maps::Prop::None) uses.push_back({d.prop, d.size, maps::propVariant(d.name)});

    Glb glb;
    nlohmann::json& doc = glb.json();
    nlohmann::json meshes = nlohmann::json::array(), nodes = nlohmann::json::array();
    nlohmann::json materials = nlohmann::json::array();
    std::vector<std::string> materialNames;
    const maps::MapLook look = maps::mapLook(m->name);
    auto material = [&](std::string_view name) {
        auto it = std::find(materialNames.begin(), materialNames.end(), name);
        if (it != materialNames.end()) return int(it - materialNames.begin());
        materialNames.emplace_back(name);
        // The file holds the colour the map's look gives the name (glTF's factors are linear,
        // the look's display values); the window lays the look's pattern of the same name over
        // it along the texture coordinates, as the file has no pictures of its own. A colour
        // brighter than white (a lit window, a lamp's glass), which a factor cannot hold, is
        // written as its hue with extras "brightness", the display value the hue is scaled by.
        const RenderMaterial* lm = look.material(name);
        const Color tint = lm ? lm->tint : Color{0.5f, 0.5f, 0.5f, 1};
        const float bright = std::max({1.0f, tint.r, tint.g, tint.b});
        // Rounded to six places, so that the bytes do not hang on the last bit of a libm's pow.
        auto six = [](double v) { return std::round(v * 1e6) / 1e6; };
        auto lin = [&](float c) {
            return six(std::pow(double(std::clamp(c / bright, 0.0f, 1.0f)), 2.2));
        };
        nlohmann::json mat = {
            {"name", std::string(name)},
            {"pbrMetallicRoughness",
             {{"baseColorFactor", {lin(tint.r), lin(tint.g), lin(tint.b), six(tint.a)}},
              {"metallicFactor", 0.0}}}};
        if (tint.a < 0.999f) mat["alphaMode"] = "BLEND";
        if (bright > 1) mat["extras"] = {{"brightness", six(bright)}};
        materials.push_back(mat);
        return int(materialNames.size()) - 1;
    };
    std::set<std::string> done;
    float along = 0;  // the models stand side by side along x, for a viewer of the file
    for (const Use& u : uses) {
        const std::string name = maps::propMeshName(u.prop, u.size, u.variant);
        if (!done.insert(name).second) continue;
        nlohmann::json prims = nlohmann::json::array();
        for (const maps::PropPart& part : maps::propParts(u.prop, u.size, u.variant)) {
            const TriangleMesh& t = *part.mesh;
            std::vector<float> pos, nor, uv;
            for (size_t i = 0; i < t.vertices.size(); ++i) {
                const Vec3 p = mirror(t.vertices[i]);
                pos.insert(pos.end(), {p.x, p.y, p.z});
                const Vec3 n =
                    mirror(t.normals.size() == t.vertices.size() ? t.normals[i] : Vec3{0, 1, 0});
                nor.insert(nor.end(), {n.x, n.y, n.z});
                const Vec2 c = t.uvs.size() == t.vertices.size() ? t.uvs[i] : Vec2{};
                uv.insert(uv.end(), {c.x, c.y});
            }
            // The mirror turns the winding: the last two corners of each triangle swap.
            std::vector<uint32_t> idx;
            for (size_t i = 0; i + 2 < t.indices.size(); i += 3)
                idx.insert(idx.end(), {uint32_t(t.indices[i]), uint32_t(t.indices[i + 2]),
                                       uint32_t(t.indices[i + 1])});
            int indices;
            if (t.vertices.size() <= 65535) {
                indices = glb.indices(std::vector<uint16_t>(idx.begin(), idx.end()));
            } else {
                indices = glb.indices32(idx);
            }
            nlohmann::json attrs = {{"POSITION", glb.floats(pos, 3, "VEC3", 34962, true)},
                                    {"NORMAL", glb.floats(nor, 3, "VEC3", 34962, false)},
                                    {"TEXCOORD_0", glb.floats(uv, 2, "VEC2", 34962, false)}};
            prims.push_back({{"attributes", attrs},
                             {"indices", indices},
                             {"material", material(part.material)},
                             {"extras", {{"part", std::string(part.name)}}}});
        }
        if (prims.empty()) continue;
        nodes.push_back({{"name", name}, {"mesh", meshes.size()}});
        if (along != 0) nodes.back()["translation"] = {along, 0, 0};
        along += std::max(u.size.x, u.size.z) + 2;
        meshes.push_back({{"name", name}, {"primitives", prims}});
    }
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = 0; i < nodes.size(); ++i) list.push_back(i);
    doc["materials"] = materials;
    doc["meshes"] = meshes;
    doc["nodes"] = nodes;
    doc["scenes"] = {{{"name", std::string(m->name)}, {"nodes", list}}};
    doc["scene"] = 0;
    return glb.finish();
}

}  // namespace horde::assetgen
