// Replay files: a bounded little-endian layout behind a magic, a version and a checksum, and the
// folder that keeps the last few.
//
//   "HORDE-REPLAY\n\0\0\0"  u32 version  u64 payload bytes  payload  u64 FNV-1a of the payload
//
// Frames are written as a flag byte and only what changed from the frame before (the length,
// time scale and picture) or what came (look motion, pointer events, buttons).
#include "app/ReplayFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

namespace horde::app {

namespace {

// The bits of one value read as another type of the same size (the browser build's libc++ has
// no std::bit_cast).
template <class To, class From>
To bitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes is the defined way to do this; reading through a cast pointer would break
    // the aliasing rules.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The array has no terminating zero beyond its 16 bytes and contains zeros itself, so it is
// compared and copied by size, never as a C string.
constexpr char kMagic[16] = {'H', 'O', 'R', 'D', 'E',  '-', 'R', 'E',
                             'P', 'L', 'A', 'Y', '\n', 0,   0,   0};
// 16 bytes of magic, 4 of version and 8 of payload length: the payload starts at byte 28.
constexpr size_t kHead = sizeof kMagic + 4 + 8;
constexpr const char* kSuffix = ".hreplay";

// Each mark is one bit, and kKnownFlags is their sum: 1 + 2 + 4 + 8 + 16 + 32 = 63. The decoder
// refuses a frame with a bit outside it, so a new mark must be added to the mask as well.
enum FrameFlag : uint8_t {
    kNewLength = 1,
    kNewScale = 2,
    kNewScreen = 4,
    kLook = 8,
    kPointers = 16,
    kButtons = 32,
    kKnownFlags = 63,
};

uint64_t fnv1a(const char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: where char is signed, a byte of 0x80 or more would be sign-extended
        // and give another hash than on a platform where it is unsigned.
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Appends fields to a byte string, lowest byte first. Shifting instead of copying memory makes the
// layout the same on any host: u32(300) gives the bytes 2C 01 00 00.
class Writer {
public:
    void u8(uint8_t v) { s_.push_back(static_cast<char>(v)); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) { u32(bitsAs<uint32_t>(v)); }
    void f64(double v) { u64(bitsAs<uint64_t>(v)); }
    // The length goes before the bytes, so a string may hold zeros and needs no terminator.
    // Reader::str reads the same form.
    void str(const std::string& v) {
        u32(static_cast<uint32_t>(v.size()));
        s_ += v;
    }
    void vec2(Vec2 v) { f32(v.x), f32(v.y); }
    std::string& bytes() { return s_; }

private:
    std::string s_;
};

// Reads within the payload; the first read past its end or beyond a bound sets the failure and
// every later read gives zeros.
class Reader {
public:
    // Keeps a pointer into the caller's bytes without copying them, so they must outlive the
    // reader.
    Reader(const char* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    bool atEnd() const { return at_ == n_; }
    // The first reason is kept, since later failures are often only its consequence. Callers can
    // therefore read on and test ok() at the end of a group of fields.
    void fail(const std::string& why) {
        if (why_.empty()) why_ = why;
    }
    uint8_t u8() {
        if (!ok()) return 0;
        if (at_ >= n_) {
            fail("it ends in the middle of a field (damaged)");
            return 0;
        }
        return static_cast<uint8_t>(p_[at_++]);
    }
    uint32_t u32() {
        uint32_t v = 0;
        // The byte is widened before the shift; shifted as a plain int, a high byte could run into
        // the sign bit.
        for (int i = 0; i < 4; ++i) v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(u8()) << (8 * i);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() { return bitsAs<float>(u32()); }
    double f64() { return bitsAs<double>(u64()); }
    Vec2 vec2() {
        float x = f32();
        return {x, f32()};
    }
    std::string str(uint32_t bound, const char* what) {
        uint32_t n = u32();
        if (!ok()) return {};
        if (n > bound) {
            fail(std::string("its ") + what + " is longer than " + std::to_string(bound) +
                 " bytes");
            return {};
        }
        // Compares with what remains instead of adding n to the position, so the sum cannot
        // overflow. The position never passes the end, so the subtraction cannot wrap.
        if (n > n_ - at_) {
            fail("it ends in the middle of a field (damaged)");
            return {};
        }
        std::string s(p_ + at_, n);
        at_ += n;
        return s;
    }

private:
    const char* p_;
    size_t n_;
    size_t at_ = 0;
    std::string why_;
};

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void writeScreen(Writer& w, const ReplayScreen& s) {
    w.vec2(s.size);
    w.f32(s.dpi);
    w.f32(s.safe.left), w.f32(s.safe.right), w.f32(s.safe.bottom), w.f32(s.safe.top);
}
ReplayScreen readScreen(Reader& r) {
    ReplayScreen s;
    s.size = r.vec2();
    s.dpi = r.f32();
    s.safe.left = r.f32(), s.safe.right = r.f32(), s.safe.bottom = r.f32(), s.safe.top = r.f32();
    // The finite test is needed beside the ranges because NaN compares false with everything and
    // would pass them all. Sides from 1 to 65536 are accepted.
    if (!finite(s.size) || s.size.x < 1 || s.size.y < 1 || s.size.x > 65536 || s.size.y > 65536)
        r.fail("a frame's picture size is not one a screen has");
    return s;
}

}  // namespace

const char* outcomeName(ReplayOutcome o) {
    switch (o) {
        case ReplayOutcome::Won:
            return "won";
        case ReplayOutcome::Died:
            return "died";
        case ReplayOutcome::Left:
            return "left";
        // Leaves the switch for the shared return, which also serves a value outside the
        // enumeration.
        case ReplayOutcome::Unfinished:
            break;
    }
    return "unfinished";
}

// Builds the payload first, because the head needs its length and the tail its checksum. The
// fields carry no names or tags, so decodeReplay must read them in exactly this order; a change to
// one side needs the same change to the other.
std::string encodeReplay(const Replay& r) {
    Writer w;
    w.u64(r.seed);
    w.str(r.scene);
    w.i32(r.level), w.i32(r.gun), w.i32(r.scope), w.i32(r.suppressor);
    w.u32(static_cast<uint32_t>(r.saved.size()));
    for (const ReplaySaved& s : r.saved) {
        w.str(s.key);
        w.u8(s.isFloat ? 1 : 0);
        // Integers and floats share one 8-byte form. A double holds each 32-bit integer and each
        // float exactly, so the value comes back unchanged.
        w.f64(s.value);
    }
    w.str(r.chance);
    w.f64(r.clock);
    w.u64(r.frameCount);
    w.f64(r.physicsRemainder);
    w.u8(static_cast<uint8_t>(r.result.outcome));
    w.i32(r.result.kills), w.i32(r.result.target);
    w.f64(r.result.gameSeconds);
    w.u64(r.result.frames);
    w.u64(r.result.stateHash);

    w.u64(r.frames.size());
    ReplayFrame last;  // the frame before the first: a 1/60 s frame at scale 1 on the default
    last.screen.size = {-1, -1};  // always written for the first frame
    for (const ReplayFrame& f : r.frames) {
        // A frame that changes nothing and has no input takes this single byte. After two frames
        // of 1/60 s, one of 1/30 s is marked kNewLength and carries 8 bytes more.
        uint8_t flags = 0;
        if (f.seconds != last.seconds) flags |= kNewLength;
        if (f.timeScale != last.timeScale) flags |= kNewScale;
        if (!(f.screen == last.screen)) flags |= kNewScreen;
        // Look motion belongs to one frame and is not carried over, so it is compared with zero
        // and not with the previous frame.
        if (f.input.look.x != 0 || f.input.look.y != 0) flags |= kLook;
        if (!f.input.pointers.empty()) flags |= kPointers;
        if (!f.input.buttons.empty()) flags |= kButtons;
        w.u8(flags);
        if (flags & kNewLength) w.f64(f.seconds);
        if (flags & kNewScale) w.f32(f.timeScale);
        if (flags & kNewScreen) writeScreen(w, f.screen);
        if (flags & kLook) w.vec2(f.input.look);
        if (flags & kPointers) {
            w.u32(static_cast<uint32_t>(f.input.pointers.size()));
            for (const Input::Fed::Pointer& p : f.input.pointers) {
                w.i32(p.event.pointerId);
                // The action takes the low two bits and hover the third. An action numbered 1 with
                // hover is stored as 5; the decoder gets 1 from 5 & 3 and hover from 5 & 4.
                w.u8(uint8_t(uint8_t(p.event.action) | (p.hover ? 4 : 0)));
                w.vec2(p.event.position);
            }
        }
        if (flags & kButtons) {
            w.u32(static_cast<uint32_t>(f.input.buttons.size()));
            for (const auto& [name, down] : f.input.buttons) {
                w.str(name);
                w.u8(down ? 1 : 0);
            }
        }
        last = f;
    }

    // The explicit size keeps the zeros at the end of the magic. The finished file is 28 + payload
    // + 8 bytes, so a payload of 100 bytes gives 136.
    std::string out(kMagic, sizeof kMagic);
    Writer head;
    head.u32(Replay::kVersion);
    head.u64(w.bytes().size());
    out += head.bytes();
    out += w.bytes();
    Writer tail;
    tail.u64(fnv1a(w.bytes().data(), w.bytes().size()));
    out += tail.bytes();
    return out;
}

// Checks from the outside in: magic, version, stated length, real length, checksum, and only then
// the fields. Nothing is returned unless the whole payload reads well; otherwise `why` holds a
// phrase that completes a sentence about the file.
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& why) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a Horde replay";
        return std::nullopt;
    }
    if (bytes.size() < kHead) {
        why = "it is cut short (truncated)";
        return std::nullopt;
    }
    Reader head(bytes.data() + sizeof kMagic, kHead - sizeof kMagic);
    const uint32_t version = head.u32();
    const uint64_t length = head.u64();
    // Tested before the length and checksum, so that a newer file is named as such and not
    // reported as damaged if its layout differs.
    if (version > Replay::kVersion) {
        why = "it was made by a newer version of Horde (replay version " + std::to_string(version) +
              "; this one reads up to " + std::to_string(Replay::kVersion) + ")";
        return std::nullopt;
    }
    if (version == 0) {
        why = "its version is 0 (damaged)";
        return std::nullopt;
    }
    // Bounding the stated length here also keeps the sums below from overflowing; a huge length
    // could otherwise wrap round to a small one and match.
    if (length > ReplayLimits::kFileBytes) {
        why =
            "it says it holds more than " + std::to_string(ReplayLimits::kFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    if (bytes.size() < kHead + length + 8) {
        why = "it is cut short (truncated)";
        return std::nullopt;
    }
    if (bytes.size() > kHead + length + 8) {
        why = "it has bytes after its end (damaged)";
        return std::nullopt;
    }
    const char* payload = bytes.data() + kHead;
    // The checksum is the 8 bytes directly after the payload. The size tests above have already
    // shown that they are there.
    Reader sum(payload + length, 8);
    if (sum.u64() != fnv1a(payload, size_t(length))) {
        why = "its checksum does not match its contents (damaged)";
        return std::nullopt;
    }

    Reader r(payload, size_t(length));
    Replay out;
    out.seed = r.u64();
    out.scene = r.str(ReplayLimits::kNameBytes, "scene name");
    out.level = r.i32(), out.gun = r.i32(), out.scope = r.i32(), out.suppressor = r.i32();
    if (r.ok() && (out.level < 0 || out.level > 70 || out.gun < 0 || out.gun > 12 ||
                   out.scope < 1 || out.scope > 3 || out.suppressor < 0 || out.suppressor > 1))
        r.fail("its level or loadout is not one the game has");
    const uint32_t keys = r.u32();
    if (keys > ReplayLimits::kSavedKeys) r.fail("it holds more saved keys than a save has");
    // Testing ok() in the loop condition ends it at the first failure, so a refused or damaged
    // count does not spin through keys that are not there.
    for (uint32_t i = 0; r.ok() && i < keys; ++i) {
        ReplaySaved s;
        s.key = r.str(ReplayLimits::kNameBytes, "saved key");
        const uint8_t type = r.u8();
        s.value = r.f64();
        if (type > 1) r.fail("a saved key has an unknown type");
        s.isFloat = type == 1;
        out.saved.push_back(std::move(s));
    }
    out.chance = r.str(ReplayLimits::kChanceBytes, "generator state");
    out.clock = r.f64();
    out.frameCount = r.u64();
    out.physicsRemainder = r.f64();
    if (r.ok() &&
        (!std::isfinite(out.clock) || out.clock < 0 || !std::isfinite(out.physicsRemainder) ||
         out.physicsRemainder < 0 || out.physicsRemainder > 1))
        r.fail("its clock is not a time the game keeps");
    const uint8_t outcome = r.u8();
    // Relies on Left being the highest outcome. One added after it would be refused here until
    // this bound is moved.
    if (outcome > uint8_t(ReplayOutcome::Left)) r.fail("its result is not one the game has");
    out.result.outcome = static_cast<ReplayOutcome>(outcome);
    out.result.kills = r.i32(), out.result.target = r.i32();
    out.result.gameSeconds = r.f64();
    out.result.frames = r.u64();
    out.result.stateHash = r.u64();

    const uint64_t frames = r.u64();
    if (frames > ReplayLimits::kFrames)
        r.fail("it holds more than " + std::to_string(ReplayLimits::kFrames) + " frames");
    // Each frame takes at least its flag byte: a count beyond the payload is damage, not a
    // reason to reserve memory for it.
    if (r.ok() && frames > length) r.fail("it says it holds more frames than it has (damaged)");
    // At most 65536 frames are reserved ahead, whatever the file claims; a longer replay grows the
    // vector as its frames are really read.
    if (r.ok()) out.frames.reserve(size_t(std::min<uint64_t>(frames, 1 << 16)));
    ReplayFrame last;
    bool first = true;
    for (uint64_t i = 0; r.ok() && i < frames; ++i) {
        ReplayFrame f;
        // Starts from the previous frame's values, and the marks then replace what changed. The
        // input is not copied, so a frame without input marks has none. Before the first frame,
        // `last` has the defaults the encoder also started from.
        f.seconds = last.seconds, f.timeScale = last.timeScale, f.screen = last.screen;
        const uint8_t flags = r.u8();
        if (flags & ~kKnownFlags) r.fail("a frame has an unknown mark (damaged)");
        if (first && !(flags & kNewScreen)) r.fail("its first frame has no picture size");
        if (flags & kNewLength) f.seconds = r.f64();
        if (flags & kNewScale) f.timeScale = r.f32();
        if (flags & kNewScreen) f.screen = readScreen(r);
        if (flags & kLook) f.input.look = r.vec2();
        if (flags & kPointers) {
            const uint32_t n = r.u32();
            if (n > ReplayLimits::kEventsAFrame) r.fail("a frame holds too many pointer events");
            for (uint32_t k = 0; r.ok() && k < n; ++k) {
                Input::Fed::Pointer p;
                p.event.pointerId = r.i32();
                const uint8_t a = r.u8();
                p.event.position = r.vec2();
                // Rejects bits above the third as well as an action number beyond Up, before the
                // number is cast to the enumeration.
                if ((a & 3) > uint8_t(PointerAction::Up) || a > 7 || !finite(p.event.position))
                    r.fail("a pointer event is not one the game takes");
                p.event.action = static_cast<PointerAction>(a & 3);
                p.hover = (a & 4) != 0;
                f.input.pointers.push_back(p);
            }
        }
        if (flags & kButtons) {
            const uint32_t n = r.u32();
            if (n > ReplayLimits::kEventsAFrame) r.fail("a frame holds too many button events");
            for (uint32_t k = 0; r.ok() && k < n; ++k) {
                // Read in its own statement because the order in which call arguments are
                // evaluated is not fixed, and the name has to be read before the byte after it.
                std::string name = r.str(ReplayLimits::kNameBytes, "button name");
                f.input.buttons.emplace_back(std::move(name), r.u8() != 0);
            }
        }
        if (r.ok() && (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > 10 ||
                       !std::isfinite(f.timeScale) || f.timeScale < 0 || f.timeScale > 100 ||
                       !finite(f.input.look)))
            r.fail("a frame's length, time scale or look motion is not one the game takes");
        out.frames.push_back(std::move(f));
        // Copied from the vector because `f` has just been moved from. A copy also stays valid
        // when the vector grows, which a reference would not.
        last = out.frames.back();
        first = false;
    }
    if (r.ok() && !r.atEnd()) r.fail("it has bytes after its last frame (damaged)");
    if (!r.ok()) {
        why = r.why();
        return std::nullopt;
    }
    return out;
}

std::optional<Replay> readReplay(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    // On some platforms a folder opens as a stream and fails only when read, so it is told apart
    // first.
    if (std::filesystem::is_directory(file, ec)) {
        why = "it is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = std::filesystem::exists(file, ec) ? "it cannot be read" : "no such file";
        return std::nullopt;
    }
    // One byte past the largest file a replay may be, to tell a file that is too large.
    const size_t cap = size_t(kHead + ReplayLimits::kFileBytes + 8);
    std::string bytes;
    char buf[1 << 16];
    // The last read usually comes up short and sets the failure state, yet gcount() still gives
    // the bytes it got, so they are appended before the loop ends. An oversized file is read only
    // until it passes the cap.
    while (in && bytes.size() <= cap) {
        in.read(buf, sizeof buf);
        bytes.append(buf, size_t(in.gcount()));
    }
    if (bytes.size() > cap) {
        why = "it is larger than a replay may be (" +
              std::to_string(ReplayLimits::kFileBytes >> 20) + " MiB)";
        return std::nullopt;
    }
    return decodeReplay(bytes, why);
}

std::filesystem::path replayFolder(const std::filesystem::path& dataDir) {
    return dataDir / "replays";
}

std::vector<std::filesystem::path> replayFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With an error code instead of exceptions, a folder that does not exist simply gives an empty
    // list.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& p = it->path();
        const std::string name = p.filename().string();
        // A file still being written ends in .part, so it fails the suffix test and is neither
        // listed nor counted.
        if (name.starts_with("replay-") && name.ends_with(kSuffix) && it->is_regular_file(ec))
            out.push_back(p);
    }
    // Directory order is unspecified; sorting by name puts the oldest replay first, which the
    // pruning in saveReplay depends on.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::filesystem::path> saveReplay(const Replay& r,
                                                const std::filesystem::path& folder,
                                                std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        why = "cannot make the folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // replay-YYYYmmdd-HHMMSS-mmm-NN-levelL: the name orders the files by the time they were
    // made (NN tells apart those of one millisecond).
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000);
    std::tm tm{};
    // UTC keeps the names in order across a change of time zone or daylight saving.
    gmtime_r(&t, &tm);
    char stamp[48];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "replay-%s-%03d-", stamp, ms);
    int n = 0;
    for (const auto& f : replayFiles(folder))
        if (f.filename().string().starts_with(prefix)) ++n;
    // Two digits are what the name order allows: a number of 100 would sort before 11.
    if (n > 99) {
        why = "too many replays were made in the same millisecond";
        return std::nullopt;
    }
    char name[96];
    std::snprintf(name, sizeof name, "%s%02d-level%d%s", prefix, n, r.level, kSuffix);
    const std::filesystem::path file = folder / name;
    // The bytes go to a side file that is renamed once complete, so an interrupted write never
    // leaves a partial file under a replay's name.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::string bytes = encodeReplay(r);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closed before the test because buffered bytes may be written only now, and a full disk
        // would show up no earlier.
        out.close();
        if (!out) {
            std::filesystem::remove(part, ec);
            why = "cannot write " + part.string();
            return std::nullopt;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        why = "cannot write " + file.string() + ": " + ec.message();
        return std::nullopt;
    }
    auto files = replayFiles(folder);
    // Adding to i avoids subtracting from an unsigned size, which would wrap when there are fewer
    // files than the limit. With 12 files and a limit of 10, the files at 0 and 1 go. A failed
    // removal is ignored, since the new replay is already saved.
    for (size_t i = 0; i + kReplaysKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
    return file;
}

}  // namespace horde::app
