// The maps' props as the scenes build them: each model is whole (normals, texture coordinates,
// triangles in range, a colour for every part on its map), a solid's model stays within the box
// its collider fills, copies share their meshes (one instanced call a part), the decor holds
// no body, and the river's foam flows with the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/DataHandler.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLook.h"
#include "scenes/maps/Props.h"
#include "tests/StrictWorld.h"

namespace horde {
namespace {

bool boxKind(maps::SolidKind k) { return k != maps::SolidKind::Tree && k != maps::SolidKind::Ramp; }

// Every prop of every map: the mesh arrays agree, normals are unit, every part's material has
// its map's colour, and a box-kind solid's model lies within its collider's box but for trim.
TEST(MapProps, EveryModelIsWholeColouredAndInsideItsCollider) {
    for (const maps::MapData* m : {&maps::dustMap(), &maps::jungleMap(), &maps::cityMap()}) {
        SCOPED_TRACE(std::string(m->name));
        const maps::MapLook look = maps::mapLook(m->name);
        int props = 0;
        auto check = [&](std::string_view name, maps::Prop prop, Vec3 size, bool box,
                         bool centred) {
            SCOPED_TRACE(std::string(name));
            const auto& parts = maps::propParts(prop, size, maps::propVariant(name));
            ASSERT_FALSE(parts.empty());
            ++props;
            for (const maps::PropPart& p : parts) {
                SCOPED_TRACE(std::string(p.name));
                EXPECT_TRUE(look.materials.count(std::string(p.material))) << p.material;
                const TriangleMesh& t = *p.mesh;
                ASSERT_FALSE(t.indices.empty());
                ASSERT_EQ(t.indices.size() % 3, 0u);
                ASSERT_EQ(t.normals.size(), t.vertices.size());
                ASSERT_EQ(t.uvs.size(), t.vertices.size());
                for (int i : t.indices) ASSERT_TRUE(i >= 0 && size_t(i) < t.vertices.size());
                for (Vec3 n : t.normals) ASSERT_NEAR(n.magnitude(), 1, 1e-3f);
                if (!box) continue;
                // Trim (beams, sills, parapets, a lamp's glass) may stand out a little.
                constexpr float kTrim = 0.45f;
                const Vec3 lo = centred ? size * -0.5f : Vec3{-size.x / 2, 0, -size.z / 2};
                const Vec3 hi = centred ? size * 0.5f : Vec3{size.x / 2, size.y, size.z / 2};
                for (Vec3 v : t.vertices) {
                    ASSERT_GE(v.x, lo.x - kTrim);
                    ASSERT_LE(v.x, hi.x + kTrim);
                    ASSERT_GE(v.z, lo.z - kTrim);
                    ASSERT_LE(v.z, hi.z + kTrim);
                    ASSERT_GE(v.y, lo.y - kTrim);
                }
            }
        };
        for (const maps::Solid& s : m->solids)
            if (s.prop != maps::Prop::None) check(s.name, s.prop, s.size, boxKind(s.kind), true);
        for (const maps::Decor& d : m->decor) check(d.name, d.prop, d.size, false, false);
        EXPECT_GT(props, 20);
    }
}

class MapPropScene : public ::testing::Test {
protected:
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();
    std::unique_ptr<World> world;

    void SetUp() override {
        resetGameStatics();
        registerGameScenes(scenes);
    }
    void open(const std::string& scene, int level) {
        DataHandler::levelNumber = level;
        world = std::make_unique<World>(scenes, *store, test::strictWorld());
        ASSERT_TRUE(world->openScene(scene));
        world->run(2);
    }
};

// In each map scene a solid with a prop keeps its collider and its own shape switched off, and
// draws as its child "Model" naming the model's mesh in the map's props file (the scene holds
// no part of it, so a file with other parts draws as it is); the decor has no collider; and the
// drawn meshes are few enough for the frame's budget of calls, because copies share them.
TEST_F(MapPropScene, SolidsDrawAsSharedModelsAndTheDecorHoldsNoBody) {
    struct Case {
        const char* scene;
        int level;
    };
    for (Case c : {Case{"Dust", 30}, Case{"Jungle", 31}, Case{"City", 51}}) {
        SCOPED_TRACE(c.scene);
        open(c.scene, c.level);
        const maps::MapData& m = *maps::mapNamed(c.scene);
        for (const maps::Solid& s : m.solids) {
            if (s.prop == maps::Prop::None) continue;
            GameObject* o = world->find(s.name);
            ASSERT_NE(o, nullptr) << s.name;
            EXPECT_NE(o->getComponent<Collider>(), nullptr) << s.name;
            EXPECT_FALSE(o->getComponent<MeshRenderer>()->enabled()) << s.name;
            ASSERT_EQ(o->children().size(), 1u) << s.name;
            const MeshRenderer* r = o->children()[0]->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << s.name;
            EXPECT_EQ(o->children()[0]->name, "Model");
            EXPECT_EQ(r->part, maps::propMeshName(s.prop, s.size, maps::propVariant(s.name)));
            // Its stand-in is the solid's own shape in the solid's own material.
            EXPECT_EQ(r->material, maps::materialOf(s)) << s.name;
            EXPECT_TRUE(r->mesh || r->boxStandIn) << s.name;
        }
        for (const maps::Decor& d : m.decor) {
            GameObject* o = world->find(d.name);
            ASSERT_NE(o, nullptr) << d.name;
            EXPECT_EQ(o->getComponent<Collider>(), nullptr) << d.name;
            ASSERT_EQ(o->children().size(), 1u) << d.name;
            const MeshRenderer* r = o->children()[0]->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << d.name;
            EXPECT_EQ(r->part, maps::propMeshName(d.prop, d.size, maps::propVariant(d.name)));
            EXPECT_FALSE(r->mesh || r->boxStandIn) << d.name;
        }
        // Two copies of one model (the same prop, size and look) draw the very same mesh of the
        // map's props asset.
        auto meshesOf = [&](std::string_view name) {
            const MeshRenderer* r = world->find(name)->children()[0]->getComponent<MeshRenderer>();
            return r->model + ":" + r->part;
        };
        int twins = 0;
        for (size_t i = 0; i < m.solids.size(); ++i)
            for (size_t j = i + 1; j < m.solids.size(); ++j) {
                const maps::Solid &a = m.solids[i], &b = m.solids[j];
                if (a.prop == maps::Prop::None || a.prop != b.prop || !(a.size == b.size) ||
                    &maps::propParts(a.prop, a.size, maps::propVariant(a.name)) !=
                        &maps::propParts(b.prop, b.size, maps::propVariant(b.name)))
                    continue;
                EXPECT_EQ(meshesOf(a.name), meshesOf(b.name)) << a.name << " " << b.name;
                ++twins;
            }
        EXPECT_GT(twins, 3);
        // The parts each model draws, as the build's file holds them (the generator's).
        std::map<std::string, size_t> partsOfModel;
        for (const maps::Solid& s : m.solids)
            if (s.prop != maps::Prop::None)
                partsOfModel[maps::propMeshName(s.prop, s.size, maps::propVariant(s.name))] =
                    maps::propParts(s.prop, s.size, maps::propVariant(s.name)).size();
        for (const maps::Decor& d : m.decor)
            partsOfModel[maps::propMeshName(d.prop, d.size, maps::propVariant(d.name))] =
                maps::propParts(d.prop, d.size, maps::propVariant(d.name)).size();
        std::set<std::string> distinct;
        for (MeshRenderer* r : world->findObjectsOfType<MeshRenderer>())
            if (r->enabled() && r->shape == MeshRenderer::Shape::Mesh) {
                EXPECT_TRUE(r->model.empty() || r->model == maps::propAsset(c.scene)) << r->model;
                if (r->model.empty()) {
                    distinct.insert(std::to_string(uintptr_t(r->mesh.get())));
                    continue;
                }
                ASSERT_TRUE(partsOfModel.count(r->part)) << r->part;
                for (size_t i = 0; i < partsOfModel[r->part]; ++i)
                    distinct.insert(r->part + "/" + std::to_string(i));
            }
        // One instanced call a distinct mesh (a model's part): the props leave room in the
        // 150-call budget for the boxes, the figures and the effects.
        EXPECT_LT(distinct.size(), 100u);
    }
}

// The river's foam flows downstream with the game clock and slides back by its period, never
// leaving the river.
TEST_F(MapPropScene, TheRiverFoamFlowsEastAndWrapsWithinItsPeriod) {
    open("Jungle", 31);
    const maps::Decor* foam = nullptr;
    for (const maps::Decor& d : maps::jungleMap().decor)
        if (d.prop == maps::Prop::Ripples) foam = &d;
    ASSERT_NE(foam, nullptr);
    GameObject* o = world->find(foam->name);
    ASSERT_NE(o, nullptr);
    float last = o->position().x - foam->position.x;
    bool flowed = false, wrapped = false;
    for (int i = 0; i < 60 * 8; ++i) {
        world->step();
        const Vec3 p = o->position();
        const float gone = p.x - foam->position.x;
        EXPECT_GE(gone, 0);
        EXPECT_LT(gone, 6.0f + 1e-3f);
        EXPECT_FLOAT_EQ(p.z, foam->position.z);
        if (gone > last) flowed = true;
        if (gone < last - 1) wrapped = true;
        last = gone;
    }
    EXPECT_TRUE(flowed);
    EXPECT_TRUE(wrapped);
}

}  // namespace
}  // namespace horde
