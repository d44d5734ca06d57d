// The kept navigation meshes: a bounded list in memory and one checked file per mesh on disk.
#include "platform/navigation/internal/MeshCache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

namespace horde::navcache {

namespace {

// Stores built navigation meshes under 128-bit keys so they can be found again instead of rebuilt.
// find looks in the memory list, then reads the key's file, passes it through decode and
// tileDataIsSound, and adds a good mesh to the list. keep takes the other direction: memory first,
// then encode and a rename into the folder. Hasher supplies the checksum that encode writes and
// decode compares. One mutex guards the folder, the list and the log flag, and find and keep hold
// it during their disk work too.
uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// r must lie in 1..63, as a shift by 64 is undefined; the callers use 29 and 37.
uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// --- the file --------------------------------------------------------------------------------

constexpr char kMagic[8] = {'H', 'O', 'R', 'D', 'E', 'N', 'A', 'V'};
// decode refuses any other number, so raise it whenever the layout of FileHeader or the meaning of
// the blob changes.
constexpr uint32_t kFormat = 1;

// Copied to and from the file as raw memory, so it holds fixed-size fields in an order that needs
// no padding: 8 + 4 + 4 + 16 + 8 + 16 = 56 bytes. Numbers are in the machine's own byte order.
struct FileHeader {
    char magic[8];
    uint32_t format;
    uint32_t detourVersion;
    uint64_t keyA, keyB;
    uint64_t size;
    uint64_t sumA, sumB;
};
static_assert(sizeof(FileHeader) == 56);

// Any change to Hasher changes this result too, and existing files then fail their checksum and
// are built again.
Key checksum(const std::vector<unsigned char>& blob) {
    Hasher h;
    h.bytes(blob.data(), blob.size());
    return h.value();
}

// --- the tile data ---------------------------------------------------------------------------

bool finite(const float* v, size_t n) {
    // n counts floats, not points, so callers pass three times the number of vertices.
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// --- the process's cache ---------------------------------------------------------------------

struct Cache {
    // Guards every other field here. Holding it through file work means a second thread asking for
    // the same key waits and then finds the mesh in memory.
    std::mutex lock;
    std::filesystem::path folder;
    std::vector<std::pair<Key, Blob>> kept;  // oldest first
    bool writeFailureSaid = false;
};

Cache& cache() {
    // Built on first use, which C++ makes thread-safe, so no start-up order between source files
    // matters.
    static Cache c;
    return c;
}

// The caller must hold the lock. An entry with the same key goes first, so keys stay unique and a
// replaced mesh moves to the newest end. Eviction follows the order of adding, not of use, since a
// memory hit in find moves nothing. kMemoryEntries must be at least 1, or the erase would act on
// an empty list.
void remember(Cache& c, const Key& key, const Blob& blob) {
    std::erase_if(c.kept, [&](auto& e) { return e.first == key; });
    if (c.kept.size() >= kMemoryEntries) c.kept.erase(c.kept.begin());
    c.kept.emplace_back(key, blob);
}

// The file's bytes, at most `limit` of them; nothing when it cannot be read or is longer.
std::optional<std::vector<unsigned char>> readBounded(const std::filesystem::path& p, size_t limit,
                                                      std::string& why) {
    std::error_code ec;
    auto st = std::filesystem::status(p, ec);
    // Checked before opening, because a directory cannot be read as a mesh and opening a pipe
    // could block. The error_code overloads turn file system failures into a reason instead of an
    // exception.
    if (ec || !std::filesystem::is_regular_file(st)) {
        why = "not a regular file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(p, ec);
    // The limit is applied before the buffer is allocated, so a huge file costs no memory.
    if (ec || size > limit) {
        why = ec ? ec.message() : "larger than " + std::to_string(limit >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    std::vector<unsigned char> out(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Catches a file that shrank after its size was taken; the rest of the buffer would be zeros.
    if (static_cast<size_t>(in.gcount()) != out.size()) {
        why = "cut short while read";
        return std::nullopt;
    }
    if (in.peek() != std::char_traits<char>::eof()) {  // it grew since its size was taken
        why = "larger than " + std::to_string(limit >> 20) + " MiB";
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string Key::hex() const {
    // Two zero-padded 16-digit halves and the terminator make 33. With a = 1 and b = 2 the text is
    // fifteen zeros, 1, fifteen zeros, 2; the fixed width keeps file names unambiguous.
    char s[33];
    std::snprintf(s, sizeof s, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return s;
}

// Feeds the input in 8-byte words to two lanes with different rotations and multipliers. Rotating
// the old state before each word makes the order of words matter.
void Hasher::bytes(const void* p, size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    auto step = [this](uint64_t w) {
        a_ = (rotl(a_, 29) * 0x9e3779b97f4a7c15ull) ^ mix(w);
        b_ = (rotl(b_, 37) * 0xbf58476d1ce4e5b9ull) ^ mix(w ^ 0x94d049bb133111ebull);
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // memcpy because the input may have any alignment, which a direct 64-bit read would not
        // allow.
        std::memcpy(&w, c + i, 8);
        step(w);
    }
    uint64_t tail = n - i;  // the last bytes with their count in the top byte
    // The count sits in the low byte and the bytes above it: AA BB left over gives 0xBBAA02. At
    // most 7 bytes remain, so the highest shift is 56. This step runs even with nothing left over,
    // so feeding data in two calls hashes differently from feeding it in one.
    for (size_t k = 0; i + k < n; ++k) tail |= uint64_t(c[i + k]) << (8 * (k + 1));
    step(tail);
    length_ += n;
}

// Leaves the lanes untouched, so more bytes may be added afterwards and the value taken again.
Key Hasher::value() const { return {mix(a_ ^ length_), mix(b_ + length_ * 0x2545f4914f6cdd1dull)}; }

// Checks in stages that lean on each other: the header, then the counts, then the total size those
// counts imply, and only then the arrays and the indices in them. Moving an array check earlier
// could read past the end of data.
bool tileDataIsSound(const std::vector<unsigned char>& data) {
    if (data.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    // One tile at the grid's origin, with no off-mesh links: what this engine writes.
    if (h.x != 0 || h.y != 0 || h.layer != 0 || h.offMeshConCount != 0) return false;
    // About 4.2 million per array. With negatives refused as well, the casts to uint64_t below
    // keep their value and the size products cannot overflow.
    constexpr int kCountLimit = 1 << 22;
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount})
        if (n < 0 || n > kCountLimit) return false;
    // Polygons store vertex numbers in 16 bits, and details are looked up by polygon index, so
    // there must be one for each. A binary tree over n polygons needs fewer than 2n nodes.
    if (h.polyCount == 0 || h.vertCount > 0xffff || h.detailMeshCount != h.polyCount ||
        h.bvNodeCount > 2 * h.polyCount)
        return false;
    // The box needs real extent in x and z, but a perfectly flat mesh has equal heights, so y may
    // be equal.
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !(h.bmax[0] > h.bmin[0]) ||
        !(h.bmax[2] > h.bmin[2]) || !(h.bmax[1] >= h.bmin[1]) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return false;
    // The layout Detour reads the tile with (dtNavMesh::addTile).
    auto align = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    // Each section is rounded up to 4 bytes: 5 becomes (5 + 3) & ~3 = 8.
    const uint64_t headerSize = align(sizeof(dtMeshHeader));
    const uint64_t vertsSize = align(sizeof(float) * 3 * uint64_t(h.vertCount));
    const uint64_t polysSize = align(sizeof(dtPoly) * uint64_t(h.polyCount));
    const uint64_t linksSize = align(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    const uint64_t detailMeshesSize = align(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
    const uint64_t detailVertsSize = align(sizeof(float) * 3 * uint64_t(h.detailVertCount));
    const uint64_t detailTrisSize = align(4 * uint64_t(h.detailTriCount));
    const uint64_t bvSize = align(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
    // Must match exactly: too few bytes would let the pointers below run off the end, and extra
    // ones mean the counts do not describe this data.
    if (headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize +
            detailTrisSize + bvSize !=
        data.size())
        return false;
    const unsigned char* at = data.data() + headerSize;
    auto* verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    auto* polys = reinterpret_cast<const dtPoly*>(at);
    // The links are stepped over unread, as Detour fills them in itself when the tile is added.
    at += polysSize + linksSize;
    auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailMeshesSize;
    auto* detailVerts = reinterpret_cast<const float*>(at);
    at += detailVertsSize;
    const unsigned char* detailTris = at;
    at += detailTrisSize;
    auto* bv = reinterpret_cast<const dtBVNode*>(at);

    if (!finite(verts, 3 * size_t(h.vertCount)) ||
        !finite(detailVerts, 3 * size_t(h.detailVertCount)))
        return false;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        // Off-mesh connections were ruled out above, so only ground polygons may appear. The upper
        // bound keeps j inside the fixed arrays verts and neis.
        if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 ||
            p.vertCount > DT_VERTS_PER_POLYGON)
            return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            // 0 marks an edge with no neighbour, and DT_EXT_LINK an edge on the tile's border;
            // otherwise the value is the neighbour's index plus one. With 10 polygons, 10 means
            // polygon 9 and 11 is refused.
            const unsigned short n = p.neis[j];
            if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h.polyCount) return false;
        }
        const dtPolyDetail& d = details[i];
        // Added in 64 bits, so a base near the 32-bit maximum cannot wrap round to a small sum and
        // pass.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return false;
        // A detail triangle takes 4 bytes, three corners and a flag byte. Corner numbers run
        // through the polygon's own vertices first and then its detail vertices: with 4 and 2 of
        // them, 0 to 5 are valid.
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (detailTris[(size_t(d.triBase) + t) * 4 + k] >= p.vertCount + d.vertCount)
                    return false;
    }
    // A leaf's i is a polygon index. Inner nodes hold a negative number instead, so only the upper
    // bound is tested.
    for (int i = 0; i < h.bvNodeCount; ++i)
        if (bv[i].i >= h.polyCount) return false;
    return true;
}

// Puts the header in front of the blob: 1000 bytes of mesh become 1056. The mesh itself is not
// examined here; decode does that on reading.
std::vector<unsigned char> encode(const Key& key, const std::vector<unsigned char>& blob) {
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.keyA = key.a;
    h.keyB = key.b;
    h.size = blob.size();
    Key sum = checksum(blob);
    h.sumA = sum.a;
    h.sumB = sum.b;
    std::vector<unsigned char> out(sizeof h + blob.size());
    std::memcpy(out.data(), &h, sizeof h);
    // An empty vector may give a null data pointer, which memcpy must not be handed even for 0
    // bytes.
    if (!blob.empty()) std::memcpy(out.data() + sizeof h, blob.data(), blob.size());
    return out;
}

// Undoes encode, stopping at the first mismatch with the reason in why. The size test comes before
// the header is copied, and the cheap header tests before the blob is copied and hashed.
std::optional<std::vector<unsigned char>> decode(const Key& key,
                                                 const std::vector<unsigned char>& file,
                                                 std::string& why) {
    FileHeader h;
    if (file.size() < sizeof h) {
        why = "shorter than its header";
        return std::nullopt;
    }
    std::memcpy(&h, file.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "not a navigation mesh file";
        return std::nullopt;
    }
    if (h.format != kFormat || h.detourVersion != uint32_t(DT_NAVMESH_VERSION)) {
        why = "written by another version of the game";
        return std::nullopt;
    }
    // The name already carries the key, but a file that was renamed or copied would still hold the
    // wrong mesh.
    if (h.keyA != key.a || h.keyB != key.b) {
        why = "made for other map data";
        return std::nullopt;
    }
    // The subtraction cannot wrap, since the file was found to be at least as long as its header.
    if (h.size > kMaxBlobBytes || h.size != file.size() - sizeof h) {
        why = "its length does not match its header";
        return std::nullopt;
    }
    std::vector<unsigned char> blob(file.begin() + sizeof h, file.end());
    Key sum = checksum(blob);
    if (sum.a != h.sumA || sum.b != h.sumB) {
        why = "its checksum does not match";
        return std::nullopt;
    }
    // A matching checksum shows only that the bytes are those that were written, not that they
    // form a usable mesh.
    if (!tileDataIsSound(blob)) {
        why = "its mesh data does not hold together";
        return std::nullopt;
    }
    return blob;
}

std::filesystem::path fileOf(const std::filesystem::path& folder, const Key& key) {
    return folder / ("navmesh-" + key.hex() + ".bin");
}

// An empty path turns the disk side off in find and keep. Meshes already in memory stay, and the
// folder is not created until keep first writes.
void setFolder(std::filesystem::path f) {
    Cache& c = cache();
    std::lock_guard g(c.lock);
    c.folder = std::move(f);
}

// Returns a copy, as a reference could be changed by setFolder once the lock is released.
std::filesystem::path folder() {
    Cache& c = cache();
    std::lock_guard g(c.lock);
    return c.folder;
}

// Files stay on disk, so the next find for a key reads its file again. Meshes already handed out
// live on with their holders.
void forgetInMemory() {
    Cache& c = cache();
    std::lock_guard g(c.lock);
    c.kept.clear();
}

// Returns null when the mesh has to be built, and sets source only when it returns one.
Blob find(const Key& key, Source& source) {
    Cache& c = cache();
    std::lock_guard g(c.lock);
    for (auto& [k, blob] : c.kept)
        if (k == key) {
            source = Source::Memory;
            return blob;
        }
    if (c.folder.empty()) return nullptr;
    const std::filesystem::path file = fileOf(c.folder, key);
    std::error_code ec;
    // Looks at the name itself without following links, so a link to nowhere is reported below as
    // unusable and not quietly taken for a missing file.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return nullptr;  // not made yet: the caller builds it
    std::string why;
    std::optional<std::vector<unsigned char>> data;
    // If reading fails, data stays empty and why already holds the reason, so both kinds of
    // failure meet in the one message below.
    if (auto bytes = readBounded(file, sizeof(FileHeader) + kMaxBlobBytes, why))
        data = decode(key, *bytes, why);
    if (!data) {
        logError("navigation mesh cache: " + file.string() + " is unusable (" + why +
                 "); building the mesh again");
        return nullptr;
    }
    auto blob = std::make_shared<const std::vector<unsigned char>>(std::move(*data));
    remember(c, key, blob);
    source = Source::Disk;
    return blob;
}

// blob must not be null. The memory copy is made first, so a failed write costs only the file, and
// the caller is not told of it.
void keep(const Key& key, const Blob& blob) {
    Cache& c = cache();
    std::lock_guard g(c.lock);
    remember(c, key, blob);
    // A mesh too large to be read back is kept in memory only.
    if (c.folder.empty() || blob->size() > kMaxBlobBytes) return;
    const std::filesystem::path file = fileOf(c.folder, key);
    // Written beside its place and renamed over it, so a reader never sees half a file.
    std::filesystem::path tmp = file;
    // The process id keeps two running games from writing the same temporary file; within one
    // process the lock does. Staying in the same folder lets the rename replace the file in one
    // step.
    tmp += ".tmp-" + std::to_string(::getpid());
    std::string why;
    std::error_code ec;
    std::filesystem::create_directories(c.folder, ec);
    if (ec) {
        why = ec.message();
    } else {
        std::vector<unsigned char> bytes = encode(key, *blob);
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Closing flushes what is still buffered, so a full disk may show only here; the
            // stream is tested afterwards for that reason. A failed open is caught by the same
            // test.
            out.close();
            if (!out) why = "it cannot be written";
        }
        if (why.empty()) {
            std::filesystem::rename(tmp, file, ec);
            if (ec) why = ec.message();
        }
        // Clears away a partial temporary file. Reusing ec is harmless, as why already holds the
        // message.
        if (!why.empty()) std::filesystem::remove(tmp, ec);
    }
    if (!why.empty() && !c.writeFailureSaid) {
        // Set once and not cleared, so a read-only folder gives one message per run, not one per
        // mesh.
        c.writeFailureSaid = true;
        logError("navigation mesh cache: cannot write " + file.string() + " (" + why +
                 "); meshes are kept for this run only");
    }
}

}  // namespace horde::navcache
