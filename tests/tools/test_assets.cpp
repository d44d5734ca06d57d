// The generated assets: the same bytes on every run, within the figure budgets, loaded by the
// platform's asset service (bad files refused with a reason), every clip the zombie templates
// and the weapons name present on its figure, the guns' sockets, pieces and clips, and the
// shop's pictures painted from the gun models and their attachment pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/DataHandler.h"
#include "platform/animation/Animator.h"
#include "platform/assets/MeshSet.h"
#include "platform/assets/Model.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/picture/PngWriter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapLook.h"
#include "scenes/maps/Props.h"
#include "scenes/menu/GunPictures.h"
#include "scenes/weapons/GunModels.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "tools/assetgen/Glb.h"
#include "tools/assetgen/Guns.h"
#include "tools/assetgen/PropFiles.h"
#include "tools/assetgen/SurfaceFiles.h"
#include "tools/assetgen/Zombies.h"

namespace horde {
namespace {

const std::string kAssets = HORDE_ASSET_DIR;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto dir = std::filesystem::temp_directory_path() / "horde_test_assets";
    std::filesystem::create_directories(dir);
    const auto path = (dir / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Every vertex of the model skinned by `pose`: the y of each, in the figure's frame.
std::vector<float> skinnedHeights(const Model& m, const std::vector<JointPose>& pose) {
    std::vector<float> mats;
    skinMatrices(m, pose, mats);
    std::vector<float> ys;
    for (const ModelPrimitive& p : m.primitives)
        for (size_t v = 0; v < p.positions.size() / 3; ++v) {
            float y = 0;
            for (int k = 0; k < 4; ++k) {
                const float* s = &mats[size_t(p.joints[v * 4 + k]) * 16];
                const float* q = &p.positions[v * 3];
                y += p.weights[v * 4 + k] * (s[1] * q[0] + s[5] * q[1] + s[9] * q[2] + s[13]);
            }
            ys.push_back(y);
        }
    return ys;
}

// The tool writes the same bytes on every call, and the build's files are those bytes.
TEST(Assets, GenerationIsByteIdenticalAndTheBuildHoldsItsOutput) {
    for (int kind = 1; kind <= 5; ++kind) {
        const auto a = assetgen::zombieGlb(kind), b = assetgen::zombieGlb(kind);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b) << "kind " << kind;
        EXPECT_EQ(readFile(kAssets + "/" + assetgen::zombieFileName(kind)), a) << "kind " << kind;
    }
    EXPECT_TRUE(assetgen::zombieGlb(0).empty());
    EXPECT_TRUE(assetgen::zombieGlb(6).empty());
    for (int gun = 1; gun <= 12; ++gun) {
        const auto a = assetgen::gunGlb(gun), b = assetgen::gunGlb(gun);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b) << "gun " << gun;
        EXPECT_EQ(readFile(kAssets + "/" + assetgen::gunFileName(gun)), a) << "gun " << gun;
    }
    EXPECT_TRUE(assetgen::gunGlb(0).empty());
    EXPECT_TRUE(assetgen::gunGlb(13).empty());
    EXPECT_EQ(assetgen::gunFileName(11), "gun_akm.glb");
    for (int map = 1; map <= 3; ++map) {
        const auto a = assetgen::propsGlb(map), b = assetgen::propsGlb(map);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b) << "map " << map;
        EXPECT_EQ(readFile(kAssets + "/" + assetgen::propsFileName(map)), a) << "map " << map;
    }
    EXPECT_TRUE(assetgen::propsGlb(0).empty());
    EXPECT_TRUE(assetgen::propsGlb(4).empty());
    EXPECT_EQ(assetgen::propsFileName(2), "props_jungle.glb");
    const auto surfaces = assetgen::surfacesGlb();
    EXPECT_EQ(surfaces, assetgen::surfacesGlb());
    EXPECT_EQ(readFile(kAssets + "/" + assetgen::kSurfacesFileName), surfaces);
}

// In every map scene each prop's model names its map's props asset and a mesh that the file
// holds, whose parts are the props' generator's in order (x mirrored and the winding turned on
// the way out, both undone on the way in): the part's name, its material named as its palette
// entry, its very triangles; each material holds the colour the map's look gives that name.
TEST(Assets, EveryPropModelTheMapScenesNameLoadsWithTheGeneratorsParts) {
    resetGameStatics();
    SceneRegistry scenes;
    registerGameScenes(scenes);
    auto store = Store::inMemory();
    struct Case {
        const char* scene;
        int level;
    };
    for (Case c : {Case{"Dust", 1}, Case{"Jungle", 31}, Case{"City", 51}}) {
        SCOPED_TRACE(c.scene);
        DataHandler::levelNumber = c.level;
        World world(scenes, *store);
        ASSERT_TRUE(world.openScene(c.scene));
        world.run(1);
        const maps::MapData& map = *maps::mapNamed(c.scene);
        const maps::MapLook look = maps::mapLook(map.name);
        std::string error;
        const auto set = loadMeshSet(kAssets + "/" + maps::propAsset(map.name) + ".glb", error);
        ASSERT_TRUE(set) << error;
        // What each named model must hold: the generator's parts of that prop, size and look.
        std::map<std::string, const std::vector<maps::PropPart>*> want;
        auto expect = [&](maps::Prop prop, Vec3 size, std::string_view name) {
            const uint32_t v = maps::propVariant(name);
            want[maps::propMeshName(prop, size, v)] = &maps::propParts(prop, size, v);
        };
        for (const maps::Solid& s : map.solids)
            if (s.prop != maps::Prop::None) expect(s.prop, s.size, s.name);
        for (const maps::Decor& d : map.decor) expect(d.prop, d.size, d.name);
        int named = 0;
        std::set<std::string> seen;
        for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
            if (r->model.empty() || r->shape != MeshRenderer::Shape::Mesh) continue;
            ++named;
            EXPECT_EQ(r->model, maps::propAsset(map.name));
            ASSERT_TRUE(want.count(r->part)) << r->part;
            if (!seen.insert(r->part).second) continue;
            const MeshSetMesh* got = nullptr;
            for (const MeshSetMesh& m : set->meshes)
                if (m.name == r->part) got = &m;
            ASSERT_NE(got, nullptr) << r->part;
            const std::vector<maps::PropPart>& made = *want[r->part];
            ASSERT_EQ(got->parts.size(), made.size()) << r->part;
            for (size_t p = 0; p < made.size(); ++p) {
                SCOPED_TRACE(r->part + "/" + std::string(made[p].name));
                EXPECT_EQ(got->parts[p].name, made[p].name);
                EXPECT_EQ(got->parts[p].material, made[p].material);
                const MeshSetMaterial* fm = set->material(got->parts[p].material);
                const RenderMaterial* lm = look.material(made[p].material);
                ASSERT_TRUE(fm && lm);
                const float tint[3] = {lm->tint.r, lm->tint.g, lm->tint.b};
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(std::pow(fm->baseColorFactor[k], 1 / 2.2f) * fm->brightness,
                                tint[k], 1e-3f);
                EXPECT_EQ(fm->blend, lm->tint.a < 0.999f);
                const TriangleMesh &a = *got->parts[p].mesh, &b = *made[p].mesh;
                ASSERT_EQ(a.vertices.size(), b.vertices.size());
                EXPECT_EQ(a.indices, b.indices);
                for (size_t i = 0; i < a.vertices.size(); ++i) {
                    ASSERT_TRUE(a.vertices[i] == b.vertices[i]) << "vertex " << i;
                    ASSERT_TRUE(a.normals[i] == b.normals[i]) << "normal " << i;
                    ASSERT_TRUE(a.uvs[i].x == b.uvs[i].x && a.uvs[i].y == b.uvs[i].y);
                }
            }
        }
        EXPECT_EQ(seen.size(), want.size()) << "models of the map that no object names";
        EXPECT_GT(named, 40);
    }
}

// Each kind loads within the budgets: 2,000 to 4,000 triangles, 20 to 40 bones, at most four
// weights a vertex summing to 1, the five clips; the kinds' silhouettes differ.
TEST(Assets, EveryZombieKindLoadsWithinTheFigureBudgets) {
    struct Shape {
        float height, width;
    };
    std::vector<Shape> shapes;
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        std::string error;
        auto m = loadModel(kAssets + "/zombie" + std::to_string(kind) + ".glb", error);
        ASSERT_TRUE(m) << error;
        EXPECT_GE(m->triangles(), 2000);
        EXPECT_LE(m->triangles(), 4000);
        EXPECT_GE(m->joints.size(), 20u);
        EXPECT_LE(m->joints.size(), 40u);
        Shape s{0, 0};
        for (const ModelPrimitive& p : m->primitives) {
            ASSERT_EQ(p.weights.size(), p.positions.size() / 3 * 4);
            for (size_t v = 0; v < p.weights.size() / 4; ++v) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += p.weights[v * 4 + k];
                    ASSERT_LT(p.joints[v * 4 + k], m->joints.size());
                }
                ASSERT_NEAR(sum, 1.0f, 1e-4f);
            }
            for (size_t v = 0; v < p.positions.size() / 3; ++v) {
                s.height = std::max(s.height, p.positions[v * 3 + 1]);
                // Width at the belly (0.9 to 1.3 m up): the bloated one stands out there.
                const float y = p.positions[v * 3 + 1];
                if (y > 0.9f && y < 1.3f && std::fabs(p.positions[v * 3]) < 0.2f)
                    s.width = std::max(s.width, std::fabs(p.positions[v * 3 + 2]));
            }
        }
        shapes.push_back(s);
        for (const char* clip : {"Idle", "Walk", "ChaseRun", "AttackPlayer", "Z_FallingBack"}) {
            const ModelClip* c = m->clip(clip);
            ASSERT_TRUE(c) << clip;
            EXPECT_GT(c->duration, 0.0f);
        }
        // The fall ends on the ground: the whole body below half its standing height, none
        // of it under the floor; standing, the head is at the figure's height.
        std::vector<JointPose> pose;
        restPose(*m, pose);
        const auto standing = skinnedHeights(*m, pose);
        EXPECT_NEAR(*std::max_element(standing.begin(), standing.end()), s.height, 1e-3f);
        const ModelClip& fall = *m->clip("Z_FallingBack");
        sampleClip(*m, fall, fall.duration, pose);
        const auto lying = skinnedHeights(*m, pose);
        EXPECT_LT(*std::max_element(lying.begin(), lying.end()), s.height * 0.45f);
        EXPECT_GT(*std::min_element(lying.begin(), lying.end()), -0.05f);
        EXPECT_LT(*std::min_element(lying.begin(), lying.end()), 0.1f);
    }
    EXPECT_GT(shapes[4].height, shapes[0].height + 0.3f);  // the giant
    EXPECT_GT(shapes[1].width, shapes[0].width + 0.05f);   // the bloated one
    EXPECT_LT(shapes[2].width, shapes[0].width);           // the lean runner
}

// Files that are missing or not a skinned glTF model are refused with the file and a reason.
TEST(Assets, BadFilesAreRefusedWithAReason) {
    const auto good = assetgen::zombieGlb(1);
    assetgen::Glb noSkin;
    noSkin.json()["nodes"] = {{{"name", "Empty"}}};
    noSkin.json()["scenes"] = {{{"nodes", {0}}}};
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", kAssets + "/no_such_model.glb", "no such file"},
        {"empty", writeTemp("empty.glb", {}), "not a readable glTF"},
        {"garbage", writeTemp("garbage.glb", std::vector<uint8_t>(512, 0x5a)), "not a readable"},
        {"truncated",
         writeTemp("half.glb", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)),
         "not a readable"},
        {"no skin", writeTemp("noskin.glb", noSkin.finish()), "no skinned mesh"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loadModel(c.path, error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The static mesh files: the same faults, and parts whose data lies outside the file.
    const auto props = assetgen::propsGlb(1);
    auto broken = [&](const char* name, auto&& edit) {
        assetgen::Glb g;
        g.json()["meshes"] = nlohmann::json::array();
        const int pos = g.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3, "VEC3", 34962, true);
        nlohmann::json prim = {{"attributes", {{"POSITION", pos}}},
                               {"indices", g.indices({0, 1, 2})}};
        edit(g, prim);
        g.json()["meshes"].push_back({{"name", "M"}, {"primitives", {prim}}});
        return writeTemp(name, g.finish());
    };
    const std::vector<Case> meshCases = {
        {"missing", kAssets + "/no_such_props.glb", "no such file"},
        {"truncated",
         writeTemp("half_props.glb",
                   std::vector<uint8_t>(props.begin(), props.begin() + props.size() / 2)),
         "not a readable"},
        {"index out of range",
         broken("far_index.glb",
                [](assetgen::Glb& g, nlohmann::json& p) {
                    p["indices"] = g.indices({0, 1, 7});
                }),
         "index out of range"},
        {"half a triangle",
         broken("half_tri.glb",
                [](assetgen::Glb& g, nlohmann::json& p) {
                    p["indices"] = g.indices({0, 1});
                }),
         "not whole triangles"},
        {"short normals",
         broken("short_normals.glb",
                [](assetgen::Glb& g, nlohmann::json& p) {
                    p["attributes"]["NORMAL"] = g.floats({0, 1, 0}, 3, "VEC3", 34962, false);
                }),
         "bad normals"},
        {"a picture that is none",
         broken("bad_picture.glb",
                [](assetgen::Glb& g, nlohmann::json&) {
                    const int img = g.png(std::vector<uint8_t>(64, 0x33));
                    g.json()["textures"] = {{{"source", img}}};
                    g.json()["materials"] = {
                        {{"name", "sand"},
                         {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
                }),
         "material 'sand'"},
    };
    for (const Case& c : meshCases) {
        std::string error;
        EXPECT_FALSE(loadMeshSet(c.path, error)) << c.what;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The library reports a bad asset once and keeps answering nullptr.
    AssetLibrary lib(kAssets);
    EXPECT_FALSE(lib.model("no_such_model"));
    EXPECT_FALSE(lib.model("no_such_model"));
    EXPECT_TRUE(lib.model("zombie2"));
    EXPECT_EQ(lib.model("zombie2"), lib.model("zombie2"));
    EXPECT_FALSE(lib.meshSet("no_such_props"));
    EXPECT_FALSE(lib.meshSet("no_such_props"));
    EXPECT_TRUE(lib.meshSet("props_city"));
    EXPECT_EQ(lib.meshSet("props_city"), lib.meshSet("props_city"));
}

// Every zombie template names its model and, for every state of its Animator, a clip that the
// model has, repeating exactly when the state does.
TEST(Assets, EveryClipTheZombieTemplatesNameExistsOnTheirFigure) {
    resetGameStatics();
    SceneRegistry scenes;
    scenes.add("Zombies", [](World& w) {
        for (int kind = 1; kind <= 5; ++kind)
            w.instantiate(scenes::zombieTemplate(kind), {float(kind) * 3, 0, 0}, Quat::identity());
    });
    auto store = Store::inMemory();
    World world(scenes, *store);
    ASSERT_TRUE(world.openScene("Zombies"));
    AssetLibrary lib(kAssets);
    int figures = 0;
    for (MeshRenderer* mr : world.findObjectsOfType<MeshRenderer>()) {
        if (mr->shape != MeshRenderer::Shape::Figure) continue;
        ++figures;
        SCOPED_TRACE(mr->model);
        auto model = lib.model(mr->model);
        ASSERT_TRUE(model);
        const Animator* an = mr->gameObject().getComponentInParent<Animator>();
        ASSERT_TRUE(an && an->controller());
        EXPECT_GE(mr->crossFadeSeconds, 0.1f);
        EXPECT_LE(mr->crossFadeSeconds, 0.25f);
        for (const auto& state : an->controller()->layers().at(0).states) {
            const MeshRenderer::StateClip* entry = nullptr;
            for (const auto& sc : mr->stateClips)
                if (sc.state == state.name) entry = &sc;
            ASSERT_TRUE(entry) << "no clip for state " << state.name;
            EXPECT_TRUE(model->clip(entry->clip)) << entry->clip;
            EXPECT_EQ(entry->loop, state.loop) << state.name;
        }
    }
    EXPECT_EQ(figures, 5);
}

// Every vertex of `prims` skinned by `pose`, in the model's frame.
std::vector<Vec3> skinned(const Model& m, const std::vector<ModelPrimitive>& prims,
                          const std::vector<JointPose>& pose, const char* material = nullptr) {
    std::vector<float> mats;
    skinMatrices(m, pose, mats);
    std::vector<Vec3> out;
    for (const ModelPrimitive& p : prims) {
        if (material && m.materials[size_t(p.material)].name != material) continue;
        for (size_t v = 0; v < p.positions.size() / 3; ++v) {
            Vec3 r;
            const float* q = &p.positions[v * 3];
            for (int k = 0; k < 4; ++k) {
                const float* s = &mats[size_t(p.joints[v * 4 + k]) * 16];
                const float w = p.weights[v * 4 + k];
                r += Vec3{s[0] * q[0] + s[4] * q[1] + s[8] * q[2] + s[12],
                          s[1] * q[0] + s[5] * q[1] + s[9] * q[2] + s[13],
                          s[2] * q[0] + s[6] * q[1] + s[10] * q[2] + s[14]} *
                     w;
            }
            out.push_back(r);
        }
    }
    return out;
}

std::shared_ptr<const Model> gunModel(int gun) {
    std::string error;
    auto m = loadModel(kAssets + "/" + assetgen::gunFileName(gun), error);
    EXPECT_TRUE(m) << error;
    return m;
}

// The clip's pose at a share of its length.
std::vector<JointPose> poseAt(const Model& m, const char* clip, float share) {
    std::vector<JointPose> pose;
    const ModelClip* c = m.clip(clip);
    EXPECT_TRUE(c) << clip;
    if (c)
        sampleClip(m, *c, c->duration * share, pose);
    else
        restPose(m, pose);
    return pose;
}

// Each gun loads as a figure of its own with the hands: its sockets, its sight and suppressor
// pieces rigid at their sockets, the rocket only on the launcher, and no two guns alike.
TEST(Assets, EveryGunLoadsWithItsSocketsAndPieces) {
    std::set<std::pair<int, int>> shapes;
    for (int gun = 1; gun <= 12; ++gun) {
        const tuning::GunTuning& t = *tuning::gunTuning(gun);
        SCOPED_TRACE(t.name);
        auto m = gunModel(gun);
        ASSERT_TRUE(m);
        EXPECT_GE(m->triangles(), 300);
        EXPECT_LE(m->triangles(), 4000);
        bool hands = false;
        for (const ModelPrimitive& p : m->primitives)
            hands = hands || m->materials[size_t(p.material)].name == "gloves";
        EXPECT_TRUE(hands);
        for (const char* socket : {"SightSocket", "MuzzleSocket", "EjectSocket"})
            EXPECT_GE(m->joint(socket), 0) << socket;
        struct Piece {
            const char* name;
            const char* socket;
        };
        for (const Piece& piece :
             {Piece{scenes::kIronSightPiece, "SightSocket"},
              Piece{scenes::kRedDotPiece, "SightSocket"}, Piece{scenes::kScopePiece, "SightSocket"},
              Piece{scenes::kSuppressorPiece, "MuzzleSocket"}}) {
            const ModelPart* part = m->part(piece.name);
            ASSERT_TRUE(part) << piece.name;
            ASSERT_FALSE(part->primitives.empty());
            for (const ModelPrimitive& p : part->primitives)
                for (size_t v = 0; v < p.weights.size() / 4; ++v) {
                    ASSERT_EQ(int(p.joints[v * 4]), m->joint(piece.socket)) << piece.name;
                    ASSERT_EQ(p.weights[v * 4], 1.0f) << piece.name;
                }
        }
        EXPECT_EQ(m->part(scenes::kRocketPiece) != nullptr, t.kind == tuning::GunKind::Launcher);
        // The suppressor starts at the muzzle, ahead of the rest of the gun.
        std::vector<JointPose> rest;
        restPose(*m, rest);
        float gunFront = -1e9f, canBack = 1e9f;
        for (Vec3 v : skinned(*m, m->primitives, rest)) gunFront = std::max(gunFront, v.z);
        for (Vec3 v : skinned(*m, m->part(scenes::kSuppressorPiece)->primitives, rest))
            canBack = std::min(canBack, v.z);
        EXPECT_NEAR(canBack, gunFront, 0.02f);
        float length = 0;
        for (const ModelPrimitive& p : m->primitives)
            if (m->materials[size_t(p.material)].name != "gloves" &&
                m->materials[size_t(p.material)].name != "sleeve")
                for (size_t v = 0; v < p.positions.size() / 3; ++v)
                    length = std::max(length, p.positions[v * 3 + 2]);
        EXPECT_TRUE(shapes.insert({m->triangles(), int(std::lround(length * 1000))}).second);
    }
}

// Aimed, each sight's mark (the front post's tip, the middle of the red dot's or the scope's
// glass) lies in the middle of the weapon camera's aimed view; at the hip it sits off to the
// lower right, where the gun is carried.
TEST(Assets, AimingBringsEachSightToTheMiddleOfTheView) {
    struct Sight {
        const char* piece;
        const char* clip;
        const char* mark;   // the material of the aiming mark
        bool top;           // the mark's top (a post) or its middle (a glass)
        float fieldOfView;  // the weapon camera's, aimed
    };
    const Sight iron{scenes::kIronSightPiece, "Aim", "emitter", true, 23};
    const Sight dot{scenes::kRedDotPiece, "Aim Scope 2", "glass", false, 23};
    const Sight scope{scenes::kScopePiece, "Aim Scope 1", "glass", false, 10};
    const Vec3 hip{tuning::kWeaponHipX, tuning::kWeaponHipY, tuning::kWeaponHipZ};
    const float aspect = 16.0f / 9.0f;
    for (int gun = 1; gun <= 12; ++gun) {
        const tuning::GunTuning& t = *tuning::gunTuning(gun);
        auto m = gunModel(gun);
        ASSERT_TRUE(m);
        std::vector<Sight> sights = {iron};
        if (t.kind == tuning::GunKind::Rifle || t.kind == tuning::GunKind::Shotgun)
            sights = {iron, dot, scope};
        if (t.redDot) sights = {dot};
        for (const Sight& s : sights) {
            SCOPED_TRACE(std::string(t.name) + " " + s.piece);
            // Where the mark is on screen (-1 to 1 across and up) in `clip`'s first pose.
            auto onScreen = [&](const char* clip, float fov) {
                const auto pts =
                    skinned(*m, m->part(s.piece)->primitives, poseAt(*m, clip, 0), s.mark);
                EXPECT_FALSE(pts.empty());
                Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
                for (Vec3 p : pts) {
                    p += hip;
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
                const Vec3 c{(lo.x + hi.x) / 2, s.top ? hi.y : (lo.y + hi.y) / 2,
                             (lo.z + hi.z) / 2};
                EXPECT_GT(c.z, 0.1f);  // ahead of the eye, beyond the near plane
                const float k = std::tan(fov * 0.5f * kDeg2Rad) * c.z;
                return Vec2{c.x / (k * aspect), c.y / k};
            };
            const Vec2 aimed = onScreen(s.clip, s.fieldOfView);
            EXPECT_LT(std::fabs(aimed.x), 0.03f);
            EXPECT_LT(std::fabs(aimed.y), 0.03f);
            const Vec2 carried = onScreen("Idle", 40);
            EXPECT_GT(carried.x, 0.15f);
            EXPECT_LT(carried.y, -0.05f);
        }
    }
}

// The clips move what they should: a shot kicks the gun back and its muzzle up and settles;
// a pistol's slide runs back on a shot and stays back on the locked-slide clip; the reload
// takes the magazine (the launcher: the rocket) away and puts it back; the inspection turns
// the gun.
TEST(Assets, TheGunClipsRecoilReloadAndInspect) {
    for (int gun = 1; gun <= 12; ++gun) {
        const tuning::GunTuning& t = *tuning::gunTuning(gun);
        SCOPED_TRACE(t.name);
        auto m = gunModel(gun);
        ASSERT_TRUE(m);
        const size_t g = size_t(m->joint("Gun")), slide = size_t(m->joint("Slide"));
        const size_t mag = size_t(m->joint("Magazine")), rocket = size_t(m->joint("Rocket"));
        const size_t root = size_t(m->joint("Root"));
        std::vector<JointPose> rest;
        restPose(*m, rest);
        for (const char* fire : {"Fire", "Aim Fire", "Aim Fire Scope 1", "Aim Fire Scope 2"}) {
            SCOPED_TRACE(fire);
            const auto kick = poseAt(*m, fire, 0.25f), after = poseAt(*m, fire, 1);
            EXPECT_LT(kick[g].translation.z, rest[g].translation.z - 0.008f);
            EXPECT_GT((kick[g].rotation * Vec3::forward()).y, 0.03f);  // the muzzle climbs
            EXPECT_NEAR(after[g].translation.z, rest[g].translation.z, 1e-3f);
            EXPECT_LT(Quat::angle(after[g].rotation, rest[g].rotation), 0.5f);
        }
        if (t.kind == tuning::GunKind::Pistol) {
            EXPECT_LT(poseAt(*m, "Fire", 0.25f)[slide].translation.z,
                      rest[slide].translation.z - 0.015f);
            const ModelClip& locked = *m->clip("Out Of Ammo Slider");
            ASSERT_FALSE(locked.channels.empty());
            for (const ModelChannel& c : locked.channels) EXPECT_EQ(size_t(c.joint), slide);
            auto base = poseAt(*m, "Aim", 0);
            overlayClip(*m, locked, 0.5f, base);
            EXPECT_LT(base[slide].translation.z, rest[slide].translation.z - 0.02f);
            EXPECT_NEAR(base[root].translation.y, poseAt(*m, "Aim", 0)[root].translation.y, 1e-6f);
        }
        const char* reload = t.kind == tuning::GunKind::Launcher  ? "Reload"
                             : t.kind == tuning::GunKind::Shotgun ? "Reload Open"
                                                                  : "Reload Out Of Ammo";
        const size_t moved = t.kind == tuning::GunKind::Launcher  ? rocket
                             : t.kind == tuning::GunKind::Shotgun ? size_t(m->joint("HandL"))
                                                                  : mag;
        const auto during = poseAt(*m, reload, 0.4f), done = poseAt(*m, reload, 1);
        EXPECT_GT((during[moved].translation - rest[moved].translation).magnitude(), 0.08f)
            << reload;
        EXPECT_LT((done[moved].translation - rest[moved].translation).magnitude(), 1e-3f);
        EXPECT_GT(Quat::angle(poseAt(*m, "Inspect", 0.35f)[root].rotation, rest[root].rotation),
                  20.0f);
    }
}

// The weapons of the rig: every body and piece names its gun's model, each piece exists on
// it, and every state of every layer of the weapon's Animator has its clip there, repeating
// exactly when the state does.
TEST(Assets, EveryClipTheWeaponAnimatorsNameExistsOnTheirModel) {
    resetGameStatics();
    SceneRegistry scenes;
    scenes.add("Rig", [](World& w) {
        auto& cam = w.createObject("View").addComponent<Camera>();
        scenes::buildWeapons(w, cam, {});
    });
    auto store = Store::inMemory();
    World world(scenes, *store);
    ASSERT_TRUE(world.openScene("Rig"));
    AssetLibrary lib(kAssets);
    std::set<std::string> bodies;
    int pieces = 0;
    // The guns are built hidden: every object under the holder, shown or not.
    std::vector<MeshRenderer*> renderers;
    auto walk = [&](auto& self, GameObject& o) -> void {
        if (auto* mr = o.getComponent<MeshRenderer>()) renderers.push_back(mr);
        for (GameObject* c : o.children()) self(self, *c);
    };
    GameObject* holder = world.find("Weapons");
    ASSERT_TRUE(holder);
    walk(walk, *holder);
    for (MeshRenderer* mr : renderers) {
        if (mr->shape != MeshRenderer::Shape::Figure) continue;
        SCOPED_TRACE(mr->gameObject().name);
        auto model = lib.model(mr->model);
        ASSERT_TRUE(model) << mr->model;
        EXPECT_FALSE(mr->varied);
        if (mr->part.empty()) {
            bodies.insert(mr->model);
        } else {
            ++pieces;
            EXPECT_TRUE(model->part(mr->part)) << mr->part;
        }
        const Animator* an = mr->gameObject().getComponentInParent<Animator>();
        ASSERT_TRUE(an && an->controller());
        const auto& layers = an->controller()->layers();
        for (size_t l = 0; l < layers.size(); ++l)
            for (const auto& state : layers[l].states) {
                const MeshRenderer::StateClip* entry = nullptr;
                for (const auto& sc : mr->stateClips)
                    if (sc.state == state.name && sc.layer == int(l)) entry = &sc;
                ASSERT_TRUE(entry) << "no clip for state " << state.name;
                EXPECT_TRUE(model->clip(entry->clip)) << entry->clip;
                EXPECT_EQ(entry->loop, state.loop) << state.name;
            }
    }
    EXPECT_EQ(bodies.size(), 12u);
    // Every weapon's iron sight; the red dot on the pistols, rifles and shotgun; the scope on
    // the rifles and shotgun; the suppressor on the pistols and rifles; the loaded rocket.
    EXPECT_EQ(pieces, 12 + 11 + 9 + 10 + 1);
}

// The shop's pictures come from the gun models: each its own, the gun filling the middle, the
// corners clear; without the models the drawn side views stand in.
TEST(Assets, TheShopPicturesArePaintedFromTheGunModels) {
    AssetLibrary lib(kAssets), none(kAssets + "/no_such_folder");
    std::set<std::vector<uint8_t>> seen;
    for (int gun = 1; gun <= 12; ++gun) {
        SCOPED_TRACE(gun);
        const PictureRef drawn = scenes::menu::drawnGunPicture(gun);
        const PictureRef painted = scenes::menu::gunPicture(gun, lib);
        ASSERT_TRUE(painted && drawn);
        ASSERT_EQ(painted->width, 256);
        ASSERT_EQ(painted->height, 96);
        const auto& px = painted->pixels();
        ASSERT_EQ(px.size(), size_t(256 * 96 * 4));
        EXPECT_NE(px, drawn->pixels());
        EXPECT_TRUE(seen.insert(px).second);
        int covered = 0;
        for (size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128;
        EXPECT_GT(covered, 256 * 96 / 12);
        EXPECT_LT(covered, 256 * 96 * 3 / 4);
        for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 95}, {255, 95}})
            EXPECT_EQ(painted->pixel(x, y)[3], 0);
        EXPECT_EQ(scenes::menu::gunPicture(gun, none)->pixels(), drawn->pixels());
    }
    EXPECT_EQ(scenes::menu::gunPicture(0, lib), nullptr);
}

// The attachment panel's pictures come from the pieces of the gun model: each its own and not
// the drawn one, the piece alone fitted to the frame (across it or from top to bottom), the
// corners clear; without the models the drawn pictures stand in. (The pictures are written as
// horde_attachment_<n>.png in the test temp folder, to look at.)
TEST(Assets, TheAttachmentPicturesArePaintedFromTheirPieces) {
    using scenes::menu::AttachmentPicture;
    AssetLibrary lib(kAssets), none(kAssets + "/no_such_folder");
    std::set<std::vector<uint8_t>> seen;
    int n = 0;
    for (AttachmentPicture which : {AttachmentPicture::IronSight, AttachmentPicture::RedDot,
                                    AttachmentPicture::ThreeX, AttachmentPicture::Suppressor}) {
        SCOPED_TRACE(n);
        const PictureRef drawn = scenes::menu::drawnAttachmentPicture(which);
        const PictureRef painted = scenes::menu::attachmentPicture(which, lib);
        ASSERT_TRUE(painted && drawn);
        ASSERT_EQ(painted->width, 160);
        ASSERT_EQ(painted->height, 96);
        const auto& px = painted->pixels();
        ASSERT_EQ(px.size(), size_t(160 * 96 * 4));
        writePngFile(::testing::TempDir() + "horde_attachment_" + std::to_string(n++) + ".png", px,
                     160, 96);
        EXPECT_NE(px, drawn->pixels());
        EXPECT_TRUE(seen.insert(px).second);
        int covered = 0, x0 = 160, x1 = -1, y0 = 96, y1 = -1;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 160; ++x)
                if (painted->pixel(x, y)[3] > 128) {
                    ++covered;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        EXPECT_GT(covered, 160 * 96 / 20);  // the iron sight's notch and post are thin
        EXPECT_LT(covered, 160 * 96 * 3 / 4);
        EXPECT_TRUE(x1 - x0 >= 130 || y1 - y0 >= 76) << x0 << ".." << x1 << " " << y0 << ".." << y1;
        for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 95}, {159, 95}})
            EXPECT_EQ(painted->pixel(x, y)[3], 0);
        EXPECT_EQ(scenes::menu::attachmentPicture(which, none)->pixels(), drawn->pixels());
    }
    // A model in the uzi's place without the pieces (a zombie's) gives the drawn pictures.
    const auto swapped = std::filesystem::temp_directory_path() / "horde_test_assets_swapped";
    std::filesystem::create_directories(swapped);
    std::filesystem::copy_file(kAssets + "/zombie1.glb", swapped / "gun_uzi.glb",
                               std::filesystem::copy_options::overwrite_existing);
    AssetLibrary wrong(swapped.string());
    ASSERT_TRUE(wrong.model("gun_uzi"));
    for (AttachmentPicture which : {AttachmentPicture::IronSight, AttachmentPicture::RedDot,
                                    AttachmentPicture::ThreeX, AttachmentPicture::Suppressor})
        EXPECT_EQ(scenes::menu::attachmentPicture(which, wrong)->pixels(),
                  scenes::menu::drawnAttachmentPicture(which)->pixels());
}

// The attachment pictures of a rifle come from that rifle's own file: each rifle's iron sight
// (its front post at its own muzzle) and red dot (its own riser) are its own pictures; a folder
// holding only the akm's file paints the akm's but not the uzi's, and a gun that takes no
// attachments shows the uzi's. (The pictures are written as horde_attachment_<gun>_<n>.png.)
TEST(Assets, EachRiflesAttachmentPicturesComeFromItsOwnFile) {
    using scenes::menu::AttachmentPicture;
    const AttachmentPicture all[] = {AttachmentPicture::IronSight, AttachmentPicture::RedDot,
                                     AttachmentPicture::ThreeX, AttachmentPicture::Suppressor};
    AssetLibrary lib(kAssets);
    std::set<std::vector<uint8_t>> ironSights, redDots;
    int rifles = 0;
    for (int gun = 1; gun <= 12; ++gun) {
        if (tuning::gunTuning(gun)->kind != tuning::GunKind::Rifle) continue;
        SCOPED_TRACE(gun);
        ++rifles;
        EXPECT_EQ(scenes::menu::fittingGun(gun), gun);
        for (AttachmentPicture which : all) {
            const PictureRef painted = scenes::menu::attachmentPicture(which, gun, lib);
            const auto& px = painted->pixels();
            writePngFile(::testing::TempDir() + "horde_attachment_" + std::to_string(gun) + "_" +
                             std::to_string(static_cast<int>(which)) + ".png",
                         px, 160, 96);
            EXPECT_NE(px, scenes::menu::drawnAttachmentPicture(which)->pixels());
            if (which == AttachmentPicture::IronSight) ironSights.insert(px);
            if (which == AttachmentPicture::RedDot) redDots.insert(px);
        }
    }
    EXPECT_EQ(rifles, 8);
    EXPECT_EQ(ironSights.size(), size_t(rifles));
    EXPECT_GE(redDots.size(), size_t(2));  // the p90's riser is its own

    const auto alone = std::filesystem::temp_directory_path() / "horde_test_assets_akm_alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(kAssets + "/gun_akm.glb", alone / "gun_akm.glb",
                               std::filesystem::copy_options::overwrite_existing);
    AssetLibrary akmOnly(alone.string());
    for (AttachmentPicture which : all) {
        SCOPED_TRACE(static_cast<int>(which));
        const PictureRef drawnRef = scenes::menu::drawnAttachmentPicture(which);
        const auto& drawn = drawnRef->pixels();
        EXPECT_EQ(scenes::menu::attachmentPicture(which, 11, akmOnly)->pixels(),
                  scenes::menu::attachmentPicture(which, 11, lib)->pixels());
        EXPECT_EQ(scenes::menu::attachmentPicture(which, 4, akmOnly)->pixels(), drawn);
        for (int other : {1, 8, 12, 0})
            EXPECT_EQ(scenes::menu::attachmentPicture(which, other, lib)->pixels(),
                      scenes::menu::attachmentPicture(which, 4, lib)->pixels())
                << other;
    }
}

}  // namespace
}  // namespace horde
