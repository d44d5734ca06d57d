// The surface patterns and the cloud layer, made by code: the same pixels on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/SceneLook.h"

namespace horde::frontend {

// A square RGBA8 picture of `size` pixels a side (a power of two, 16 to 1024) that repeats
// seamlessly at its edges. R and G: the relief's normal in the picture's plane (x right, y up,
// 128 is flat; the z part is the rest of a unit vector); B: the detail brightness, 128 the
// material's own colour (a mean of about 128, so the pattern keeps the tint on average);
// A: 255. SurfacePattern::Plain is flat and even.
std::vector<uint8_t> surfaceImage(SurfacePattern surface, int size);

// The pattern's name, as the asset files name its material ("plain", "sand", ... "metal").
const char* surfacePatternName(SurfacePattern surface);

// A pattern as the two pictures of a file's material, `size` pixels a side, rows from the
// picture's top down (the reverse of surfaceImage's, whose rows run up the surface): the detail
// brightness as grey (B above), and the normal map as RGB (R and G above; B the normal's z part,
// 128 to 255), as glTF's normal textures are (+x right, +y up, +z out of the surface).
struct SurfaceFilePictures {
    std::vector<uint8_t> grey;  // 1 byte a pixel
    std::vector<uint8_t> rgb;   // 3 bytes a pixel
};
SurfaceFilePictures surfaceFilePictures(const std::vector<uint8_t>& image, int size);

// Back from the two pictures as decoded (RGBA, rows top down, `size` a side; the brightness is
// the base colour's red): the same bytes as the image they were made from.
std::vector<uint8_t> surfaceFromPictures(const std::vector<uint8_t>& baseRgba,
                                         const std::vector<uint8_t>& normalRgba, int size);

// A square single-channel picture of cloud density (0 clear, 255 dense), seamless at its edges.
std::vector<uint8_t> cloudImage(int size);

}  // namespace horde::frontend
