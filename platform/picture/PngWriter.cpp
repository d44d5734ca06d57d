// PNG encoding on libpng, into memory; files are written from that buffer.
//
// libpng reports fatal errors by calling back into us; we leave it with longjmp to a setjmp in
// writePng, which owns no C++ objects, so no destructor is ever skipped. The buffer, the row
// pointers and the library state belong to encodePng, which frees them on every path.
#include "platform/picture/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace horde {

namespace {

// Encodes rows of samples as PNG bytes and can put them in a file. writePngFile checks the picture
// and calls encodeRgbaPng, which fills in an 8-bit RGBA form for encodePng. That one gets the row
// size from pngRowBytes, where a form refused by validForm shows up as 0, then sets up libpng and
// runs writePng. The encoded bytes flow back through pngWriteBytes into the vector that PngSink
// points to. A failure inside libpng reaches callers as an empty vector.
int channels(PngColour c) {
    switch (c) {
        case PngColour::Grey:
        case PngColour::Palette:
            return 1;
        case PngColour::GreyAlpha:
            return 2;
        case PngColour::Rgb:
            return 3;
        case PngColour::Rgba:
            return 4;
    }
    return 0;
}

int pngColourType(PngColour c) {
    switch (c) {
        case PngColour::Grey:
            return PNG_COLOR_TYPE_GRAY;
        case PngColour::GreyAlpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PngColour::Rgb:
            return PNG_COLOR_TYPE_RGB;
        case PngColour::Rgba:
            return PNG_COLOR_TYPE_RGBA;
        case PngColour::Palette:
            return PNG_COLOR_TYPE_PALETTE;
    }
    return -1;
}

// The combinations the PNG format allows, and what libpng writes without complaint.
bool validForm(const PngForm& f) {
    if (f.width <= 0 || f.height <= 0 || channels(f.colour) == 0) return false;
    if (uint64_t(f.width) > PNG_USER_WIDTH_MAX || uint64_t(f.height) > PNG_USER_HEIGHT_MAX)
        return false;
    const int d = f.depth;
    switch (f.colour) {
        case PngColour::Grey:
            if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) return false;
            break;
        case PngColour::Palette:
            if (d != 1 && d != 2 && d != 4 && d != 8) return false;
            break;
        default:
            if (d != 8 && d != 16) return false;
    }
    if (f.colour == PngColour::Palette) {
        // The depth check above keeps the shift within 1 to 8: at depth 2 up to 4 entries pass and
        // a fifth is refused.
        if (f.palette.empty() || f.palette.size() > (size_t(1) << d)) return false;
        if (f.paletteAlpha.size() > f.palette.size()) return false;
    } else if (!f.palette.empty() || !f.paletteAlpha.empty()) {
        return false;
    }
    return true;
}

struct PngSink {
    std::vector<uint8_t>* bytes;
    char message[160];
};

void pngWriteBytes(png_structp png, png_bytep data, size_t n) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // The exception has to end here, because it must not unwind through libpng's C frames; the
    // flag carries the failure past the handler.
    bool grown = true;
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) png_error(png, "out of memory");  // after the handler: nothing left to unwind
}

// Memory needs no flush, but this has to be passed: given a null flush function, libpng falls back
// to one that treats the io pointer as a FILE.
void pngFlush(png_structp) {}

[[noreturn]] void pngFail(png_structp png, png_const_charp msg) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

bool writePng(png_structp png, png_infop info, PngSink& sink, const PngForm& f,
              const png_color* palette, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sink, pngWriteBytes, pngFlush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.depth,
                 pngColourType(f.colour), f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before its transparency, and both before png_write_info, which
    // writes them out ahead of the image data.
    if (f.colour == PngColour::Palette) {
        png_set_PLTE(png, info, palette, int(f.palette.size()));
        if (!f.paletteAlpha.empty())
            png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, rows);  // all passes of an interlaced picture
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

size_t pngRowBytes(const PngForm& form) {
    if (!validForm(form)) return 0;
    // Rounds the bits up to whole bytes: 10 pixels of 1-bit grey give (10 + 7) / 8 = 2, and 3
    // pixels of 16-bit RGB give (144 + 7) / 8 = 18.
    return (size_t(form.width) * size_t(channels(form.colour)) * size_t(form.depth) + 7) / 8;
}

std::vector<uint8_t> encodePng(const PngForm& form, std::span<const uint8_t> samples) {
    const size_t rowBytes = pngRowBytes(form);
    // Dividing avoids the overflow that rowBytes * height could have, and the zero test guards the
    // division. With 2-byte rows and height 4, 7 bytes hold 3 rows and are refused; surplus bytes
    // are ignored.
    if (rowBytes == 0 || samples.size() / rowBytes < size_t(form.height)) return {};
    try {
        std::vector<png_color> palette;
        for (const auto& c : form.palette) palette.push_back(png_color{c[0], c[1], c[2]});
        // libpng takes row pointers to non-const bytes but only reads them when writing.
        std::vector<png_bytep> rows(size_t(form.height));
        for (size_t y = 0; y < rows.size(); ++y)
            rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
        std::vector<uint8_t> out;
        PngSink sink{&out, {}};
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngFail, pngWarn);
        if (!png) return {};
        png_infop info = png_create_info_struct(png);
        struct Free {
            png_structp* png;
            png_infop* info;
            ~Free() { png_destroy_write_struct(png, info); }
        } free{&png, &info};
        if (!info || !writePng(png, info, sink, form, palette.data(), rows.data())) return {};
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<uint8_t> encodeRgbaPng(std::span<const uint8_t> rgba, int width, int height) {
    PngForm form;
    form.width = width;
    form.height = height;
    form.colour = PngColour::Rgba;
    return encodePng(form, rgba);
}

bool writePngFile(const std::string& path, std::span<const uint8_t> rgba, int width, int height,
                  std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    if (width <= 0 || height <= 0) return fail("the picture is empty");
    // For a 4 x 3 picture, 47 bytes give 11 whole pixels and so 2 full rows, one too few; 48 bytes
    // pass.
    if (rgba.size() / 4 / size_t(width) < size_t(height))
        return fail("the picture has fewer pixels than its size");
    // Encoded before the file is opened, since "wb" empties an existing file; a failed encode
    // leaves it as it was.
    const std::vector<uint8_t> png = encodeRgbaPng(rgba, width, height);
    if (png.empty()) return fail("the picture could not be encoded");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail(std::strerror(errno));
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Kept because fclose may change errno.
    const int writeErrno = errno;
    // fclose stands first so that the file is closed even after a short write; it also flushes the
    // buffer, so a full disk may show only here.
    if (std::fclose(f) != 0 || !written) {
        // Taken from the call that failed first, and before std::remove can change errno.
        const int e = written ? errno : writeErrno;
        std::remove(path.c_str());  // no half a picture under the name
        return fail(e ? std::strerror(e) : "short write");
    }
    return true;
}

}  // namespace horde
