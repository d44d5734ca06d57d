// The generated assets: the same bytes on every run, within the figure budgets, loaded by the
// platform's asset service (bad files refused with a reason), and every clip the zombie
// templates name present on its figure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/assets/Model.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/zombies/ZombieTemplates.h"
#include "tools/assetgen/Glb.h"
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
    // The library reports a bad asset once and keeps answering nullptr.
    AssetLibrary lib(kAssets);
    EXPECT_FALSE(lib.model("no_such_model"));
    EXPECT_FALSE(lib.model("no_such_model"));
    EXPECT_TRUE(lib.model("zombie2"));
    EXPECT_EQ(lib.model("zombie2"), lib.model("zombie2"));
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

}  // namespace
}  // namespace horde
