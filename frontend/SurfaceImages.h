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

// A square single-channel picture of cloud density (0 clear, 255 dense), seamless at its edges.
std::vector<uint8_t> cloudImage(int size);

}  // namespace horde::frontend
