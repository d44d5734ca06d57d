// libFuzzer target for the picture decoder: any bytes must give a picture or an error value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/picture/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    horde::DecodedPicture d = horde::decodePicture(std::span<const uint8_t>(data, size));
    if (d) {
        const horde::Picture& p = *d.picture;
        if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096 ||
            p.rgba.size() != size_t(p.width) * size_t(p.height) * 4)
            std::abort();
    } else if (d.picture || d.message.empty()) {
        std::abort();
    }
    return 0;
}
