// Persistent key-value store for preferences and small saved numbers, kept in <dataDir>/prefs.db.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

// Each set* is committed on its own before it returns, so the value survives the process being
// killed. Trouble with the file (damaged, unwritable, locked, disk full) never throws and never
// crashes: it is reported once on stderr and the store carries on holding values in memory.
// A write that fails does not end saving: its value waits in memory (unsaved()) and is written
// with the next write, by retryPending() (the world calls it every frame) or by flush(); once
// everything is written again that is said on stderr too.
// Values are read into memory at open and reads never touch the file, so changes another program
// makes to the file while this Store is open are not seen.
// Single-threaded: one Store must not be used from two threads at once.
class Store {
public:
    // Opens or creates <dataDir>/prefs.db, creating missing folders.
    // - A damaged file (not SQLite, failing quick_check, or a prefs table of the wrong shape) is
    //   renamed to prefs.db.corrupt-<YYYYmmdd-HHMMSS>[-n], never overwriting an earlier one, and a
    //   fresh file is started holding every row that could still be read from the damaged one.
    // - A file or folder that cannot be opened or written (read-only, permissions, held locked for
    //   more than ~200 ms by another program) is left untouched; values already in it are still
    //   readable when the file can be read. New values wait in memory; the store tries to open the
    //   file again at each write and retry, when what it read at open was the whole file (or there
    //   was no file), so that nothing it writes later can replace values it never saw.
    explicit Store(const std::filesystem::path& dataDir);
    // No file at all: for tests and headless runs that must not touch saves.
    static std::unique_ptr<Store> inMemory();
    // Makes a last attempt (flush()) for values still waiting.
    ~Store();

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // A moved-from Store may only be destroyed or assigned to.
    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;

    // A key stored with the other type, or absent, gives defaultValue.
    int getInt(std::string_view key, int defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    // Replaces the key whatever type it had. Any float is kept bit-exact, NaN and -0 included
    // (NaN payloads are not kept).
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    // Removes every key, in the file as well (for the `horde prefs reset` tool: the game itself
    // never removes a key). False, with nothing removed, when the file cannot be written.
    bool clear();

    // True while the file is open for writing and every value set has reached it; false for
    // in-memory stores, for a file that could not be opened, and while values wait (unsaved()).
    bool persistent() const;

    // Values set that have not reached the file (always 0 for an in-memory store).
    size_t unsaved() const;
    // How long values have waited: since the first failed write of the values waiting now;
    // zero while nothing waits.
    std::chrono::steady_clock::duration unsavedFor() const;
    // Tries now to write every waiting value, waiting up to the busy timeout for a lock. True
    // when nothing waits afterwards.
    bool flush();
    // Tries again, without waiting for a lock, when values wait and the retry interval has passed
    // since the last attempt (cheap when nothing waits: meant to be called every frame).
    void retryPending();
    // Wall-clock time between two retries; 1 s by default.
    void setRetryInterval(std::chrono::milliseconds interval);
    // The database file; empty for an in-memory store.
    std::filesystem::path path() const;

    struct Entry {
        std::string key;
        bool isFloat;
        double value;  // exact for both types
    };
    // Every readable key in key order (byte order of the UTF-8 key).
    std::vector<Entry> entries() const;
    struct Stored {
        bool isFloat;
        double value;  // exact for both types
    };
    // One key's stored type and value, or nothing when absent (no copy of the key is made).
    std::optional<Stored> find(std::string_view key) const;

private:
    struct Impl;
    Store();
    std::unique_ptr<Impl> impl_;
};

}  // namespace horde
