// Where the window's props, surface patterns and map pictures come from: the asset files when
// they load (the same pixels and triangles as the code makes), the code's own or the solid's
// stand-in when not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "OwnPropsFile.h"
#include "frontend/MeshAssets.h"
#include "frontend/SurfaceImages.h"
#include "frontend/SurfaceSource.h"
#include "platform/assets/Model.h"
#include "platform/picture/PngWriter.h"
#include "scenes/maps/MapData.h"
#include "scenes/maps/MapPicture.h"
#include "scenes/maps/Props.h"
#include "tools/assetgen/Glb.h"

using namespace horde;
using namespace horde::frontend;

namespace {

constexpr int kSize = 256;

std::vector<uint8_t> codeLayers() {
    std::vector<uint8_t> all;
    for (int i = 0; i < kSurfaceCount; ++i) {
        const auto img = surfaceImage(SurfacePattern(i), kSize);
        all.insert(all.end(), img.begin(), img.end());
    }
    return all;
}

std::string tempFolder(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

// The build's surfaces file gives every layer exactly as the code makes it (the same look), a
// file of one's own replaces the pattern it holds and leaves the rest to the code, and without
// a file every layer is the code's.
TEST(AssetSources, SurfacePatternsComeFromTheFileElseFromTheCode) {
    const std::vector<uint8_t> code = codeLayers();
    AssetLibrary built(HORDE_ASSET_DIR);
    EXPECT_EQ(surfaceLayers(built, kSize), code);
    AssetLibrary none(tempFolder("horde_no_assets"));
    EXPECT_EQ(surfaceLayers(none, kSize), code);

    // A file whose "brick" is an even grey 77 on a flat normal, and whose "rock" is the wrong size.
    const std::string own = tempFolder("horde_own_surfaces");
    assetgen::Glb g;
    auto picture = [&](PngColour colour, std::vector<uint8_t> samples, int side) {
        PngForm f;
        f.width = f.height = side;
        f.colour = colour;
        return g.png(encodePng(f, samples));
    };
    const size_t n = size_t(kSize) * kSize;
    std::vector<uint8_t> flat(n * 3);
    for (size_t i = 0; i < n; ++i) flat[i * 3] = 128, flat[i * 3 + 1] = 128, flat[i * 3 + 2] = 255;
    const int grey = picture(PngColour::Grey, std::vector<uint8_t>(n, 77), kSize);
    const int normal = picture(PngColour::Rgb, flat, kSize);
    const int small = picture(PngColour::Grey, std::vector<uint8_t>(16 * 16, 200), 16);
    g.json()["textures"] = {{{"source", grey}}, {{"source", normal}}, {{"source", small}}};
    auto material = [](const char* name, int base, int nor) {
        return nlohmann::json{{"name", name},
                              {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", base}}}}},
                              {"normalTexture", {{"index", nor}}}};
    };
    g.json()["materials"] = {material("brick", 0, 1), material("rock", 2, 1)};
    {
        const auto bytes = g.finish();
        std::ofstream out(own + "/surfaces.glb", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    AssetLibrary mine(own);
    const std::vector<uint8_t> got = surfaceLayers(mine, kSize);
    ASSERT_EQ(got.size(), code.size());
    const size_t layer = n * 4;
    for (int i = 0; i < kSurfaceCount; ++i) {
        SCOPED_TRACE(surfacePatternName(SurfacePattern(i)));
        const auto from = got.begin() + std::ptrdiff_t(layer * size_t(i));
        const std::vector<uint8_t> l(from, from + std::ptrdiff_t(layer));
        if (SurfacePattern(i) != SurfacePattern::Brick) {
            EXPECT_TRUE(
                std::equal(l.begin(), l.end(), code.begin() + std::ptrdiff_t(layer * size_t(i))));
            continue;
        }
        for (size_t p = 0; p < n; ++p)
            ASSERT_TRUE(l[p * 4] == 128 && l[p * 4 + 1] == 128 && l[p * 4 + 2] == 77 &&
                        l[p * 4 + 3] == 255)
                << "pixel " << p;
    }
}

// A prop part draws the asset's triangles when its file loads; without the file, or with a
// part the file lacks, the MeshRenderer's own mesh (the solid's plain shape) or nothing.
TEST(AssetSources, PropPartsDrawTheFilesMeshElseTheirStandIn) {
    const maps::MapData& dust = maps::dustMap();
    const maps::Solid* house = nullptr;
    for (const maps::Solid& s : dust.solids)
        if (s.prop == maps::Prop::House) house = &s;
    ASSERT_NE(house, nullptr);
    const uint32_t v = maps::propVariant(house->name);
    const auto& parts = maps::propParts(house->prop, house->size, v);
    ASSERT_FALSE(parts.empty());
    MeshRenderer r;
    r.shape = MeshRenderer::Shape::Mesh;
    r.model = maps::propAsset(dust.name);
    r.part = maps::propMeshName(house->prop, house->size, v) + "/" + std::string(parts[0].name);
    auto standIn = std::make_shared<TriangleMesh>();
    standIn->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    standIn->indices = {0, 1, 2};
    r.mesh = standIn;

    AssetLibrary built(HORDE_ASSET_DIR);
    MeshAssets fromBuild(built);
    const auto got = fromBuild.meshOf(r);
    ASSERT_TRUE(got);
    EXPECT_NE(got, r.mesh);
    EXPECT_EQ(got->vertices.size(), parts[0].mesh->vertices.size());
    EXPECT_EQ(got->indices, parts[0].mesh->indices);
    EXPECT_EQ(fromBuild.meshOf(r), got) << "read once, the same triangles every frame";

    const std::string part = r.part;
    r.part = "NoSuchMesh/Walls";
    EXPECT_EQ(fromBuild.meshOf(r), standIn);
    r.part = part;

    AssetLibrary none(tempFolder("horde_no_props"));
    MeshAssets missing(none);
    EXPECT_EQ(missing.meshOf(r), standIn);
    r.mesh = nullptr;
    EXPECT_EQ(missing.meshOf(r), nullptr);
}

// The map pictures are painted from the props' files: from the build's, each map's picture is
// the generator's (the same models, the same colours but for rounding) and the three differ and
// are far from one colour; without a file the drawn picture stays; with a file of one's own the
// house shows in the file's red, the models it lacks as the generator makes them.
TEST(AssetSources, MapPicturesArePaintedFromThePropsFiles) {
    auto pixels = [](const PictureRef& p) { return p->pixels(); };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) +
                     std::abs(a[i + 2] - b[i + 2]) >
                 6;
        return n;
    };
    AssetLibrary built(HORDE_ASSET_DIR);
    std::vector<std::vector<uint8_t>> shown;
    for (const maps::MapData* m : {&maps::dustMap(), &maps::jungleMap(), &maps::cityMap()}) {
        SCOPED_TRACE(std::string(m->name));
        const std::vector<uint8_t> p = pixels(maps::mapPictureOf(*m, built));
        ASSERT_EQ(p.size(), 256u * 256u * 4u);
        EXPECT_EQ(differing(p, maps::mapPicture(*m, 256, 256).rgba), 0);
        std::set<uint32_t> colours;
        for (size_t i = 0; i < p.size(); i += 4)
            colours.insert(uint32_t(p[i] >> 3) << 10 | uint32_t(p[i + 1] >> 3) << 5 |
                           p[i + 2] >> 3);
        EXPECT_GT(colours.size(), 40u);
        // Written to the test temp folder, to look at.
        writePngFile(::testing::TempDir() + "horde_map_picture_" + std::string(m->name) + ".png", p,
                     256, 256);
        shown.push_back(p);
    }
    EXPECT_GT(differing(shown[0], shown[1]), 256 * 256 / 4);
    EXPECT_GT(differing(shown[1], shown[2]), 256 * 256 / 4);
    EXPECT_GT(differing(shown[0], shown[2]), 256 * 256 / 4);

    const maps::MapData& dust = maps::dustMap();
    AssetLibrary none(tempFolder("horde_no_map_props"));
    EXPECT_EQ(pixels(maps::mapPictureOf(dust, none)), maps::mapPicture(dust, 256, 256).rgba);

    const std::string own = tempFolder("horde_own_map_props");
    horde::testing::writeOwnPropsFile(own);
    AssetLibrary mine(own);
    const std::vector<uint8_t> p = pixels(maps::mapPictureOf(dust, mine));
    auto reds = [](const std::vector<uint8_t>& q) {
        int n = 0;
        for (size_t i = 0; i < q.size(); i += 4) n += horde::testing::reddish(&q[i]);
        return n;
    };
    // Every house of that size shares the model: each some 8 m by 6 m of a map about 160 m
    // across, a hundred pixels or more each in the file's red.
    EXPECT_GT(reds(p), reds(shown[0]) + 500);
    // The rest of the map (every other model, from the generator) is as before.
    EXPECT_LT(differing(p, shown[0]), 256 * 256 / 10);
}
