// The kept navigation meshes on real Detour and real files: a mesh is built once per map data and
// build values, taken from memory and from the cache folder afterwards, walks the same as a fresh
// one, and a missing, damaged or unwritable file only costs a build.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/internal/MeshCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"

using namespace horde;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
using Source = Navigation::MeshSource;

Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Walk {
    Source source;
    int polygons;
    float path;  // m, round the wall
    Vec3 end;    // where a walker stands after 4 s
};

class MeshCacheTest : public ::testing::Test {
protected:
    fs::path dir;
    SceneRegistry scenes;
    std::unique_ptr<Store> store = Store::inMemory();

    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "horde-navcache-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = fs::path(t) / "cache";  // made by the first write
        Navigation::setCacheFolder(dir);
        Navigation::forgetKeptMeshes();
    }
    void TearDown() override {
        Navigation::setCacheFolder({});
        Navigation::forgetKeptMeshes();
        std::error_code ec;
        fs::remove_all(dir.parent_path(), ec);
    }

    // A 30 m yard with a wall across it at x = wallX; a walker crosses round the wall.
    Walk play(float wallX = 0, float radius = 0.4f, bool useCache = true) {
        scenes.add("Yard", [=](World& w) {
            NavMeshSettings s;
            s.agentRadius = radius;
            w.service<Navigation>().setSettings(s);
            GameObject& g = w.createObject("ground");
            g.setPosition({0, -0.5f, 0});
            g.addComponent<BoxCollider>(Vec3{30, 1, 30});
            GameObject& wall = w.createObject("wall");
            wall.setPosition({wallX, 1, 0});
            wall.addComponent<BoxCollider>(Vec3{16, 2, 0.5f});
            GameObject& z = w.createObject("walker");
            z.setPosition({1, 0, -5});
            z.addComponent<NavAgent>().speed = 4;
        });
        World w(scenes, *store);
        Navigation& nav = w.service<Navigation>();
        nav.setUseMeshCache(useCache);
        EXPECT_TRUE(w.openScene("Yard"));
        EXPECT_TRUE(nav.hasMesh());
        Walk r{nav.meshSource(),
               nav.polygonCount(),
               nav.pathLength({1, 0, -5}, {0, 0, 5}).value_or(-1),
               {}};
        w.find("walker")->getComponent<NavAgent>()->setDestination({0, 0, 5});
        w.runFor(4);
        r.end = w.find("walker")->position();
        return r;
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
        return out;
    }
    fs::path onlyFile() const {
        auto f = files();
        EXPECT_EQ(f.size(), 1u);
        return f.empty() ? fs::path() : f.front();
    }
};

void expectSameWalk(const Walk& a, const Walk& b) {
    EXPECT_EQ(a.polygons, b.polygons);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.end, b.end);  // bit for bit
}

TEST_F(MeshCacheTest, BuiltOnceThenTakenFromMemoryAndFromTheFolderAndWalkedTheSame) {
    Walk built = play();
    EXPECT_EQ(built.source, Source::Built);
    EXPECT_GT(built.path, 17.0f);  // round an end of the wall
    const fs::path file = onlyFile();
    EXPECT_EQ(file.filename().string().rfind("navmesh-", 0), 0u) << file;
    const auto written = fs::last_write_time(file);

    Walk memory = play();
    EXPECT_EQ(memory.source, Source::Memory);
    expectSameWalk(built, memory);

    Navigation::forgetKeptMeshes();  // as a new process
    Walk disk = play();
    EXPECT_EQ(disk.source, Source::Disk);
    expectSameWalk(built, disk);
    Walk again = play();
    EXPECT_EQ(again.source, Source::Memory);  // the file's mesh is kept in memory too

    Walk off = play(0, 0.4f, false);  // a world that does not use the cache
    EXPECT_EQ(off.source, Source::Built);
    expectSameWalk(built, off);
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(fs::last_write_time(file), written);

    // Other build values or other map data are other meshes, each in its own file.
    Walk wider = play(0, 0.6f);
    EXPECT_EQ(wider.source, Source::Built);
    Walk moved = play(3.0f);
    EXPECT_EQ(moved.source, Source::Built);
    EXPECT_NE(moved.path, built.path);
    EXPECT_EQ(files().size(), 3u);
    EXPECT_EQ(play(3.0f).source, Source::Memory);
}

// Every way a file can be unusable: the mesh is built again, the file is named on stderr, and
// the file is written anew, so the next run reads it.
TEST_F(MeshCacheTest, AnUnusableFileIsReportedAndBuiltAgain) {
    Walk built = play();
    const fs::path file = onlyFile();
    const Bytes good = readFile(file);
    ASSERT_GT(good.size(), 200u);
    // The key of the wider mesh's file, for a file of other map data under its name.
    play(0, 0.6f);
    fs::path wider;
    for (auto& f : files())
        if (f != file) wider = f;
    ASSERT_FALSE(wider.empty());
    // The tile data with one polygon's vertex index out of range, in a file whose checksum holds.
    auto inconsistent = [&] {
        std::string why;
        navcache::Key key;
        std::memcpy(&key.a, good.data() + 16, 8);
        std::memcpy(&key.b, good.data() + 24, 8);
        auto tile = navcache::decode(key, good, why);
        EXPECT_TRUE(tile) << why;
        Bytes t = tile.value_or(Bytes{});
        EXPECT_TRUE(navcache::tileDataIsSound(t));
        // dtMeshHeader is 100 bytes; then the vertices, then the first polygon (its first link
        // index, then six vertex indices).
        int vertCount;
        std::memcpy(&vertCount, t.data() + 28, 4);
        const size_t firstPolyVerts = 100 + 12 * size_t(vertCount) + 4;
        const unsigned short bad = 0xfffe;
        std::memcpy(t.data() + firstPolyVerts, &bad, 2);
        EXPECT_FALSE(navcache::tileDataIsSound(t));
        return navcache::encode(key, t);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a byte flipped in the mesh",
         [&] {
             Bytes b = good;
             b[b.size() / 2] ^= 0x10;
             writeFile(file, b);
         },
         "checksum"},
        {"cut short", [&] { writeFile(file, Bytes(good.begin(), good.begin() + good.size() / 2)); },
         "length"},
        {"empty", [&] { writeFile(file, {}); }, "shorter than its header"},
        {"not a mesh file", [&] { writeFile(file, Bytes(100, 'x')); },
         "not a navigation mesh file"},
        {"another map's file under its name", [&] { writeFile(file, readFile(wider)); },
         "other map data"},
        {"above the size bound (not read)",
         [&] {
             writeFile(file, good);
             fs::resize_file(file, navcache::kMaxBlobBytes + (1u << 20));
         },
         "larger than"},
        {"inconsistent mesh data under a sound checksum", [&] { writeFile(file, inconsistent()); },
         "does not hold together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        Navigation::forgetKeptMeshes();
        testing::internal::CaptureStderr();
        Walk w = play();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.source, Source::Built);
        expectSameWalk(built, w);
        EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_NE(err.find("building the mesh again"), std::string::npos) << err;
        EXPECT_EQ(readFile(file), good);  // written anew
        Navigation::forgetKeptMeshes();
        EXPECT_EQ(play().source, Source::Disk);
    }
}

// A folder that cannot be written, and a folder standing where the file goes: every run still
// gets its mesh (kept in memory), and the failure to write is said once.
TEST_F(MeshCacheTest, AFolderThatCannotBeWrittenLeavesMeshesInMemory) {
    fs::create_directories(dir.parent_path());
    writeFile(dir, Bytes{'x'});  // a file where the folder should be
    testing::internal::CaptureStderr();
    Walk first = play();
    Walk wider = play(0, 0.6f);
    Walk again = play();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.source, Source::Built);
    EXPECT_EQ(wider.source, Source::Built);
    EXPECT_EQ(again.source, Source::Memory);
    const std::string said = "navigation mesh cache: cannot write";
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(said), err.rfind(said)) << err;  // once
    EXPECT_EQ(readFile(dir), Bytes{'x'});               // left alone

    // A folder in the file's place is reported as unusable and the mesh built each time.
    fs::remove(dir);
    Navigation::forgetKeptMeshes();
    play();
    const fs::path file = onlyFile();
    fs::remove(file);
    fs::create_directories(file / "inside");
    Navigation::forgetKeptMeshes();
    testing::internal::CaptureStderr();
    Walk w = play();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.source, Source::Built);
    expectSameWalk(first, w);
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

}  // namespace
