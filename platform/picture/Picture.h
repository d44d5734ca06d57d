// An RGBA picture in memory, and the decoder for PNG and JPEG bytes (safe on hostile input).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace horde {

// The pixels of a picture drawn by code that only a window shows, painted the first time they
// are asked for (from any thread, once), so that a headless run never pays for them.
class DeferredPixels {
public:
    explicit DeferredPixels(std::function<std::vector<uint8_t>()> paint)
        : paint_(std::move(paint)) {}
    const std::vector<uint8_t>& get() const;
    bool painted() const { return painted_.load(std::memory_order_acquire); }

private:
    std::function<std::vector<uint8_t>()> paint_;
    mutable std::once_flag once_;
    mutable std::vector<uint8_t> rgba_;
    mutable std::atomic<bool> painted_{false};
};

// 8-bit RGBA, straight (not premultiplied) alpha, rows from the top of the picture down,
// no padding: pixel (x, y) starts at pixels()[(y * width + x) * 4].
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // empty in a deferred picture: read pixels()
    std::shared_ptr<const DeferredPixels> deferred;

    // A width x height picture of one colour (components 0..255).
    static Picture solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // A width x height picture whose pixels `paint` makes when they are first read.
    static Picture deferredPaint(int width, int height,
                                 std::function<std::vector<uint8_t>()> paint);

    const std::vector<uint8_t>& pixels() const { return deferred ? deferred->get() : rgba; }
    const uint8_t* pixel(int x, int y) const { return &pixels()[(size_t(y) * width + x) * 4]; }
};

// Pictures are shared, never changed after decoding: widgets hold them by this handle.
using PictureRef = std::shared_ptr<const Picture>;

struct PictureLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    // Width times height at most: 4 megapixels (2048 x 2048) decode to 16 MiB of RGBA. The side
    // limits alone would let a tiny, well-compressed file ask for 64 MiB.
    size_t maxPixels = size_t(4) << 20;
    size_t maxInputBytes = 16u << 20;  // 16 MiB of encoded data
};

enum class PictureError {
    None,
    NotAPicture,  // neither a PNG nor a JPEG signature
    Truncated,    // the data ends before the picture does
    Malformed,    // the libraries refused the data
    TooLarge,     // over the limits (input bytes, a side, or the pixel count)
    Unsupported,  // a well-formed picture in a form the game does not show (e.g. CMYK JPEG)
};

struct DecodedPicture {
    PictureRef picture;  // set exactly when error == None
    PictureError error = PictureError::None;
    std::string message;  // for the log: what the decoder refused, in plain words
    explicit operator bool() const { return error == PictureError::None; }
};

// Decodes PNG (any bit depth, palette, grey, alpha, interlaced) or baseline/progressive JPEG
// (grey or colour) into RGBA. Never throws for bad data and never reads outside `bytes`; the
// memory it takes is bounded by the limits (about 4 bytes per pixel plus the libraries' own
// working buffers). Cost: linear in the pixel count.
DecodedPicture decodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits = {});

const char* pictureErrorName(PictureError e);

}  // namespace horde
