// Tests of horde::Store: persistence, crash safety, damaged files and unwritable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>  // mkdtemp
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "tests/StrictWorld.h"

namespace fs = std::filesystem;
using horde::SceneRegistry;
using horde::Store;
using horde::World;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string garbage(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// Everything under root except -shm files (which any reader of a WAL database writes to): regular
// files by content, folders as "<dir>".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (rel.ends_with("-shm")) continue;
        out[rel] = e.is_directory() ? "<dir>" : readBytes(e.path());
    }
    return out;
}

// Copies kept aside after damage (not their -wal/-shm/-journal companions).
std::vector<fs::path> keptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm") && !name.ends_with("-journal")) {
            out.push_back(e.path());
        }
    }
    return out;
}

// A plain SQLite connection, standing in for another program using the same file.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (err ? err : "?");
        }
        sqlite3_free(err);
    }
    std::string firstText(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = t ? t : "<null>";
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "horde_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// ---- values and persistence ----

struct Stored {
    std::string key;
    bool isFloat;
    int i;
    float f;
};

const std::vector<Stored>& storedCases() {
    static const std::vector<Stored> cases = {
        {"zero", false, 0, 0},
        {"minus one", false, -1, 0},
        {"int min", false, INT_MIN, 0},
        {"int max", false, INT_MAX, 0},
        {"tenth", true, 0, 0.1f},
        {"negative zero", true, 0, -0.0f},
        {"integral float", true, 0, 3.0f},  // must come back as a float, not an int
        {"smallest subnormal", true, 0, std::numeric_limits<float>::denorm_min()},
        {"float max", true, 0, FLT_MAX},
        {"minus infinity", true, 0, -std::numeric_limits<float>::infinity()},
        {"nan", true, 0, std::numeric_limits<float>::quiet_NaN()},
        {"", false, 42, 0},
        {"it's \"quoted\"", false, 7, 0},
        {"x'); DROP TABLE prefs; --", false, 8, 0},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE2\x9C\x93", true, 0, 2.5f},
        {std::string(5000, 'k'), false, 9, 0},
    };
    return cases;
}

void expectStored(const Store& s, const Stored& c) {
    SCOPED_TRACE("key '" + c.key.substr(0, 40) + "'");
    if (!c.isFloat) {
        EXPECT_EQ(s.getInt(c.key, 12345), c.i);
        return;
    }
    const float got = s.getFloat(c.key, 12345.0f);
    if (std::isnan(c.f)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.f))
            << got << " vs " << c.f;
    }
}

TEST_F(StoreTest, ValuesSurviveReopeningBitExact) {
    {
        Store s(dir_);
        ASSERT_TRUE(s.persistent());
        for (const auto& c : storedCases())
            c.isFloat ? s.setFloat(c.key, c.f) : s.setInt(c.key, c.i);
        for (const auto& c : storedCases()) expectStored(s, c);
        EXPECT_TRUE(s.persistent()) << "a value was refused by the file";
    }
    Store again(dir_);
    EXPECT_TRUE(again.persistent());
    for (const auto& c : storedCases()) expectStored(again, c);

    // entries() lists every key once, sorted, with its type.
    const auto entries = again.entries();
    std::set<std::string> expectedKeys;
    for (const auto& c : storedCases()) expectedKeys.insert(c.key);
    ASSERT_EQ(entries.size(), expectedKeys.size());
    auto key = expectedKeys.begin();
    for (const auto& e : entries) {
        EXPECT_EQ(e.key, *key++);
        for (const auto& c : storedCases()) {
            if (c.key != e.key) continue;
            EXPECT_EQ(e.isFloat, c.isFloat) << c.key;
            const double want = c.isFloat ? static_cast<double>(c.f) : c.i;
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(e.value));
            } else {
                EXPECT_EQ(e.value, want) << c.key;
            }
        }
    }
}

TEST_F(StoreTest, OtherTypeOrAbsentKeyGivesDefaultAndSetReplacesType) {
    {
        Store s(dir_);
        s.setInt("count", 5);
        s.setFloat("volume", 0.75f);
        s.setInt("switches", 1);
        s.setFloat("switches", 0.5f);  // int -> float
    }
    Store s(dir_);
    EXPECT_EQ(s.getFloat("count", -2.5f), -2.5f);
    EXPECT_EQ(s.getInt("volume", 9), 9);
    EXPECT_EQ(s.getInt("absent", 3), 3);
    EXPECT_EQ(s.getFloat("absent", 3.5f), 3.5f);
    EXPECT_EQ(s.getInt("switches", 9), 9);
    EXPECT_EQ(s.getFloat("switches", 9.0f), 0.5f);
    s.setInt("switches", 4);  // float -> int
    EXPECT_EQ(s.getFloat("switches", 9.0f), 9.0f);
    EXPECT_EQ(s.getInt("switches", 9), 4);
    EXPECT_EQ(s.entries().size(), 3u);
}

TEST_F(StoreTest, CreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    Store s(nested);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.path(), nested / "prefs.db");
    s.setInt("k", 1);
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
}

TEST_F(StoreTest, MovedStoreKeepsItsFile) {
    auto s = std::make_unique<Store>(dir_);
    Store moved = std::move(*s);
    s.reset();  // destroying the moved-from store must not close the moved connection
    moved.setInt("k", 2);
    Store other = Store(dir_ / "other");
    other = std::move(moved);
    other.setInt("j", 3);
    EXPECT_TRUE(other.persistent());
    EXPECT_EQ(Store(dir_).getInt("k", 0) + Store(dir_).getInt("j", 0), 5);
}

TEST(StoreInMemory, HoldsValuesWithoutAFile) {
    auto s = Store::inMemory();
    EXPECT_FALSE(s->persistent());
    EXPECT_TRUE(s->path().empty());
    s->setInt("a", 1);
    s->setFloat("b", 2.5f);
    EXPECT_EQ(s->getInt("a", 0), 1);
    EXPECT_EQ(s->getFloat("b", 0), 2.5f);
    EXPECT_EQ(s->getInt("b", 0), 0);
    ASSERT_EQ(s->entries().size(), 2u);
    EXPECT_TRUE(s->entries()[1].isFloat);
}

// ---- crash safety ----

TEST_F(StoreTest, EveryReturnedSetSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Store s(dir_);
        if (!s.persistent()) _exit(3);
        for (int i = 0;; ++i) {
            s.setInt("k" + std::to_string(i), i);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    close(fds[1]);
    std::vector<int> reported;
    int i;
    // Let the child get well into its stream, then kill it mid-write.
    while (reported.size() < 1000 && read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child exited early, status " << status;
    while (read(fds[0], &i, sizeof i) == sizeof i)
        reported.push_back(i);  // reports still in the pipe
    close(fds[0]);
    ASSERT_GE(reported.size(), 1000u);

    {
        RawDb raw(dir_ / "prefs.db");
        EXPECT_EQ(raw.firstText("PRAGMA integrity_check"), "ok");
    }
    Store s(dir_);
    EXPECT_TRUE(s.persistent());
    for (int r : reported) ASSERT_EQ(s.getInt("k" + std::to_string(r), -1), r);
}

// ---- damaged files ----

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    // Rows of the damaged file that can still be read, at least: guards the fixture, so that a
    // case meant to leave rows readable really does.
    size_t readableAtLeast = 0;
};

// The rows of a damaged file that SQLite can still read one by one by rowid (on a scratch copy,
// so the damaged file stays as it is): what a store opening it must carry into its fresh file.
std::map<std::string, double> rowsReadableOneByOne(const fs::path& file, const fs::path& scratch) {
    fs::create_directories(scratch);
    const fs::path copy = scratch / "copy.db";
    fs::copy_file(file, copy);
    if (fs::exists(file.string() + "-wal"))
        fs::copy_file(file.string() + "-wal", copy.string() + "-wal");
    std::map<std::string, double> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs WHERE rowid = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
        for (int rowid = 1; rowid <= 2000; ++rowid) {
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, rowid);
            if (sqlite3_step(st) != SQLITE_ROW) continue;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const int storage = sqlite3_column_type(st, 2);
            if (key == nullptr || type == nullptr) continue;
            if ((std::string(type) == "int" && storage == SQLITE_INTEGER) ||
                (std::string(type) == "float" && storage == SQLITE_FLOAT)) {
                rows[key] = sqlite3_column_double(st, 2);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    fs::remove_all(scratch);
    return rows;
}

std::map<std::string, double> entriesOf(const Store& s) {
    std::map<std::string, double> out;
    for (const auto& e : s.entries()) out[e.key] = e.value;
    return out;
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public StoreTest, public testing::WithParamInterface<DamageCase> {};

// The damaged file is kept aside unchanged, and the fresh file starts with every row that could
// still be read from it.
TEST_P(DamagedFile, IsKeptAsideUnchangedAndAFreshStoreStartsWithItsReadableRows) {
    const fs::path file = dir_ / "prefs.db";
    GetParam().damage(file);
    const std::string original = readBytes(file);
    const auto readable = rowsReadableOneByOne(file, dir_ / "scratch");
    ASSERT_GE(readable.size(), GetParam().readableAtLeast) << "the fixture left too little";
    std::map<std::string, std::string> sides;
    for (const char* side : {"-wal", "-journal"}) {
        if (fs::exists(file.string() + side)) sides[side] = readBytes(file.string() + side);
    }

    testing::internal::CaptureStderr();
    {
        Store s(dir_);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.persistent()) << err;
        EXPECT_EQ(entriesOf(s), readable);
        s.setInt("after", 11);

        const auto kept = keptCopies(dir_);
        ASSERT_EQ(kept.size(), 1u) << err;
        EXPECT_TRUE(readBytes(kept[0]) == original) << "the damaged file was changed";
        EXPECT_EQ(err, "horde: the save file " + file.string() + " was damaged; kept it as " +
                           kept[0].string() + " and started a fresh one" +
                           (readable.empty() ? std::string()
                                             : " with the " + std::to_string(readable.size()) +
                                                   " values that could still be read from it") +
                           "\n");
        const std::string stamp =
            kept[0].filename().string().substr(std::string("prefs.db.corrupt-").size());
        EXPECT_EQ(stamp.size(), std::string("YYYYmmdd-HHMMSS").size()) << stamp;
        // Stale side files would be replayed into the fresh database: they must be moved along
        // (then unchanged) or removed. The fresh store has its own -wal, which must not be the old
        // one.
        for (const auto& [side, bytes] : sides) {
            const fs::path beside = file.string() + side;
            EXPECT_FALSE(fs::exists(beside) && readBytes(beside) == bytes)
                << side << " left beside the fresh file";
            const fs::path movedAlong = kept[0].string() + side;
            if (fs::exists(movedAlong)) {
                EXPECT_TRUE(readBytes(movedAlong) == bytes) << side;
            }
        }
    }
    testing::internal::CaptureStderr();
    Store reopened(dir_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reopened.getInt("after", 0), 11);
    auto carried = entriesOf(reopened);
    carried.erase("after");
    EXPECT_EQ(carried, readable) << "the readable rows reached the fresh file";
}

constexpr const char* kPrefsSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)";

// Overwrites `bytes` bytes of page `page` (counted from 1) from its start with garbage.
void damagePage(const fs::path& file, int page, size_t bytes, unsigned seed) {
    std::string content = readBytes(file);
    const size_t at = static_cast<size_t>(page - 1) * 4096;
    ASSERT_LE(at + bytes, content.size());
    content.replace(at, bytes, garbage(bytes, seed));
    writeBytes(file, content);
}

// The pages of `name` (a table or index) of the given kind ("leaf", "internal"), in order.
std::vector<int> pagesOf(const fs::path& file, const std::string& name, const std::string& kind) {
    std::vector<int> pages;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           ("SELECT pageno FROM dbstat WHERE name = '" + name +
                            "' AND pagetype = '" + kind + "' ORDER BY path")
                               .c_str(),
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) pages.push_back(sqlite3_column_int(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return pages;
}

// The game's 26 keys as a store writes them (WAL mode, then closed, so all in the main file).
void writeGameSizedSave(const fs::path& file) {
    Store s(file.parent_path());
    ASSERT_TRUE(s.persistent());
    s.setInt("MoneySave", 107113);
    for (int i = 0; i < 17; ++i) s.setInt("gun or progress key " + std::to_string(i), i);
    for (int i = 0; i < 8; ++i) s.setFloat("career or setting " + std::to_string(i), i + 0.5f);
}

void makeDbWithoutWal(const fs::path& file, const std::string& schema, int rows) {
    RawDb raw(file);
    raw.exec("PRAGMA journal_mode=DELETE");
    raw.exec(schema);
    raw.exec("BEGIN");
    for (int i = 0; i < rows; ++i) {
        raw.exec("INSERT INTO prefs VALUES('key number " + std::to_string(i) +
                 std::string(40, 'x') + "', 'int', " + std::to_string(i) + ")");
    }
    raw.exec("COMMIT");
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFile,
    testing::Values(
        DamageCase{"GarbageBytes", [](const fs::path& f) { writeBytes(f, garbage(8192, 1)); }},
        DamageCase{"GarbageWithSideFiles",
                   [](const fs::path& f) {
                       writeBytes(f, garbage(8192, 2));
                       writeBytes(f.string() + "-wal", garbage(4096, 3));
                       writeBytes(f.string() + "-journal", garbage(4096, 4));
                   }},
        DamageCase{
            "PrefsTableOfWrongShape",
            [](const fs::path& f) { makeDbWithoutWal(f, "CREATE TABLE prefs(a, b, c)", 3); }},
        DamageCase{"PrefsKeyNotPrimary",
                   [](const fs::path& f) {
                       makeDbWithoutWal(f, "CREATE TABLE prefs(key TEXT, type, value)", 3);
                   }},
        DamageCase{"PrefsIsAView",
                   [](const fs::path& f) {
                       RawDb raw(f);
                       raw.exec("PRAGMA journal_mode=DELETE");
                       raw.exec("CREATE VIEW prefs AS SELECT 1 AS key, 2 AS type, 3 AS value");
                   }},
        DamageCase{"DamagedPagesWithValidHeader",
                   [](const fs::path& f) {
                       makeDbWithoutWal(f, kPrefsSchema, 400);
                       std::string bytes = readBytes(f);
                       ASSERT_GT(bytes.size(), 4 * 4096u);
                       // Keep page 1 (header and schema), overwrite the table's pages.
                       bytes.replace(4096, bytes.size() - 4096, garbage(bytes.size() - 4096, 5));
                       writeBytes(f, bytes);
                   }},
        DamageCase{"WrongFreeListCount",  // every row still reads fine; only quick_check notices
                   [](const fs::path& f) {
                       makeDbWithoutWal(f, kPrefsSchema, 400);
                       RawDb(f).exec("DELETE FROM prefs WHERE value >= 200");
                       std::string bytes = readBytes(f);
                       ASSERT_NE(bytes[39], '\0') << "no free pages";
                       bytes[39] =
                           static_cast<char>(bytes[39] + 5);  // low byte of the free page count
                       writeBytes(f, bytes);
                   },
                   200},
        DamageCase{"KeyIndexPageDamagedBy1KiB",  // the table itself is whole: every row reads
                   [](const fs::path& f) {
                       writeGameSizedSave(f);
                       const auto index = pagesOf(f, "sqlite_autoindex_prefs_1", "leaf");
                       ASSERT_EQ(index.size(), 1u);
                       damagePage(f, index[0], 1024, 7);
                   },
                   26},
        DamageCase{"OneTableLeafDamaged",  // the rows on the other leaves still read
                   [](const fs::path& f) {
                       makeDbWithoutWal(f, kPrefsSchema, 400);
                       const auto leaves = pagesOf(f, "prefs", "leaf");
                       ASSERT_GE(leaves.size(), 4u);
                       damagePage(f, leaves[leaves.size() / 2], 4096, 8);
                   },
                   300},
        DamageCase{"TwoTableLeavesAndTheKeyIndexDamaged",  // only a scan past the holes reads on
                   [](const fs::path& f) {
                       makeDbWithoutWal(f, kPrefsSchema, 400);
                       const auto leaves = pagesOf(f, "prefs", "leaf");
                       ASSERT_GE(leaves.size(), 6u);
                       damagePage(f, leaves[1], 4096, 9);
                       damagePage(f, leaves[leaves.size() - 2], 4096, 10);
                       for (int page : pagesOf(f, "sqlite_autoindex_prefs_1", "internal"))
                           damagePage(f, page, 4096, 11);
                   },
                   250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, DamagedFileNeverReplacesAnEarlierKeptCopy) {
    const fs::path file = dir_ / "prefs.db";
    // Occupy the names for this second and the next two, so the new copy must take a -n suffix.
    std::set<fs::path> earlier;
    for (int dt = 0; dt < 3; ++dt) {
        const std::time_t t = std::time(nullptr) + dt;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const fs::path p = file.string() + ".corrupt-" + stamp;
        writeBytes(p, "earlier copy");
        earlier.insert(p);
    }
    writeBytes(file, garbage(4096, 6));

    testing::internal::CaptureStderr();
    Store s(dir_);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.persistent());
    const auto kept = keptCopies(dir_);
    ASSERT_EQ(kept.size(), 4u);
    for (const auto& p : kept) {
        if (earlier.count(p)) {
            EXPECT_EQ(readBytes(p), "earlier copy");
        } else {
            EXPECT_TRUE(readBytes(p) == garbage(4096, 6));
            EXPECT_TRUE(p.string().ends_with("-1")) << p;
        }
    }
}

// ---- files that cannot be used ----

struct UnusableCase {
    const char* name;
    // Puts the folder in the bad state; the returned holder keeps it so (e.g. a lock) until
    // dropped.
    std::function<std::shared_ptr<void>(const fs::path& dir)> arrange;
    fs::path dataDir;  // relative to the test folder
    bool oldValuesReadable;
    bool needsNonRoot;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableFile : public StoreTest, public testing::WithParamInterface<UnusableCase> {};

void storeBefore(const fs::path& dir) {
    Store s(dir);
    ASSERT_TRUE(s.persistent());
    s.setInt("before", 7);
}

TEST_P(UnusableFile, StoreRunsInMemoryAndLeavesTheFileAlone) {
    const UnusableCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root can write anyway";
    std::shared_ptr<void> holder = c.arrange(dir_);
    const auto before = snapshot(dir_);

    testing::internal::CaptureStderr();
    {
        Store s(dir_ / c.dataDir);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(err.starts_with("horde: cannot use the save file " +
                                    (dir_ / c.dataDir / "prefs.db").string()))
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(s.getInt("before", -1), c.oldValuesReadable ? 7 : -1);
        s.setInt("during", 8);
        s.setInt("before", 9);
        EXPECT_EQ(s.getInt("during", -1), 8);
        EXPECT_EQ(s.getInt("before", -1), 9);
        EXPECT_EQ(s.entries().size(), 2u);
    }
    EXPECT_EQ(snapshot(dir_), before) << "the unusable file was changed, renamed or removed";

    holder.reset();
    if (c.oldValuesReadable) {
        Store after(dir_ / c.dataDir);
        EXPECT_EQ(after.getInt("before", -1), 7);
        EXPECT_EQ(after.getInt("during", -1), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnusableFile,
    testing::Values(UnusableCase{"LockedByAnotherProgram",
                                 [](const fs::path& dir) -> std::shared_ptr<void> {
                                     storeBefore(dir);
                                     auto lock = std::make_shared<RawDb>(dir / "prefs.db");
                                     lock->exec("BEGIN EXCLUSIVE");
                                     return lock;
                                 },
                                 ".", true, false},
                    UnusableCase{"FileIsAFolder",
                                 [](const fs::path& dir) -> std::shared_ptr<void> {
                                     fs::create_directory(dir / "prefs.db");
                                     return nullptr;
                                 },
                                 ".", false, false},
                    UnusableCase{"FolderCannotBeCreated",
                                 [](const fs::path& dir) -> std::shared_ptr<void> {
                                     writeBytes(dir / "plainfile", "not a folder");
                                     return nullptr;
                                 },
                                 "plainfile/save", false, false},
                    UnusableCase{"ReadOnlyFileAndFolder",
                                 [](const fs::path& dir) -> std::shared_ptr<void> {
                                     storeBefore(dir / "ro");
                                     fs::permissions(dir / "ro" / "prefs.db",
                                                     fs::perms::owner_read);
                                     fs::permissions(dir / "ro",
                                                     fs::perms::owner_read | fs::perms::owner_exec);
                                     return nullptr;
                                 },
                                 "ro", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- writes that fail while the game runs ----

// One kind of trouble a running game's writes can meet, made and then mended while its store is
// open.
struct WriteTrouble {
    const char* name;
    std::function<std::shared_ptr<void>(const fs::path& file)> make;  // dropping it mends it
};

void PrintTo(const WriteTrouble& c, std::ostream* os) { *os << c.name; }

// Files may not grow past the soft limit while it is held (a full disk as SQLite meets it: the
// write fails); SIGXFSZ is ignored so that the write fails instead of ending the process.
struct FileSizeLimit {
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit low = saved;
        low.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedHandler);
    }
};

class WriteFailure : public StoreTest, public testing::WithParamInterface<WriteTrouble> {
protected:
    // What another program reading the file now finds for `key` (an int or a float), or nothing.
    static std::string onFile(const fs::path& file, const std::string& key) {
        RawDb raw(file);
        return raw.firstText("SELECT value FROM prefs WHERE key = '" + key + "'");
    }
};

// A write that fails keeps its value in memory, readable, and it waits there: the next write
// carries every waiting value into the file, and so does the world's per-frame retry when no
// write comes. Each episode is said once on stderr, and so is its end.
TEST_P(WriteFailure, ValuesWaitInMemoryAndReachTheFileOnceItWorksAgain) {
    const fs::path file = dir_ / "prefs.db";
    Store s(dir_);
    ASSERT_TRUE(s.persistent());
    s.setRetryInterval(std::chrono::milliseconds(0));
    s.setInt("early", 1);

    // Episode 1, mended before the next write.
    testing::internal::CaptureStderr();
    {
        auto trouble = GetParam().make(file);
        s.setInt("late", 2);
        s.setFloat("later", 3.5f);
        s.setInt("early", 4);
        s.retryPending();
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(s.unsaved(), 3u);
        EXPECT_GT(s.unsavedFor().count(), 0);
        EXPECT_EQ(s.getInt("late", 0), 2);
        EXPECT_EQ(s.getFloat("later", 0), 3.5f);
        EXPECT_EQ(s.getInt("early", 0), 4);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.starts_with("horde: could not write to the save file " + file.string())) << err;
    EXPECT_EQ(onFile(file, "early"), "1");
    EXPECT_EQ(onFile(file, "late"), "<error>") << "nothing of the failed writes is in the file";

    testing::internal::CaptureStderr();
    s.setInt("next", 5);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "horde: the save file " + file.string() +
                       " can be written again; every value is saved\n");
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.unsaved(), 0u);
    EXPECT_EQ(s.unsavedFor().count(), 0);
    EXPECT_EQ(onFile(file, "early"), "4");
    EXPECT_EQ(onFile(file, "late"), "2");
    EXPECT_EQ(onFile(file, "later"), "3.5");
    EXPECT_EQ(onFile(file, "next"), "5");

    // Episode 2: no write comes after the trouble ends; the world's frame retries.
    testing::internal::CaptureStderr();
    {
        auto trouble = GetParam().make(file);
        s.setInt("alone", 6);
        EXPECT_EQ(s.unsaved(), 1u);
    }
    SceneRegistry scenes;
    World world(scenes, s, horde::test::strictWorld());
    world.step();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(onFile(file, "alone"), "6");

    // Episode 3: a store closed while a value still waits makes a last attempt.
    testing::internal::CaptureStderr();
    {
        Store closing(dir_);
        auto trouble = GetParam().make(file);
        closing.setInt("last", 7);
        EXPECT_EQ(closing.unsaved(), 1u);
        trouble.reset();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(onFile(file, "last"), "7");
}

INSTANTIATE_TEST_SUITE_P(
    Store, WriteFailure,
    testing::Values(WriteTrouble{"LockedByAnotherProgram",
                                 [](const fs::path& file) -> std::shared_ptr<void> {
                                     auto lock = std::make_shared<RawDb>(file);
                                     lock->exec("BEGIN EXCLUSIVE");
                                     return lock;
                                 }},
                    WriteTrouble{"FileCannotGrow",
                                 [](const fs::path& file) -> std::shared_ptr<void> {
                                     // The write-ahead log is where every write goes first.
                                     const auto wal = fs::file_size(file.string() + "-wal");
                                     return std::make_shared<FileSizeLimit>(wal);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A store that could not use its file at open (locked by another copy of the game) keeps what it
// read, and saves its own values once the other copy lets go.
TEST_F(StoreTest, AFileLockedAtOpenIsWrittenOnceTheLockIsGone) {
    storeBefore(dir_);
    auto lock = std::make_unique<RawDb>(dir_ / "prefs.db");
    lock->exec("BEGIN EXCLUSIVE");
    testing::internal::CaptureStderr();
    Store s(dir_);
    s.setRetryInterval(std::chrono::milliseconds(0));
    s.setInt("during", 8);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tries again to save them"), std::string::npos) << err;
    EXPECT_EQ(s.getInt("before", -1), 7);
    EXPECT_EQ(s.unsaved(), 1u);

    lock.reset();
    testing::internal::CaptureStderr();
    s.retryPending();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.persistent());
    Store after(dir_);
    EXPECT_EQ(after.getInt("before", -1), 7);
    EXPECT_EQ(after.getInt("during", -1), 8);
}

}  // namespace
