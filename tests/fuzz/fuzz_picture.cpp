// libFuzzer target for the picture decoder: any bytes must give a picture or an error value.
//
// The system's libpng and libjpeg are not coverage-instrumented, so the fuzzer cannot learn
// their checksums; each PNG input is therefore also decoded with its chunk CRCs repaired, so
// that mutated chunk contents reach inflate, the row filters and de-interlacing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/picture/Picture.h"

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Rewrites the CRC of every whole chunk after the signature; returns false if not a PNG.
bool repairPngCrcs(std::vector<uint8_t>& b) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), sig, 8) != 0) return false;
    size_t pos = 8;
    while (pos + 12 <= b.size()) {
        uint32_t len = uint32_t(b[pos]) << 24 | uint32_t(b[pos + 1]) << 16 |
                       uint32_t(b[pos + 2]) << 8 | b[pos + 3];
        if (len > b.size() - pos - 12) break;
        uint32_t c = crc32(&b[pos + 4], len + 4);
        uint8_t* out = &b[pos + 8 + len];
        out[0] = uint8_t(c >> 24);
        out[1] = uint8_t(c >> 16);
        out[2] = uint8_t(c >> 8);
        out[3] = uint8_t(c);
        pos += 12 + len;
    }
    return true;
}

void check(std::span<const uint8_t> bytes) {
    horde::DecodedPicture d = horde::decodePicture(bytes);
    if (d) {
        const horde::Picture& p = *d.picture;
        const horde::PictureLimits limits;
        if (p.width <= 0 || p.height <= 0 || p.width > limits.maxWidth ||
            p.height > limits.maxHeight || size_t(p.width) * size_t(p.height) > limits.maxPixels ||
            p.rgba.size() != size_t(p.width) * size_t(p.height) * 4)
            std::abort();
    } else if (d.picture || d.message.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check({data, size});
    std::vector<uint8_t> repaired(data, data + size);
    if (repairPngCrcs(repaired)) check(repaired);
    return 0;
}
