// Mesh and material loading through tinygltf; pictures through the game's own decoder.
#include "platform/assets/MeshSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/assets/internal/GltfRead.h"

namespace horde {

// Loads a glTF file's materials, pictures and triangle primitives into the game's own mesh types,
// and answers lookups by name on the result. Materials come first with their pictures, then the
// meshes, then the path index, which stores positions in the vectors rather than pointers. The
// first fault ends the load with a null result and a reason, so no half-filled set gets out.
// Pointers returned by the lookups lead into the set and hold only while it lives unchanged.
const MeshSetPart* MeshSet::part(std::string_view path) const {
    auto it = byPath.find(path);
    return it == byPath.end() ? nullptr : &meshes[it->second.first].parts[it->second.second];
}

// A linear search; of materials sharing a name the first in file order is returned.
const MeshSetMaterial* MeshSet::material(std::string_view name) const {
    for (const MeshSetMaterial& m : materials)
        if (m.name == name) return &m;
    return nullptr;
}

namespace {

std::shared_ptr<const MeshSet> fail(std::string& error, const std::string& path,
                                    const std::string& why) {
    error = path + ": " + why;
    return nullptr;
}

// The picture of texture `texture`, decoded; an empty picture for -1. False when the texture
// or its image is missing or does not decode.
bool readPicture(const tinygltf::Model& g, int texture, Picture& out, std::string& why) {
    // Here out is left as the caller made it, which for a fresh material is the empty picture.
    if (texture < 0) return true;
    // The comma operator stores the reason first and then yields false as the result.
    if (texture >= int(g.textures.size())) return why = "a texture outside the file", false;
    const int image = g.textures[texture].source;
    if (image < 0 || image >= int(g.images.size())) return why = "an image outside the file", false;
    const std::vector<unsigned char>& bytes = g.images[image].image;
    const DecodedPicture d = decodePicture(bytes);
    if (!d) return why = "image " + std::to_string(image) + ": " + d.message, false;
    out = *d.picture;
    return true;
}

}  // namespace

std::shared_ptr<const MeshSet> loadMeshSet(const std::string& path, std::string& error) {
    tinygltf::Model g;
    std::string why;
    if (!gltf::open(path, g, why, true)) return fail(error, path, why);

    auto set = std::make_shared<MeshSet>();
    for (const tinygltf::Material& m : g.materials) {
        MeshSetMaterial out;
        out.name = m.name;
        // A factor with fewer than four numbers keeps the default 1 for the rest; 1.5 becomes 1,
        // -0.2 becomes 0 and a non-finite number becomes 1.
        const std::vector<double>& f = m.pbrMetallicRoughness.baseColorFactor;
        for (size_t i = 0; i < 4 && i < f.size(); ++i)
            out.baseColorFactor[i] = std::isfinite(f[i]) ? std::clamp(float(f[i]), 0.0f, 1.0f) : 1;
        out.blend = m.alphaMode == "BLEND";
        if (m.extras.IsObject() && m.extras.Has("brightness") &&
            m.extras.Get("brightness").IsNumber()) {
            const double b = m.extras.Get("brightness").GetNumberAsDouble();
            // So 0.5 becomes 1 and 40 becomes 16; without a finite number the default 1 stays.
            if (std::isfinite(b)) out.brightness = std::clamp(float(b), 1.0f, 16.0f);
        }
        std::string why;
        if (!readPicture(g, m.pbrMetallicRoughness.baseColorTexture.index, out.baseColor, why) ||
            !readPicture(g, m.normalTexture.index, out.normal, why))
            return fail(error, path, "material '" + m.name + "': " + why);
        set->materials.push_back(std::move(out));
    }
    for (const tinygltf::Mesh& m : g.meshes) {
        MeshSetMesh mesh;
        mesh.name = m.name;
        for (size_t pi = 0; pi < m.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = m.primitives[pi];
            // A skipped primitive still counts in pi, so default part names follow the file: if
            // primitive 0 is made of lines, the triangles of primitive 1 become part "1" although
            // they are first in parts.
            if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            const std::string where = "mesh '" + m.name + "' primitive " + std::to_string(pi);
            auto attr = [&](const char* name) {
                auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            std::vector<float> pos, nor, uv;
            if (!gltf::readFloats(g, attr("POSITION"), 3, pos))
                return fail(error, path, where + ": no readable positions");
            const size_t n = pos.size() / 3;
            // Normals may be absent, which leaves nor empty, but when present they must match the
            // positions one to one, as the copy below indexes both by vertex. Texture coordinates
            // follow the same rule.
            if (attr("NORMAL") >= 0 &&
                (!gltf::readFloats(g, attr("NORMAL"), 3, nor) || nor.size() != n * 3))
                return fail(error, path, where + ": bad normals");
            if (attr("TEXCOORD_0") >= 0 &&
                (!gltf::readFloats(g, attr("TEXCOORD_0"), 2, uv) || uv.size() != n * 2))
                return fail(error, path, where + ": bad texture coordinates");
            auto t = std::make_shared<TriangleMesh>();
            if (p.indices >= 0) {
                if (!gltf::readIndices(g, p.indices, t->indices))
                    return fail(error, path, where + ": bad indices");
            } else {
                // Without an index list the vertices are taken in order, three to a triangle.
                for (size_t i = 0; i < n; ++i) t->indices.push_back(int(i));
            }
            // Must come before the winding swap, which touches indices in groups of three and
            // would run past the end on a leftover one.
            if (t->indices.size() % 3) return fail(error, path, where + ": not whole triangles");
            for (int i : t->indices)
                if (i < 0 || size_t(i) >= n)
                    return fail(error, path, where + ": index out of range");
            // The mirror of x turns the winding: each triangle's last two corners swap back.
            for (size_t i = 0; i < t->indices.size(); i += 3)
                std::swap(t->indices[i + 1], t->indices[i + 2]);
            t->vertices.resize(n);
            for (size_t i = 0; i < n; ++i)
                t->vertices[i] = {-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
            if (!nor.empty()) {
                t->normals.resize(n);
                for (size_t i = 0; i < n; ++i)
                    t->normals[i] = {-nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]};
            }
            if (!uv.empty()) {
                t->uvs.resize(n);
                for (size_t i = 0; i < n; ++i) t->uvs[i] = {uv[i * 2], uv[i * 2 + 1]};
            }
            MeshSetPart part;
            part.name = std::to_string(pi);
            if (p.extras.IsObject() && p.extras.Has("part") && p.extras.Get("part").IsString())
                part.name = p.extras.Get("part").Get<std::string>();
            // A material index outside the file leaves the name empty and does not fail the load.
            if (p.material >= 0 && p.material < int(g.materials.size()))
                part.material = g.materials[p.material].name;
            part.mesh = std::move(t);
            mesh.parts.push_back(std::move(part));
        }
        set->meshes.push_back(std::move(mesh));
    }
    // emplace keeps an existing entry, so when two parts of a mesh share a name the path finds the
    // earlier one; the later can still be reached through parts.
    for (size_t m = 0; m < set->meshes.size(); ++m)
        for (size_t p = 0; p < set->meshes[m].parts.size(); ++p)
            set->byPath.emplace(set->meshes[m].name + "/" + set->meshes[m].parts[p].name,
                                std::pair{m, p});
    return set;
}

}  // namespace horde
