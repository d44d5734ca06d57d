// The game's one PNG encoder (on libpng): screenshots, and the pictures that tests and the
// fuzzer's seed corpus are made of.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace horde {

enum class PngColour { Grey, GreyAlpha, Rgb, Rgba, Palette };

// How the samples handed to encodePng are laid out, and what the file's header says.
struct PngForm {
    int width = 0;
    int height = 0;
    PngColour colour = PngColour::Rgba;
    // Bits per sample: 1, 2, 4 or 8 for Palette; 1, 2, 4, 8 or 16 for Grey; 8 or 16 otherwise.
    int depth = 8;
    bool interlaced = false;  // Adam7; the samples are given in plain row order all the same
    std::vector<std::array<uint8_t, 3>>
        palette;                        // Palette only: 1 to 2^depth entries (256 at most)
    std::vector<uint8_t> paletteAlpha;  // Palette only: alpha of the first entries (tRNS)
};

// Bytes in one row of samples of that form: samples packed from the high bit, rows padded to a
// whole byte, 16-bit samples big-endian (as a PNG stores them). 0 for a form encodePng refuses.
size_t pngRowBytes(const PngForm& form);

// Encodes `samples` (form.height rows of pngRowBytes each, the top row first; no filter byte)
// as a PNG in memory. Empty when the form is not one a PNG can have, when `samples` holds fewer
// bytes than the rows need, or when libpng fails (out of memory). Cost: linear in the bytes,
// zlib's default compression.
std::vector<uint8_t> encodePng(const PngForm& form, std::span<const uint8_t> samples);

// 8-bit RGBA rows, top down, no padding (a Picture's or a captured frame's layout).
std::vector<uint8_t> encodeRgbaPng(std::span<const uint8_t> rgba, int width, int height);

// Writes 8-bit RGBA rows as a PNG file at `path` (replacing one that is there). False when the
// picture is empty or short, or the file cannot be written; `error` then says why in plain
// words (the path included) when it is given.
bool writePngFile(const std::string& path, std::span<const uint8_t> rgba, int width, int height,
                  std::string* error = nullptr);

}  // namespace horde
