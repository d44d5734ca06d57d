// The menu's map pictures: a lit top view painted from the map data and its props' models, as
// the map's props file holds them (else as the props' generator makes them).
#include "scenes/maps/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/assets/MeshSet.h"
#include "platform/assets/Model.h"
#include "scenes/maps/MapLook.h"

namespace horde::maps {

namespace {

struct Cell {
    float top = -1e9f;  // metres
    Color color{0, 0, 0, 1};
    float shade = 1;  // how the surface faces the sun, 1 for level ground
};

// The solid's top over the point (x, z), or nothing when the point lies outside it.
bool topAt(const Solid& s, float x, float z, float& top) {
    const float yaw = s.yaw * kDeg2Rad, c = std::cos(yaw), sn = std::sin(yaw);
    const float dx = x - s.position.x, dz = z - s.position.z;
    // Into the solid's own frame (yaw turns +z towards +x).
    const float lx = c * dx - sn * dz, lz = sn * dx + c * dz;
    switch (s.kind) {
        case SolidKind::Tree: {
            // The crown: a trunk alone would be a dot from above.
            const float r = std::max(s.size.x * 0.5f, s.size.y * 0.3f);
            if (dx * dx + dz * dz > r * r) return false;
            top = s.position.y + s.size.y;
            return true;
        }
        case SolidKind::Ramp:
            if (std::fabs(lx) > s.size.x * 0.5f || std::fabs(lz) > s.size.z * 0.5f) return false;
            top = s.position.y - s.size.y * 0.5f + s.size.y * (lz / s.size.z + 0.5f);
            return true;
        default:
            if (std::fabs(lx) > s.size.x * 0.5f || std::fabs(lz) > s.size.z * 0.5f) return false;
            top = s.position.y + s.size.y * 0.5f;
            return true;
    }
}

Color lookColor(const MapLook& look, std::string_view material) {
    auto it = look.materials.find(std::string(material));
    return it == look.materials.end() ? Color{0.5f, 0.5f, 0.5f, 1} : it->second.tint;
}

// A model's parts to paint: its triangles and the colour they show.
struct PaintPart {
    const TriangleMesh* mesh;
    Color color;
};

}  // namespace

Picture mapPicture(const MapData& map, int width, int height) {
    return mapPicture(map, width, height, nullptr);
}

Picture mapPicture(const MapData& map, int width, int height, const MeshSet* props) {
    width = std::clamp(width, 8, 1024);
    height = std::clamp(height, 8, 1024);
    const MapLook look = mapLook(map.name);
    // The picture frames the largest ground; a map without one frames every solid.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, groundArea = 0;
    for (const Solid& s : map.solids)
        if (s.kind == SolidKind::Ground && s.size.x * s.size.z > groundArea) {
            groundArea = s.size.x * s.size.z;
            x0 = s.position.x - s.size.x * 0.5f, x1 = s.position.x + s.size.x * 0.5f;
            z0 = s.position.z - s.size.z * 0.5f, z1 = s.position.z + s.size.z * 0.5f;
        }
    if (groundArea <= 0)
        for (const Solid& s : map.solids) {
            x0 = std::min(x0, s.position.x - s.size.x), x1 = std::max(x1, s.position.x + s.size.x);
            z0 = std::min(z0, s.position.z - s.size.z), z1 = std::max(z1, s.position.z + s.size.z);
        }
    if (x1 <= x0 || z1 <= z0) return Picture::solid(width, height, 0, 0, 0);
    // One scale for both axes, the map centred: the longer side fills the picture.
    const float metres = std::max((x1 - x0) / width, (z1 - z0) / height);
    const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;

    std::vector<Cell> cells(size_t(width) * height, Cell{-1e9f, look.sky});
    // Each shape paints the pixels of the square around it that it covers, where it stands
    // higher than what is there.
    auto paintShape = [&](const Solid& s, Color color) {
        const float reach = s.kind == SolidKind::Tree ? std::max(s.size.x * 0.5f, s.size.y * 0.3f)
                                                      : 0.5f * std::hypot(s.size.x, s.size.z);
        const int px0 = std::max(0, int((s.position.x - reach - cx) / metres + width * 0.5f));
        const int px1 =
            std::min(width - 1, int((s.position.x + reach - cx) / metres + width * 0.5f));
        const int py0 = std::max(0, int((cz - s.position.z - reach) / metres + height * 0.5f));
        const int py1 =
            std::min(height - 1, int((cz - s.position.z + reach) / metres + height * 0.5f));
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                const float x = cx + (px + 0.5f - width * 0.5f) * metres;
                const float z =
                    cz - (py + 0.5f - height * 0.5f) * metres;  // rows run north to south
                Cell& cell = cells[size_t(py) * width + px];
                float top = 0;
                if (topAt(s, x, z, top) && top > cell.top) cell = {top, color, 1};
            }
    };
    for (const Solid& s : map.solids)
        if (s.prop == Prop::None)
            paintShape(s, lookColor(look, s.kind == SolidKind::Tree && s.material.empty()
                                              ? "leaves"
                                              : materialOf(s)));

    // The props as their models show from above: every triangle of every part, the topmost
    // surface over each pixel kept, shaded by how it faces the sun.
    const Vec3 sunDir = look.towardSun;
    const float levelLight = 0.6f + 0.4f * std::max(0.0f, sunDir.y);
    auto toPixel = [&](Vec3 q) {
        return Vec2{(q.x - cx) / metres + width * 0.5f, (cz - q.z) / metres + height * 0.5f};
    };
    // The model's parts from the file, in its materials' base colours; a model the file lacks
    // (or every model, without the file) from the generator, in the look's colours.
    std::vector<PaintPart> parts;
    auto partsOf = [&](Prop prop, Vec3 size, uint32_t variant) {
        parts.clear();
        const std::string mesh = propMeshName(prop, size, variant);
        if (props)
            for (const MeshSetMesh& m : props->meshes)
                if (m.name == mesh) {
                    for (const MeshSetPart& part : m.parts) {
                        Color c = lookColor(look, part.material);
                        if (const MeshSetMaterial* fm = props->material(part.material)) {
                            const float* f = fm->baseColorFactor;
                            const float k = fm->brightness;
                            c = {std::pow(f[0], 1 / 2.2f) * k, std::pow(f[1], 1 / 2.2f) * k,
                                 std::pow(f[2], 1 / 2.2f) * k, 1};
                        }
                        if (part.mesh) parts.push_back({part.mesh.get(), c});
                    }
                    return;
                }
        for (const PropPart& part : propParts(prop, size, variant))
            parts.push_back({part.mesh.get(), lookColor(look, part.material)});
    };
    auto paintProp = [&](Prop prop, Vec3 at, Vec3 size, float yaw, std::string_view name) {
        const Quat turn = Quat::euler(0, yaw, 0);
        partsOf(prop, size, propVariant(name));
        for (const PaintPart& part : parts) {
            const Color color = part.color;
            const TriangleMesh& m = *part.mesh;
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const Vec3 a = at + turn * m.vertices[size_t(m.indices[i])];
                const Vec3 b = at + turn * m.vertices[size_t(m.indices[i + 1])];
                const Vec3 c = at + turn * m.vertices[size_t(m.indices[i + 2])];
                Vec3 n = cross(b - a, c - a);
                if (n.magnitude() < 1e-9f) continue;
                n = n.normalized();
                if (n.y < 0) n = -n;
                const float shade = std::clamp(
                    (0.6f + 0.4f * std::max(0.0f, dot(n, sunDir))) / levelLight, 0.5f, 1.1f);
                const Vec2 pa = toPixel(a), pb = toPixel(b), pc = toPixel(c);
                const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
                if (std::fabs(area) < 1e-6f) continue;
                const int x0 = std::max(0, int(std::floor(std::min({pa.x, pb.x, pc.x}))));
                const int x1 = std::min(width - 1, int(std::ceil(std::max({pa.x, pb.x, pc.x}))));
                const int y0 = std::max(0, int(std::floor(std::min({pa.y, pb.y, pc.y}))));
                const int y1 = std::min(height - 1, int(std::ceil(std::max({pa.y, pb.y, pc.y}))));
                for (int py = y0; py <= y1; ++py)
                    for (int px = x0; px <= x1; ++px) {
                        const float qx = px + 0.5f, qy = py + 0.5f;
                        const float wa =
                            ((pb.x - qx) * (pc.y - qy) - (pb.y - qy) * (pc.x - qx)) / area;
                        const float wb =
                            ((pc.x - qx) * (pa.y - qy) - (pc.y - qy) * (pa.x - qx)) / area;
                        const float wc = 1 - wa - wb;
                        if (wa < 0 || wb < 0 || wc < 0) continue;
                        const float top = wa * a.y + wb * b.y + wc * c.y;
                        Cell& cell = cells[size_t(py) * width + px];
                        if (top > cell.top) cell = {top, color, shade};
                    }
            }
        }
    };
    for (const Solid& s : map.solids)
        if (s.prop != Prop::None) paintProp(s.prop, s.position, s.size, s.yaw, s.name);
    for (const Decor& d : map.decor) paintProp(d.prop, d.position, d.size, d.yaw, d.name);
    for (const FailBox& f : map.failVolumes)
        if (!f.material.empty())
            paintShape({f.name, SolidKind::Wall, f.position, f.size}, lookColor(look, f.material));

    // The sun's way across the picture, a pixel at a time, and how far it climbs a pixel.
    const Vec3 sun = look.towardSun;
    const float flat = std::hypot(sun.x, sun.z);
    const float stepX = flat > 1e-4f ? sun.x / flat : 0, stepY = flat > 1e-4f ? -sun.z / flat : 0;
    const float rise = flat > 1e-4f ? sun.y / flat * metres : 1e9f;
    Picture p = Picture::solid(width, height, 0, 0, 0);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const Cell& cell = cells[size_t(py) * width + px];
            float light = cell.shade * (0.78f + 0.22f * std::clamp(cell.top / 12.0f, 0.0f, 1.0f));
            for (int k = 1; k < 40; ++k) {
                const int qx = int(std::lround(px + stepX * k)),
                          qy = int(std::lround(py + stepY * k));
                if (qx < 0 || qy < 0 || qx >= width || qy >= height) break;
                if (cells[size_t(qy) * width + qx].top > cell.top + rise * k + 0.05f) {
                    light *= 0.62f;
                    break;
                }
            }
            // A step up or down to a neighbour draws an edge.
            for (auto [nx, ny] : {std::pair{px + 1, py}, std::pair{px, py + 1}})
                if (nx < width && ny < height &&
                    std::fabs(cells[size_t(ny) * width + nx].top - cell.top) > 0.4f) {
                    light *= 0.8f;
                    break;
                }
            uint8_t* o = &p.rgba[(size_t(py) * width + px) * 4];
            o[0] = uint8_t(std::clamp(cell.color.r * light, 0.0f, 1.0f) * 255 + 0.5f);
            o[1] = uint8_t(std::clamp(cell.color.g * light, 0.0f, 1.0f) * 255 + 0.5f);
            o[2] = uint8_t(std::clamp(cell.color.b * light, 0.0f, 1.0f) * 255 + 0.5f);
            o[3] = 255;
        }
    return p;
}

PictureRef mapPictureOf(const MapData& map, AssetLibrary& assets) {
    const MapData* m = &map;
    return std::make_shared<const Picture>(
        Picture::deferredPaint(256, 256, [m, &assets]() -> std::vector<uint8_t> {
            const auto props = assets.meshSet(propAsset(m->name),
                                              "painting its map picture from "
                                              "the props' generator");
            return mapPicture(*m, 256, 256, props.get()).rgba;
        }));
}

PictureRef mapPictureOf(const MapData& map) {
    // The files the pictures are painted from, read once when a picture is first shown.
    static AssetLibrary assets(AssetLibrary::defaultFolder());
    static std::map<std::string_view, PictureRef> made;
    static std::mutex guard;
    std::lock_guard lock(guard);
    PictureRef& p = made[map.name];
    if (!p) p = mapPictureOf(map, assets);
    return p;
}

}  // namespace horde::maps
