// Engine-private: the process's kept navigation meshes, in memory and as files in the cache folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace horde::navcache {

// What a mesh is built from (the triangles and the build values) as 128 bits.
struct Key {
    uint64_t a = 0, b = 0;
    bool operator==(const Key&) const = default;
    std::string hex() const;  // 32 hexadecimal digits
};

// A running 128-bit hash: two 64-bit lanes that take eight bytes at a time, each step a
// bijection of the state, so that a change of any single word always changes the result.
class Hasher {
public:
    void bytes(const void* p, size_t n);
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    Key value() const;

private:
    uint64_t a_ = 0x243f6a8885a308d3ull, b_ = 0x13198a2e03707344ull, length_ = 0;
};

// The bytes of one Detour mesh tile (dtCreateNavMeshData's output), never changed once kept:
// every mesh made from it works on its own copy (Detour writes its links into the data).
using Blob = std::shared_ptr<const std::vector<unsigned char>>;

// Largest mesh kept in a file; a file above it (with its header) is not read.
inline constexpr size_t kMaxBlobBytes = 32u << 20;

// Whether `data` is tile data that Detour can use safely: the header's counts add up to the
// size, every index in the polygons, detail meshes, detail triangles and tree is in range, and
// every coordinate is finite. A file that passes its checksum is checked with it too.
bool tileDataIsSound(const std::vector<unsigned char>& data);

// The cache file's bytes for `blob` under `key`: a header (magic, format, key, size, checksum)
// and the tile data.
std::vector<unsigned char> encode(const Key& key, const std::vector<unsigned char>& blob);
// The tile data of a cache file's bytes, or nothing with the reason it is unusable.
std::optional<std::vector<unsigned char>> decode(const Key& key,
                                                 const std::vector<unsigned char>& file,
                                                 std::string& why);

// Where a mesh came from.
enum class Source { None, Built, Memory, Disk };

// The process-wide cache. Meshes are a pure function of their key, so sharing them between
// worlds cannot make one world's run depend on another's. At most kMemoryEntries stay in
// memory (the oldest goes first).
inline constexpr size_t kMemoryEntries = 16;
void setFolder(std::filesystem::path folder);
std::filesystem::path folder();
void forgetInMemory();
// The kept mesh of `key`, from memory, else from the folder's file (then kept in memory);
// nullptr when neither has a sound one. A damaged file is reported on stderr.
Blob find(const Key& key, Source& source);
// Keeps `blob` in memory and writes its file (a failure to write is reported once a process).
void keep(const Key& key, const Blob& blob);
std::filesystem::path fileOf(const std::filesystem::path& folder, const Key& key);

}  // namespace horde::navcache
