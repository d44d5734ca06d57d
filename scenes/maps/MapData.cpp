// Turning map data into objects: static colliders and drawn shapes from the same numbers.
#include "scenes/maps/MapData.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "scenes/maps/RiverFlow.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::maps {

namespace {

std::string_view kindMaterial(SolidKind k) {
    switch (k) {
        case SolidKind::Ground:
            return "ground";
        case SolidKind::Wall:
            return "wall";
        case SolidKind::Ramp:
            return "road";
        case SolidKind::Building:
            return "building";
        case SolidKind::Tree:
            return "trunk";
        case SolidKind::Gate:
            return "gate";
    }
    return "wall";
}

void quad(TriangleMesh& m, int a, int b, int c, int d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// The wedge: base at -size.y / 2, the slope rising along +z to +size.y / 2 at the far end.
std::shared_ptr<TriangleMesh> rampMesh(Vec3 s) {
    auto m = std::make_shared<TriangleMesh>();
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    m->vertices = {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z},  // base
                   {-x, y, z},   {x, y, z}};                            // high edge
    quad(*m, 0, 1, 2, 3);                                               // bottom
    quad(*m, 0, 4, 5, 1);                                               // slope
    quad(*m, 3, 2, 5, 4);                                               // high end
    m->indices.insert(m->indices.end(), {0, 3, 4, 1, 5, 2});            // sides
    return m;
}

// An eight-sided prism standing on the origin. Faces wind counter-clockwise seen from outside.
std::shared_ptr<TriangleMesh> treeMesh(Vec3 s) {
    constexpr int kSides = 8;
    auto m = std::make_shared<TriangleMesh>();
    float r = s.x / 2;
    for (int i = 0; i < kSides; ++i) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
        float cx = r * std::cos(a), cz = r * std::sin(a);
        m->vertices.push_back({cx, 0, cz});
        m->vertices.push_back({cx, s.y, cz});
    }
    for (int i = 0; i < kSides; ++i) {
        int j = (i + 1) % kSides;
        quad(*m, 2 * i, 2 * i + 1, 2 * j + 1, 2 * j);
    }
    for (int i = 1; i + 1 < kSides; ++i) {
        m->indices.insert(m->indices.end(), {0, 2 * i, 2 * (i + 1)});          // bottom cap
        m->indices.insert(m->indices.end(), {1, 2 * (i + 1) + 1, 2 * i + 1});  // top cap
    }
    return m;
}

}  // namespace

std::shared_ptr<const TriangleMesh> solidMesh(const Solid& s) {
    if (s.kind == SolidKind::Ramp) return rampMesh(s.size);
    if (s.kind == SolidKind::Tree) return treeMesh(s.size);
    return nullptr;
}

std::string_view materialOf(const Solid& s) {
    return s.material.empty() ? kindMaterial(s.kind) : s.material;
}

Surface surfaceOf(std::string_view material) {
    for (std::string_view m : {"ground", "sand", "grass", "dune", "adobe", "mud"})
        if (material == m) return Surface::Dust;
    for (std::string_view m : {"wood", "trunk", "leaves", "bark", "crate", "door", "thatch", "palm",
                               "canopy", "bush", "fern"})
        if (material == m) return Surface::Wood;
    for (std::string_view m :
         {"metal", "gate", "barrel", "rust", "lamp", "carRed", "carBlue", "carWhite", "carGreen"})
        if (material == m) return Surface::Metal;
    if (material == "water") return Surface::Water;
    return Surface::Stone;  // walls, buildings, rock, roads, roofs, concrete, rubble
}

namespace {

// The prop's model as the child "Model" of `o`: a MeshRenderer naming the map's props asset and
// the model's mesh in it, whose parts, materials and texture coordinates the window takes from
// the file. `standIn`, when given, is the solid's plain shape in its own material: drawn instead
// should the asset or the mesh not load (decor then draws nothing). The scene needs no more of
// the model than its name: what the game touches (the solid, its collider, its surface) is the
// map data's.
void attachModel(World& world, GameObject& o, const std::string& asset, Prop prop, Vec3 size,
                 uint32_t variant, const Solid* standIn) {
    GameObject& c = world.createObject("Model", &o);
    c.layer = o.layer;
    auto& r = c.addComponent<MeshRenderer>();
    r.shape = MeshRenderer::Shape::Mesh;
    r.model = asset;
    r.part = propMeshName(prop, size, variant);
    if (standIn) {
        r.material = std::string(materialOf(*standIn));
        r.mesh = solidMesh(*standIn);
        r.boxStandIn = !r.mesh;
        r.size = standIn->size;
    }
}

void buildAll(World& world, const MapData& map, GameObject& parent, bool colliders) {
    const std::string asset = propAsset(map.name);
    for (const Solid& s : map.solids) {
        GameObject& o = world.createObject(std::string(s.name), &parent);
        o.layer = kGeometryLayer;
        o.setPositionAndRotation(s.position, Quat::euler(0, s.yaw, 0));
        auto& r = o.addComponent<MeshRenderer>();
        r.material = std::string(materialOf(s));
        r.size = s.size;
        auto mesh = solidMesh(s);
        const Surface surface = surfaceOf(r.material);
        if (mesh && colliders)
            o.addComponent<MeshCollider>(mesh->vertices, mesh->indices).surface = surface;
        if (!mesh && colliders) o.addComponent<BoxCollider>(s.size).surface = surface;
        r.shape = mesh ? MeshRenderer::Shape::Mesh : MeshRenderer::Shape::Box;
        r.mesh = std::move(mesh);
        r.castShadows = s.kind != SolidKind::Ground;
        if (s.prop != Prop::None) {
            // The model draws it; the plain shape stays as the solid's surface, unseen.
            r.setEnabled(false);
            attachModel(world, o, asset, s.prop, s.size, propVariant(s.name), &s);
        }
    }
    if (map.decor.empty()) return;
    GameObject& decor = world.createObject("Decor", &parent);
    decor.layer = kGeometryLayer;
    for (const Decor& d : map.decor) {
        GameObject& o = world.createObject(std::string(d.name), &decor);
        o.layer = kGeometryLayer;
        o.setPositionAndRotation(d.position, Quat::euler(0, d.yaw, 0));
        attachModel(world, o, asset, d.prop, d.size, propVariant(d.name), nullptr);
        if (d.prop == Prop::Ripples) {
            auto& flow = o.addComponent<RiverFlow>();
            flow.origin = d.position;
            flow.direction = Quat::euler(0, d.yaw, 0) * Vec3::right();
        }
    }
}

}  // namespace

void buildSolids(World& world, const MapData& map, GameObject& parent) {
    buildAll(world, map, parent, true);
}

void buildScenery(World& world, const MapData& map, GameObject& parent) {
    buildAll(world, map, parent, false);
}

void configureNavigation(World& world) {
    float widest = 0, tallest = 0;
    for (const auto& k : tuning::kZombieKinds) {
        widest = std::max(widest, k.bodyRadius);
        tallest = std::max(tallest, k.bodyHeight);
    }
    NavMeshSettings s;
    s.agentRadius = widest;
    s.agentHeight = tallest;
    s.agentMaxClimb = 0.4f;
    s.agentMaxSlope = 40;
    s.cellSize = 0.3f;
    s.cellHeight = 0.2f;
    s.sourceLayers = 1u << kGeometryLayer;
    world.service<Navigation>().setSettings(s);
}

void configureLayers(World& world, int playerLayer) {
    auto& ph = world.service<Physics>();
    ph.setLayerName(kGeometryLayer, "Default");
    ph.setLayerName(playerLayer, "Player");
    ph.setLayerName(tuning::kZombieLayer, "Zombie");
    ph.setLayerName(kFailVolumeLayer, "FailVolume");
    for (int l = 0; l < Physics::kLayers; ++l)
        ph.setLayerCollision(kFailVolumeLayer, l, l == playerLayer);
    // Zombies never meet zombies: the crowd keeps their bodies apart, and a swinging hand is
    // for the player alone. Paired, each hand of a dense horde met every body around it.
    ph.setLayerCollision(tuning::kZombieLayer, tuning::kZombieLayer, false);
}

const MapData* mapNamed(std::string_view scene) {
    for (const MapData* m : {&dustMap(), &jungleMap(), &cityMap()})
        if (m->name == scene) return m;
    return nullptr;
}

}  // namespace horde::maps
