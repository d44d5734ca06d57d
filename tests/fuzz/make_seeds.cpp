// Writes a small seed corpus for fuzz_picture: PNGs and JPEGs in the forms the decoder handles.
// Usage: make_seeds DIR   (DIR is created when missing)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/picture/PngWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened ends the whole program with status 1, so a run that returns 0
// opened each seed file.
void save(const std::string& path, const Bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// The pixel content is a byte pattern laid straight into packed rows, whatever the colour form.
// With four palette entries and depth 2, as main asks for, each index from 0 to 3 has a colour, so
// the pattern needs no masking.
Bytes png(int w, int h, horde::PngColour colour, int depth, bool interlace) {
    horde::PngForm form;
    form.width = w;
    form.height = h;
    form.colour = colour;
    form.depth = depth;
    form.interlaced = interlace;
    if (colour == horde::PngColour::Palette) {
        form.palette = {{{0, 0, 0}}, {{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
        form.paletteAlpha = {0, 128};
    }
    // Rows are sized in bytes, not pixels: 13 grey pixels of 2 bits take 26 bits, so 4 bytes.
    const size_t rowBytes = horde::pngRowBytes(form);
    Bytes samples(rowBytes * size_t(h));
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            samples[size_t(y) * rowBytes + i] = static_cast<unsigned char>(i * 7 + y * 13);
    Bytes out = horde::encodePng(form, samples);
    // An empty result is how the encoder reports a form it cannot write; stopping here keeps an
    // empty seed out of the corpus.
    if (out.empty()) {
        std::fprintf(stderr, "cannot encode a %d x %d PNG seed\n", w, h);
        std::exit(1);
    }
    return out;
}

// No call here is checked, because libjpeg's standard error handler prints a message and exits the
// process on a fatal error.
Bytes jpeg(int w, int h, int components, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and grows it as needed, which is why
    // it is released with free() below.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the progressive script
    // then overrides them and must precede jpeg_start_compress.
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(size_t(w) * components);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and varies the
    // pattern by row.
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 5 + c.next_scanline * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // buf and size are final only after jpeg_finish_compress, and the bytes are copied before the
    // buffer is freed.
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

}  // namespace

// Returns 2 for wrong usage and 1 when the folder cannot be made. File names are fixed, so a
// second run overwrites the same seeds.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    save(dir + "/rgba.png", png(9, 7, horde::PngColour::Rgba, 8, false));
    save(dir + "/rgb16-interlaced.png", png(8, 8, horde::PngColour::Rgb, 16, true));
    save(dir + "/grey2.png", png(13, 3, horde::PngColour::Grey, 2, false));
    save(dir + "/grey-alpha.png", png(4, 4, horde::PngColour::GreyAlpha, 8, true));
    save(dir + "/palette.png", png(6, 5, horde::PngColour::Palette, 2, false));
    save(dir + "/colour.jpg", jpeg(17, 9, 3, false));
    save(dir + "/grey.jpg", jpeg(8, 8, 1, false));
    save(dir + "/progressive.jpg", jpeg(20, 12, 3, true));
    return 0;
}
