// SurfacePattern patterns from periodic value noise and cells: every lattice wraps at the picture's
// edge, so a pattern repeats without a seam. Integer hashes seed every lattice, so a run makes
// the same bytes as the one before.
#include "frontend/SurfaceImages.h"

#include <algorithm>
#include <cmath>

namespace horde::frontend {

namespace {

// Turns a surface kind into an RGBA picture of relief and brightness, and clouds into a
// single-channel one, from hashed lattice noise. A pixel's centre in the unit square goes to
// sample, which mixes fbm, noise2 and cells into a height and a brightness; surfaceImage then
// makes a second pass, because a normal needs neighbouring heights and the brightness needs the
// mean of the whole picture. Lattice indices are reduced modulo their period before they are
// hashed, which is what joins opposite edges. Two converters flip the rows between this form and
// top-down pictures. No mutable state is kept between calls.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
// Keeps the low 24 bits, which a float holds exactly, so the result stays below 1: the largest is
// 16777215 / 16777216.
float unit(uint32_t h) { return float(h & 0xffffff) / float(0x1000000); }

// Eases 0..1 with no slope at either end, so that the noise shows no creases along the lattice
// lines: 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay put.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in [0, 1] on a lattice of `px` by `py` cells across the unit square, wrapping.
float noise2(float x, float y, int px, int py, uint32_t seed) {
    const float u = x * float(px), v = y * float(py);
    const float fu = std::floor(u), fv = std::floor(v);
    const int i = int(fu), j = int(fv);
    const float tu = smooth(u - fu), tv = smooth(v - fv);
    auto at = [&](int a, int b) {
        // The sign of % follows the dividend, so the period is added and % taken again: with px =
        // 4, a = 4 gives 0 and a = -1 gives 3. The corner beyond the last cell is thus the first
        // one.
        const uint32_t pa = uint32_t(((a % px) + px) % px);
        const uint32_t pb = uint32_t(((b % py) + py) % py);
        return unit(hash(pa, pb, seed));
    };
    const float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
    return (a + (b - a) * tu) + ((c + (d - c) * tu) - (a + (b - a) * tu)) * tv;
}
float noise(float x, float y, int period, uint32_t seed) {
    return noise2(x, y, period, period, seed);
}

// Octaves of noise, each twice the lattice of the one before; in [0, 1].
float fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling a whole period keeps the octave wrapping at the edge, and a seed of its own
        // keeps its lattice from echoing the coarser ones.
        sum += amp * noise(x, y, period << o, seed + uint32_t(o) * 101u);
        total += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights brings the result back to [0, 1]: two octaves weigh 0.5 +
    // 0.25 = 0.75. At least one octave is needed, or this would be 0 / 0.
    return sum / total;
}

// Distance to the nearest of one random point a cell (in cells) and that point's hash.
struct Cell {
    // The difference between the two falls to 0 on the border between two cells, which is where
    // sample draws its cracks.
    float distance, second;
    uint32_t id;
};
// Ranks the points of the 3 by 3 block of cells around (x, y). The starting 9s are out of reach,
// as a point in the block is less than 3 cells away, so the first one tested replaces them.
Cell cells(float x, float y, int period, uint32_t seed) {
    const float u = x * float(period), v = y * float(period);
    const int i = int(std::floor(u)), j = int(std::floor(v));
    Cell best{9, 9, 0};
    for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
            const int a = i + di, b = j + dj;
            const uint32_t pa = uint32_t(((a % period) + period) % period);
            const uint32_t pb = uint32_t(((b % period) + period) % period);
            const uint32_t h = hash(pa, pb, seed);
            // The point stands at the unwrapped cell but is hashed from the wrapped one, so across
            // an edge the far side's cell appears as the neighbour. Mixing h once more gives y a
            // value of its own.
            const float px = float(a) + unit(h), py = float(b) + unit(h * 7919u + 13u);
            const float d = std::hypot(px - u, py - v);
            if (d < best.distance) {
                // The old nearest has to move to second before it is overwritten.
                best.second = best.distance;
                best.distance = d;
                best.id = h;
            } else if (d < best.second) {
                best.second = d;
            }
        }
    return best;
}

// A surface at (x, y) in the unit square: its height (0..1, for the relief) and brightness
// (about 1 on average).
struct Sample {
    // The height is not clamped, and chips or cracks can take it below 0; surfaceImage uses
    // differences of heights, so a constant offset has no effect.
    float height, bright;
};

// A pattern added here has to use whole periods across the square, or its opposite edges will not
// meet.
Sample sample(SurfacePattern s, float x, float y) {
    switch (s) {
        case SurfacePattern::Plain:
            return {0, 1};
        case SurfacePattern::Sand: {
            // Wind ripples bent by a slow noise, over a fine grain.
            const float warp = fbm(x, y, 4, 2, 11);
            // Twelve whole waves fit up the tile, so the sine meets itself at the top edge; the
            // warp wraps too and shifts the waves by up to three periods.
            const float ripple = 0.5f + 0.5f * std::sin((y * 12 + warp * 3) * 6.2831853f);
            const float grain = noise(x, y, 128, 12);
            return {0.55f * ripple + 0.2f * grain, 0.9f + 0.12f * ripple + 0.18f * (grain - 0.5f) +
                                                       0.2f * (fbm(x, y, 2, 3, 13) - 0.5f)};
        }
        case SurfacePattern::Plaster: {
            const float blot = fbm(x, y, 4, 4, 21);
            const float grain = noise(x, y, 64, 22);
            // Noise above 0.68 becomes a chip that lowers and darkens the plaster: 0.78 gives 0.3,
            // and 0.68 or less gives 0.
            const float chip = std::max(0.0f, fbm(x, y, 8, 3, 23) - 0.68f) * 3;
            return {0.3f * grain + 0.2f * blot - chip,
                    0.82f + 0.35f * blot + 0.08f * (grain - 0.5f) - 0.35f * chip};
        }
        case SurfacePattern::Brick: {
            // Eight courses a tile, each brick half a tile long, every other course offset.
            const float rows = 8, perRow = 4;
            // The number of rows must stay even: the half-brick shift alternates by row, and row 0
            // follows row 7 across the edge.
            const float v = y * rows;
            const int row = int(std::floor(v));
            const float u = x * perRow + (row % 2 ? 0.5f : 0);
            const int col = int(std::floor(u));
            const float fu = u - float(col), fv = v - float(row);
            // A brick covers 1/4 by 1/8 of the tile, so the distance to its ends is scaled up by
            // about two to compare with the distance to its top and bottom.
            const float edge = std::min(std::min(fu, 1 - fu) * 2.2f, std::min(fv, 1 - fv));
            // Full mortar up to an edge of 0.05, none from 0.09, and a ramp between: 0.07 gives
            // 0.5.
            const float mortar = std::clamp((0.09f - edge) / 0.04f, 0.0f, 1.0f);
            // A shifted course reaches column 4, which wraps to 0, so a brick cut by the right
            // edge keeps its shade on the left.
            const uint32_t id =
                hash(uint32_t((col % int(perRow) + int(perRow)) % int(perRow)), uint32_t(row), 31);
            const float grain = fbm(x, y, 32, 2, 32);
            const float brick = 0.78f + 0.35f * unit(id) + 0.2f * (grain - 0.5f);
            return {(1 - mortar) * (0.8f + 0.2f * grain), brick * (1 - mortar) + 1.25f * mortar};
        }
        case SurfacePattern::Rock: {
            const float n = fbm(x, y, 4, 5, 41);
            const Cell c = cells(x, y, 6, 42);
            // Goes from 0 on a cell border to 1 where the two distances differ by 0.08, so the
            // height sinks to 0 along the border.
            const float crack = std::clamp((c.second - c.distance) / 0.08f, 0.0f, 1.0f);
            return {n * crack, 0.7f + 0.6f * n * (0.5f + 0.5f * crack) - 0.25f * (1 - crack)};
        }
        case SurfacePattern::Bark: {
            // Grooves running up the trunk: fine across, long along.
            const float warp = fbm(x, y, 2, 2, 51) * 0.3f;
            const float groove = noise2(x + warp, y, 24, 3, 52);
            const float fine = noise(x, y, 64, 53);
            const float h = std::pow(groove, 1.5f) * 0.8f + 0.2f * fine;
            return {h, 0.55f + 0.8f * h};
        }
        case SurfacePattern::Leaves: {
            // Overlapping leaves: cells, each a shade of its own, darker where they meet.
            const Cell c = cells(x, y, 10, 61);
            const Cell d = cells(x + 0.37f, y + 0.61f, 14, 62);
            const float leafA = std::clamp(1 - c.distance * 1.3f, 0.0f, 1.0f);
            const float leafB = std::clamp(1 - d.distance * 1.3f, 0.0f, 1.0f);
            const bool top = leafB > leafA;
            const float leaf = top ? leafB : leafA;
            const float shade = unit(top ? d.id : c.id);
            return {leaf, 0.5f + 0.55f * leaf + 0.4f * shade};
        }
        case SurfacePattern::Asphalt: {
            const float speck = noise(x, y, 128, 71);
            // Cubing leaves sparse bright stones: 0.9 stays at 0.729 while 0.5 drops to 0.125.
            const float stones = std::pow(noise(x, y, 64, 72), 3.0f);
            const float patch = fbm(x, y, 2, 3, 73);
            const Cell c = cells(x, y, 3, 74);
            const float crack = std::clamp((c.second - c.distance) / 0.025f, 0.0f, 1.0f);
            return {0.5f * speck + 0.5f * stones - 0.6f * (1 - crack),
                    0.85f + 0.35f * stones + 0.15f * speck + 0.3f * (patch - 0.5f) -
                        0.35f * (1 - crack)};
        }
        case SurfacePattern::Concrete: {
            // Cast panels (two a tile) with a seam, each panel its own shade, and pores.
            const float seam = std::min(std::fabs(x * 2 - std::round(x * 2)),
                                        std::fabs(y * 2 - std::round(y * 2)));
            const float joint = std::clamp((0.012f - seam) / 0.006f, 0.0f, 1.0f);
            const uint32_t panel = hash(uint32_t(x * 2), uint32_t(y * 2), 81);
            const float blot = fbm(x, y, 4, 4, 82);
            const float pore = std::max(0.0f, noise(x, y, 96, 83) - 0.8f) * 4;
            return {
                0.6f - 0.6f * joint - 0.3f * pore + 0.1f * blot,
                0.85f + 0.15f * unit(panel) + 0.25f * (blot - 0.5f) - 0.3f * joint - 0.2f * pore};
        }
        case SurfacePattern::Metal: {
            // Brushed sheets (two a tile) joined by seams with rivets, and a little rust.
            const float brush = noise2(x, y, 6, 96, 91);
            const float fy = y * 2 - std::floor(y * 2);
            const float joint = std::clamp((0.03f - std::min(fy, 1 - fy)) / 0.015f, 0.0f, 1.0f);
            const float rx = x * 16 - std::floor(x * 16) - 0.5f;
            // Rivet centres lie 0.07 of a sheet from its lower and upper edges, so a seam has a
            // row on both sides.
            const float ry = (std::min(fy, 1 - fy) - 0.07f) * 16;
            const float rivet = std::clamp(1 - std::hypot(rx, ry) * 3.5f, 0.0f, 1.0f);
            const float rust = std::max(0.0f, fbm(x, y, 4, 4, 92) - 0.6f) * 2.5f;
            return {0.5f + 0.1f * brush - 0.5f * joint + 0.5f * rivet,
                    0.95f + 0.12f * (brush - 0.5f) - 0.3f * joint - 0.35f * rust + 0.1f * rivet};
        }
    }
    return {0, 1};
}

// How strongly each surface's height bends its normal.
float reliefOf(SurfacePattern s) {
    switch (s) {
        case SurfacePattern::Plain:
            return 0;
        case SurfacePattern::Sand:
            return 1.2f;
        case SurfacePattern::Plaster:
            return 1.5f;
        case SurfacePattern::Brick:
            return 3;
        case SurfacePattern::Rock:
            return 4;
        case SurfacePattern::Bark:
            return 4;
        case SurfacePattern::Leaves:
            return 3;
        case SurfacePattern::Asphalt:
            return 1.5f;
        case SurfacePattern::Concrete:
            return 3;
        case SurfacePattern::Metal:
            return 4;
    }
    return 0;
}

// std::lround returns long, so the limits are long as std::clamp takes one type. 0.5 gives 127.5,
// which rounds to 128, the flat and neutral value.
uint8_t byte(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0l, 255l)); }

// Rounds up to a power of two from 16 to 1024: 300 gives 512, 0 gives 16 and 5000 gives 1024. The
// picture's side can therefore differ from the one asked for.
int clampSize(int size) {
    int s = 16;
    while (s < size && s < 1024) s *= 2;
    return s;
}

}  // namespace

std::vector<uint8_t> surfaceImage(SurfacePattern surface, int size) {
    size = clampSize(size);
    const size_t n = size_t(size);
    std::vector<float> height(n * n), bright(n * n);
    double sum = 0;
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            const Sample s =
                sample(surface, (float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            height[y * n + x] = s.height;
            bright[y * n + x] = s.bright;
            sum += s.bright;
        }
    // The brightness is scaled to a mean of 1 (128): the tint stays the material's colour.
    const float mean = sum > 0 ? float(sum / double(n * n)) : 1.0f;
    // At twice the size neighbouring heights differ by about half as much, so the factor grows
    // with the size and the slopes keep their look: Brick has 3 at 256 and 6 at 512.
    const float relief = reliefOf(surface) * float(size) / 256.0f;
    std::vector<uint8_t> out(n * n * 4);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            // Both indices wrap, so border pixels take their slope from the opposite edge. Adding
            // n - 1 steps back by one without going below zero: with n = 256, x = 0 reads 255.
            auto h = [&](size_t xx, size_t yy) { return height[(yy % n) * n + (xx % n)]; };
            // Picture rows run up the surface (y up), so a rise to +y tilts the normal to -y.
            const float dx = (h(x + 1, y) - h(x + n - 1, y)) * 0.5f * relief;
            const float dy = (h(x, y + 1) - h(x, y + n - 1)) * 0.5f * relief;
            const float len = std::sqrt(dx * dx + dy * dy + 1);
            uint8_t* p = &out[(y * n + x) * 4];
            p[0] = byte(0.5f - 0.5f * dx / len);
            p[1] = byte(0.5f - 0.5f * dy / len);
            p[2] = byte(0.5f * std::clamp(bright[y * n + x] / mean, 0.0f, 2.0f));
            p[3] = 255;
        }
    return out;
}

const char* surfacePatternName(SurfacePattern surface) {
    // The order must follow SurfacePattern's values, since the value is the index. surfaceLayers
    // looks materials up by these names.
    static const char* const kNames[kSurfaceCount] = {"plain",    "sand", "plaster", "brick",
                                                      "rock",     "bark", "leaves",  "asphalt",
                                                      "concrete", "metal"};
    const int i = int(surface);
    return i >= 0 && i < kSurfaceCount ? kNames[i] : "plain";
}

SurfaceFilePictures surfaceFilePictures(const std::vector<uint8_t>& image, int size) {
    const size_t n = size_t(size);
    SurfaceFilePictures out;
    // A size that does not match the bytes yields two empty pictures; size is tested first, so a
    // negative one is not used as a length.
    if (size <= 0 || image.size() != n * n * 4) return out;
    out.grey.resize(n * n);
    out.rgb.resize(n * n * 3);
    for (size_t row = 0; row < n; ++row)
        for (size_t x = 0; x < n; ++x) {
            const uint8_t* p = &image[((n - 1 - row) * n + x) * 4];
            const size_t at = row * n + x;
            out.grey[at] = p[2];
            const float nx = float(p[0]) / 127.5f - 1, ny = float(p[1]) / 127.5f - 1;
            // Rounding to bytes can push the squares' sum slightly over 1, hence the floor at 0
            // before the root.
            const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            out.rgb[at * 3] = p[0];
            out.rgb[at * 3 + 1] = p[1];
            out.rgb[at * 3 + 2] = byte(0.5f + 0.5f * nz);
        }
    return out;
}

std::vector<uint8_t> surfaceFromPictures(const std::vector<uint8_t>& baseRgba,
                                         const std::vector<uint8_t>& normalRgba, int size) {
    const size_t n = size_t(size);
    if (size <= 0 || baseRgba.size() != n * n * 4 || normalRgba.size() != n * n * 4) return {};
    std::vector<uint8_t> out(n * n * 4);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            // Undoes the row flip of surfaceFilePictures: with n = 4, row 0 is read from row 3.
            // The normal's blue is dropped, as it follows from red and green.
            const size_t from = ((n - 1 - y) * n + x) * 4;
            uint8_t* p = &out[(y * n + x) * 4];
            p[0] = normalRgba[from];
            p[1] = normalRgba[from + 1];
            p[2] = baseRgba[from];
            p[3] = 255;
        }
    return out;
}

std::vector<uint8_t> cloudImage(int size) {
    size = clampSize(size);
    const size_t n = size_t(size);
    std::vector<uint8_t> out(n * n);
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            // Billows: broad shapes with their edges torn by finer octaves.
            const float f = fbm(u, v, 4, 5, 101);
            // Stretches the middle of the noise to full contrast: 0.3 or less is clear sky, 0.5
            // gives 0.44, and about 0.755 or more is fully dense.
            out[y * n + x] = byte(std::clamp((f - 0.3f) * 2.2f, 0.0f, 1.0f));
        }
    return out;
}

}  // namespace horde::frontend
