// Tests of horde::Store: persistence, crash safety, damaged files and unwritable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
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

#include "platform/store/Store.h"

namespace fs = std::filesystem;
using horde::Store;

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
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, IsKeptAsideUnchangedAndAFreshStoreStarts) {
    const fs::path file = dir_ / "prefs.db";
    GetParam().damage(file);
    const std::string original = readBytes(file);
    std::map<std::string, std::string> sides;
    for (const char* side : {"-wal", "-journal"}) {
        if (fs::exists(file.string() + side)) sides[side] = readBytes(file.string() + side);
    }

    testing::internal::CaptureStderr();
    {
        Store s(dir_);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.persistent()) << err;
        EXPECT_EQ(s.entries().size(), 0u);
        s.setInt("after", 11);

        const auto kept = keptCopies(dir_);
        ASSERT_EQ(kept.size(), 1u) << err;
        EXPECT_TRUE(readBytes(kept[0]) == original) << "the damaged file was changed";
        EXPECT_EQ(err, "horde: the save file " + file.string() + " was damaged; kept it as " +
                           kept[0].string() + " and started a fresh one\n");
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
}

constexpr const char* kPrefsSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL)";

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
                   }}),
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

TEST_F(StoreTest, WriteFailureAtRunTimeIsReportedOnceAndValuesStayReadable) {
    Store s(dir_);
    s.setInt("early", 1);
    {
        RawDb lock(dir_ / "prefs.db");
        lock.exec("BEGIN EXCLUSIVE");

        testing::internal::CaptureStderr();
        s.setInt("late", 2);
        s.setFloat("later", 3.5f);
        s.setInt("early", 4);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(err.starts_with("horde: could not write to the save file " +
                                    (dir_ / "prefs.db").string()))
            << err;
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(s.getInt("late", 0), 2);
        EXPECT_EQ(s.getFloat("later", 0), 3.5f);
        EXPECT_EQ(s.getInt("early", 0), 4);
        EXPECT_EQ(s.entries().size(), 3u);
        lock.exec("ROLLBACK");
    }
    // Once failed, the store stays in memory even though the file is free again.
    s.setInt("freed", 5);
    EXPECT_EQ(s.getInt("freed", 0), 5);
    EXPECT_FALSE(s.persistent());

    Store other(dir_);
    EXPECT_EQ(other.getInt("early", 0), 1);
    EXPECT_EQ(other.getInt("late", 0), 0);
}

}  // namespace
