// SQLite-backed horde::Store: opening, damage recovery and the in-memory fallback.
#include "platform/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 200;
constexpr std::chrono::milliseconds kDefaultRetryInterval{1000};
#ifdef __EMSCRIPTEN__
// The browser keeps the save folder in memory and copies it to IndexedDB after writes: the page
// (tools/web/page/page.js) coalesces the copies. A rollback journal keeps the save one file, so
// every copy holds a whole committed file; a write-ahead log would need its -shm mapping and a
// second file copied in step with the first.
constexpr const char* kJournalPragma = "PRAGMA journal_mode=DELETE";
constexpr std::string_view kJournalMode = "delete";
constexpr std::string_view kJournalName = "a rollback journal";
void committed() {
    EM_ASM({
        if (Module.hordeSaved) Module.hordeSaved();
    });
}
#else
constexpr const char* kJournalPragma = "PRAGMA journal_mode=WAL";
constexpr std::string_view kJournalMode = "wal";
constexpr std::string_view kJournalName = "a write-ahead log";
void committed() {}
#endif
// SQLite binds NaN as NULL, which the NOT NULL column rejects, so NaN is stored as this text.
constexpr std::string_view kNanText = "nan";

struct Value {
    bool isFloat;
    double number;  // an int or a float, both held exactly
};

using ValueMap = std::map<std::string, Value, std::less<>>;

// Decodes one row; nullopt for rows no getter would return (unknown type, wrong storage class,
// int out of range), which can only come from a file edited by hand or by another program.
std::optional<Value> decode(sqlite3_stmt* st, int typeCol, int valueCol) {
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(st, typeCol));
    if (typeText == nullptr) return std::nullopt;
    const std::string_view type(typeText, static_cast<size_t>(sqlite3_column_bytes(st, typeCol)));
    const int storage = sqlite3_column_type(st, valueCol);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(st, valueCol);
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return Value{false, static_cast<double>(v)};
    }
    if (type == "float") {
        if (storage == SQLITE_FLOAT) {
            return Value{
                true, static_cast<double>(static_cast<float>(sqlite3_column_double(st, valueCol)))};
        }
        if (storage == SQLITE_INTEGER) {
            return Value{
                true, static_cast<double>(static_cast<float>(sqlite3_column_int64(st, valueCol)))};
        }
        if (storage == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, valueCol));
            if (t != nullptr && std::string_view(t) == kNanText) {
                return Value{true, std::numeric_limits<double>::quiet_NaN()};
            }
        }
    }
    return std::nullopt;
}

// Runs every row of one statement; the first column of the first row goes to firstRow.
int runQuery(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (first && firstRow != nullptr) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            *firstRow = t != nullptr ? t : "";
        }
        first = false;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads every decodable row of the prefs table into `into`. Returns an SQLite result code.
int readAll(sqlite3* db, ValueMap& into) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (k == nullptr) continue;
        if (auto v = decode(st, 1, 2)) {
            into.insert_or_assign(std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, 0))),
                                  *v);
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads every row of a damaged file's prefs table that can still be read, into `into`: a scan
// in rowid order that steps over damaged pages (for each hole, the first rowid from which the scan
// goes on again is searched for), then a walk of the key index that fetches, by rowid, rows the
// scan could not reach. Bounded: a few thousand statement steps per hole, at most 64 holes.
void salvage(sqlite3* db, ValueMap& into) {
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, type, value FROM prefs WHERE rowid >= ?1 "
                           "ORDER BY rowid",
                           -1, &scan, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        return;
    }
    std::set<sqlite3_int64> seen;
    auto take = [&](sqlite3_stmt* st, int keyCol) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, keyCol));
        if (k == nullptr) return;
        if (auto v = decode(st, keyCol + 1, keyCol + 2)) {
            into.insert_or_assign(
                std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, keyCol))), *v);
        }
    };
    // The first step from `start`: SQLITE_ROW, SQLITE_DONE or an error (damage on the way).
    auto firstStep = [&](sqlite3_int64 start) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, start);
        return sqlite3_step(scan);
    };
    constexpr sqlite3_int64 kMax = std::numeric_limits<sqlite3_int64>::max();
    sqlite3_int64 start = std::numeric_limits<sqlite3_int64>::min();
    for (int hole = 0; hole < 64; ++hole) {
        int rc = firstStep(start);
        sqlite3_int64 last = start;
        bool any = false;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(scan)) {
            last = sqlite3_column_int64(scan, 0);
            any = true;
            seen.insert(last);
            take(scan, 1);
        }
        if (rc == SQLITE_DONE) break;
        // Damage after `lo` (everything up to it is read): find a start past it whose first
        // step works, doubling the distance, then the smallest working start between the last
        // failing probe and it. Each round reads at least one new row, or ends the scan.
        // (Rowids the store gives are 1 and up: a scan that failed at once is searched from 0.)
        const sqlite3_int64 lo = any ? last : std::max<sqlite3_int64>(start, 0);
        auto works = [&](sqlite3_int64 at) {
            const int p = firstStep(at);
            return p == SQLITE_ROW || p == SQLITE_DONE;
        };
        sqlite3_int64 failed = lo;
        sqlite3_int64 good = 0;
        bool found = false;
        for (int k = 0; k < 63 && !found; ++k) {
            const sqlite3_int64 step = sqlite3_int64{1} << k;
            if (lo > kMax - step) break;
            if (works(lo + step)) {
                good = lo + step;
                found = true;
            } else {
                failed = lo + step;
            }
        }
        if (!found) break;
        while (good - failed > 1) {
            const sqlite3_int64 mid = failed + (good - failed) / 2;
            (works(mid) ? good : failed) = mid;
        }
        start = good;
    }
    sqlite3_finalize(scan);

    // Rows behind holes the scan stepped over are still reachable through the key index.
    sqlite3_stmt* index = nullptr;
    sqlite3_stmt* byRowid = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1", -1,
                           &index, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs WHERE rowid = ?1", -1, &byRowid,
                           nullptr) == SQLITE_OK) {
        for (int n = 0; n < 1000000 && sqlite3_step(index) == SQLITE_ROW; ++n) {
            const sqlite3_int64 rowid = sqlite3_column_int64(index, 0);
            if (!seen.insert(rowid).second) continue;
            sqlite3_reset(byRowid);
            sqlite3_bind_int64(byRowid, 1, rowid);
            if (sqlite3_step(byRowid) == SQLITE_ROW) take(byRowid, 0);
        }
    }
    sqlite3_finalize(index);
    sqlite3_finalize(byRowid);
}

// Reads the prefs table of a file this process must not change. Returns false if unreadable.
bool readFileUntouched(const fs::path& file, ValueMap& into, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            uri += esc;
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    sqlite3* ro = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(ro, kBusyTimeoutMs);
        ok = readAll(ro, into) == SQLITE_OK;
    }
    sqlite3_close_v2(ro);
    return ok;
}

std::string timestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames without ever replacing an existing target. Returns 0 or an errno value.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot rename atomically without replacing: check first (racy, but a
    // second copy of the game recovering the same file in the same second is the only loser).
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return EEXIST;
    fs::rename(from, to, ec);
    return ec ? ec.value() : 0;
}

enum class Health { ok, damaged, unusable };

struct OpenResult {
    Health health;
    std::string reason;
};

OpenResult failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        return {Health::damaged, sqlite3_errstr(rc)};
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return {Health::unusable, "it is locked, probably by another running copy of the game"};
    }
    if (primary == SQLITE_READONLY) {
        return {Health::unusable, "the file or its folder is read-only"};
    }
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (const int sys = db != nullptr ? sqlite3_system_errno(db) : 0; sys != 0) {
        reason += std::string(": ") + std::strerror(sys);
    }
    return {Health::unusable, reason};
}

}  // namespace

// Every value lives in `values`, loaded whole at open (a prefs file is small): reads never touch
// the file, which keeps them cheap enough for per-frame use and free of I/O errors. Writes go to
// `values` first; a value that does not reach the file waits in `pending` until one attempt
// writes every waiting value in one transaction.
struct Store::Impl {
    using Clock = std::chrono::steady_clock;

    fs::path dataDir;
    fs::path file;  // empty for in-memory
    sqlite3* db = nullptr;
    sqlite3_stmt* putStmt = nullptr;
    bool writable = false;       // db is open and accepts writes (a write may still fail)
    bool reopenable = false;     // not writable, but opening the file again is safe and may work
    bool fileWasAbsent = false;  // there was no file at open: a file found later must be empty
    ValueMap values;
    std::set<std::string, std::less<>> pending;  // keys whose value has not reached the file
    std::optional<Clock::time_point> unsavedSince;
    Clock::time_point lastAttempt{};
    std::chrono::milliseconds retryInterval = kDefaultRetryInterval;
    bool troubleReported = false;  // the trouble behind `pending` was said on stderr

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (!pending.empty()) attempt(kBusyTimeoutMs);
        close();
    }

    void close(bool checkpoint = true) {
        sqlite3_finalize(putStmt);
        putStmt = nullptr;
        if (db != nullptr) {
            if (!checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            db = nullptr;
        }
        writable = false;
    }

    void openFile(const fs::path& folder) {
        dataDir = folder;
        file = dataDir / "prefs.db";
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) {
            // Nothing could be read, so nothing can be overwritten: later attempts may open it.
            fileWasAbsent = reopenable = !fs::exists(file, ec) && !ec;
            reportUnusable("cannot create the folder " + dataDir.string() + ": " + ec.message());
            return;
        }
        OpenResult r = tryOpen(true, kBusyTimeoutMs);
        if (r.health == Health::damaged) {
            ValueMap rescued;
            if (db != nullptr) salvage(db, rescued);
            // A damaged file's WAL must not be checkpointed into it: it is kept as found.
            close(/*checkpoint=*/false);
            if (!moveAside(rescued.size())) {
                values = std::move(rescued);
                return;
            }
            r = tryOpen(true, kBusyTimeoutMs);
            if (r.health == Health::ok) {
                keepRescued(std::move(rescued));
                return;
            }
            close();
            loadReadOnly();
            reportUnusable(r.reason);
            keepRescued(std::move(rescued));
            return;
        }
        if (r.health != Health::ok) {
            close();
            loadReadOnly();
            reportUnusable(r.reason);
        }
    }

    // The rows read from a damaged file join the fresh one.
    void keepRescued(ValueMap rescued) {
        if (rescued.empty()) return;
        for (auto& [k, v] : rescued) {
            pending.insert(k);
            values.insert_or_assign(k, v);
        }
        unsavedSince = Clock::now();
        attempt(kBusyTimeoutMs);
    }

    // Opens the file for writing; with `load`, reads every row into `values`.
    OpenResult tryOpen(bool load, int busyMs) {
        int rc =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return failure(db, rc);
        sqlite3_busy_timeout(db, busyMs);

        std::string check;
        if ((rc = runQuery(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failure(db, rc);
        if (check != "ok") return {Health::damaged, "quick_check: " + check};
        if (OpenResult r = checkTableShape(); r.health != Health::ok) return r;

        if (sqlite3_db_readonly(db, "main") == 1) {
            return {Health::unusable, "the file or its folder is read-only"};
        }
        std::string mode;
        if ((rc = runQuery(db, kJournalPragma, &mode)) != SQLITE_OK) return failure(db, rc);
        if (mode != kJournalMode) {
            return {Health::unusable,
                    "cannot use " + std::string(kJournalName) + " (journal mode " + mode + ")"};
        }
        if ((rc = runQuery(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failure(db, rc);
        rc = runQuery(db,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                      "value NOT NULL)");
        if (rc != SQLITE_OK) return failure(db, rc);
        // Take the write lock once now, so a file that cannot be written is found at open time
        // rather than at the first set.
        if ((rc = runQuery(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return failure(db, rc);
        if ((rc = runQuery(db, "COMMIT")) != SQLITE_OK) {
            runQuery(db, "ROLLBACK");
            return failure(db, rc);
        }

        rc = sqlite3_prepare_v3(
            db,
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            -1, SQLITE_PREPARE_PERSISTENT, &putStmt, nullptr);
        // The shape was checked, so a plain error here still means a table we cannot use.
        if ((rc & 0xff) == SQLITE_ERROR) return {Health::damaged, sqlite3_errmsg(db)};
        if (rc != SQLITE_OK) return failure(db, rc);
        if (load && (rc = readAll(db, values)) != SQLITE_OK) {
            values.clear();
            return failure(db, rc);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        writable = true;
        return {Health::ok, {}};
    }

    // A prefs object that is not a table with exactly (key PRIMARY KEY, type, value) is damage.
    OpenResult checkTableShape() {
        std::string kind;
        int rc = runQuery(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE",
                          &kind);
        if (rc != SQLITE_OK) return failure(db, rc);
        if (kind.empty()) return {Health::ok, {}};
        if (kind != "table") return {Health::damaged, "prefs is a " + kind + ", not a table"};

        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid",
                                -1, &st, nullptr);
        if (rc != SQLITE_OK) return failure(db, rc);
        static constexpr std::pair<std::string_view, int> kColumns[] = {
            {"key", 1}, {"type", 0}, {"value", 0}};
        size_t n = 0;
        bool shapeOk = true;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (n >= std::size(kColumns) || name == nullptr || kColumns[n].first != name ||
                kColumns[n].second != sqlite3_column_int(st, 1)) {
                shapeOk = false;
            }
            ++n;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return failure(db, rc);
        if (!shapeOk || n != std::size(kColumns)) {
            return {Health::damaged, "the prefs table has the wrong columns"};
        }
        return {Health::ok, {}};
    }

    // Moves the damaged file (and its side files, which would otherwise be replayed into the fresh
    // file) aside. False, with the store left in memory mode, when that is impossible.
    bool moveAside(size_t rescued) {
        const std::string base = file.string() + ".corrupt-" + timestampNow();
        fs::path kept;
        int err = EEXIST;
        for (int n = 0; err == EEXIST && n < 10000; ++n) {
            kept = n == 0 ? base : base + "-" + std::to_string(n);
            err = renameNoReplace(file, kept);
        }
        if (err != 0) {
            std::cerr << "horde: the save file " << file.string()
                      << " was damaged and could not be moved aside (" << std::strerror(err)
                      << "); settings will be kept only until the game exits\n";
            troubleReported = true;
            return false;
        }
        for (const char* side : {"-wal", "-shm", "-journal"}) {
            const fs::path from = file.string() + side;
            std::error_code ec;
            if (!fs::exists(from, ec)) continue;
            if (renameNoReplace(from, kept.string() + side) != 0) fs::remove(from, ec);
        }
        std::cerr << "horde: the save file " << file.string() << " was damaged; kept it as "
                  << kept.string() << " and started a fresh one";
        if (rescued > 0) {
            std::cerr << " with the " << rescued << (rescued == 1 ? " value" : " values")
                      << " that could still be read from it";
        }
        std::cerr << "\n";
        return true;
    }

    void reportUnusable(const std::string& reason) {
        std::cerr << "horde: cannot use the save file " << file.string() << " (" << reason
                  << (reopenable ? "); the game keeps its values and tries again to save them\n"
                                 : "); settings will be kept only until the game exits\n");
        troubleReported = true;
    }

    // Memory mode: still offer what the file holds, if it can be read at all, without changing it.
    // A WAL file in a folder we cannot write has no usable -shm, so plain read-only opening fails;
    // it is then read as immutable, which sees the main file as last checkpointed. Only a file
    // read whole (or no file at all) may be opened for writing later: values the game never saw
    // must not be replaced by the ones it went on with.
    void loadReadOnly() {
        std::error_code ec;
        const bool exists = fs::exists(file, ec);
        if (ec) return;
        if (!exists) {
            fileWasAbsent = reopenable = true;
            return;
        }
        if (!fs::is_regular_file(file, ec)) return;
        if (readFileUntouched(file, values, false)) {
            reopenable = true;
            return;
        }
        readFileUntouched(file, values, true);
    }

    // Opens the file again after it could not be used. A file that turned out damaged, or one that
    // appeared with rows while there was none at open, is left alone for the rest of the run.
    bool reopen() {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) return false;
        OpenResult r = tryOpen(false, 0);
        if (r.health == Health::ok && fileWasAbsent) {
            std::string rows;
            if (runQuery(db, "SELECT count(*) FROM prefs", &rows) != SQLITE_OK || rows != "0") {
                r = {Health::damaged, "a save file with values appeared while the game ran"};
            }
        }
        if (r.health == Health::ok) {
            reopenable = fileWasAbsent = false;
            return true;
        }
        close(r.health != Health::damaged);
        if (r.health == Health::damaged) {
            reopenable = false;
            std::cerr << "horde: the save file " << file.string() << " is left alone (" << r.reason
                      << "); settings will be kept only until the game exits\n";
        }
        return false;
    }

    int writeRow(std::string_view key, const Value& v) {
        sqlite3_bind_text(putStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(putStmt, 2, v.isFloat ? "float" : "int", -1, SQLITE_STATIC);
        if (!v.isFloat) {
            sqlite3_bind_int64(putStmt, 3, static_cast<sqlite3_int64>(v.number));
        } else if (std::isnan(v.number)) {
            sqlite3_bind_text(putStmt, 3, kNanText.data(), static_cast<int>(kNanText.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_double(putStmt, 3, v.number);
        }
        const int rc = sqlite3_step(putStmt);
        sqlite3_reset(putStmt);
        sqlite3_clear_bindings(putStmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Every waiting value in one transaction (one row: its own), all or none.
    int writePending() {
        if (pending.size() == 1) return writeRow(*pending.begin(), values.at(*pending.begin()));
        int rc = runQuery(db, "BEGIN IMMEDIATE");
        for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
            rc = writeRow(*it, values.at(*it));
        }
        if (rc == SQLITE_OK) rc = runQuery(db, "COMMIT");
        if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) runQuery(db, "ROLLBACK");
        return rc;
    }

    // One attempt at writing every waiting value, waiting up to busyMs for a lock. True when
    // nothing waits afterwards.
    bool attempt(int busyMs) {
        lastAttempt = Clock::now();
        if (pending.empty()) return true;
        if (!writable && !(reopenable && reopen())) return false;
        sqlite3_busy_timeout(db, busyMs);
        const int rc = writePending();
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (rc != SQLITE_OK) {
            reportWriteFailure(rc);
            return false;
        }
        pending.clear();
        unsavedSince.reset();
        committed();
        if (troubleReported) {
            std::cerr << "horde: the save file " << file.string()
                      << " can be written again; every value is saved\n";
            troubleReported = false;
        }
        return true;
    }

    void reportWriteFailure(int rc) {
        if (troubleReported) return;
        std::string reason = sqlite3_errmsg(db);
        if ((rc & 0xff) == SQLITE_BUSY) {
            reason = "it is locked, probably by another running copy of the game";
        }
        std::cerr << "horde: could not write to the save file " << file.string() << " (" << reason
                  << "); the game keeps the values and tries again to save them\n";
        troubleReported = true;
    }

    void put(std::string_view key, Value v) {
        values.insert_or_assign(std::string(key), v);
        if (file.empty()) return;
        if (pending.empty() && writable) {
            lastAttempt = Clock::now();
            const int rc = writeRow(key, v);
            if (rc == SQLITE_OK) {
                committed();
                return;
            }
            pending.emplace(key);
            unsavedSince = lastAttempt;
            reportWriteFailure(rc);
            return;
        }
        if (pending.empty()) unsavedSince = Clock::now();
        pending.emplace(key);
        // Trouble already met: try without waiting, the retries go on meanwhile.
        attempt(0);
    }

    std::optional<Value> get(std::string_view key) const {
        if (auto it = values.find(key); it != values.end()) return it->second;
        return std::nullopt;
    }
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::Store(const fs::path& dataDir) : Store() { impl_->openFile(dataDir); }

std::unique_ptr<Store> Store::inMemory() { return std::unique_ptr<Store>(new Store()); }

Store::~Store() = default;
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;

int Store::getInt(std::string_view key, int defaultValue) const {
    const auto v = impl_->get(key);
    return v && !v->isFloat ? static_cast<int>(v->number) : defaultValue;
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    const auto v = impl_->get(key);
    return v && v->isFloat ? static_cast<float>(v->number) : defaultValue;
}

void Store::setInt(std::string_view key, int value) {
    impl_->put(key, Value{false, static_cast<double>(value)});
}

void Store::setFloat(std::string_view key, float value) {
    impl_->put(key, Value{true, static_cast<double>(value)});
}

bool Store::clear() {
    Impl& m = *impl_;
    if (!m.file.empty()) {
        if (!m.writable && !(m.reopenable && m.reopen())) return false;
        if (const int rc = runQuery(m.db, "DELETE FROM prefs"); rc != SQLITE_OK) {
            m.reportWriteFailure(rc);
            return false;
        }
        committed();
    }
    m.values.clear();
    m.pending.clear();
    m.unsavedSince.reset();
    return true;
}

bool Store::persistent() const { return impl_->writable && impl_->pending.empty(); }

size_t Store::unsaved() const { return impl_->pending.size(); }

std::chrono::steady_clock::duration Store::unsavedFor() const {
    if (!impl_->unsavedSince) return {};
    return std::chrono::steady_clock::now() - *impl_->unsavedSince;
}

bool Store::flush() { return impl_->attempt(kBusyTimeoutMs); }

void Store::retryPending() {
    if (impl_->pending.empty()) return;
    if (std::chrono::steady_clock::now() - impl_->lastAttempt < impl_->retryInterval) return;
    impl_->attempt(0);
}

void Store::setRetryInterval(std::chrono::milliseconds interval) {
    impl_->retryInterval = interval;
}

fs::path Store::path() const { return impl_->file; }

std::vector<Store::Entry> Store::entries() const {
    std::vector<Entry> out;
    out.reserve(impl_->values.size());
    for (const auto& [k, v] : impl_->values) out.push_back(Entry{k, v.isFloat, v.number});
    return out;
}

std::optional<Store::Stored> Store::find(std::string_view key) const {
    const auto v = impl_->get(key);
    if (!v) return std::nullopt;
    return Stored{v->isFloat, v->number};
}

}  // namespace horde
