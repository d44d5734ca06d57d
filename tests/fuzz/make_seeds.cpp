// Writes a small seed corpus for fuzz_picture: PNGs and JPEGs in the forms the decoder handles.
// Usage: make_seeds DIR   (DIR is created when missing)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

void save(const std::string& path, const Bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

Bytes png(int w, int h, int type, int depth, bool interlace) {
    Bytes out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    png_set_write_fn(
        p, &out,
        [](png_structp s, png_bytep d, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(s));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(p, info, w, h, depth, type, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_byte trns[2] = {0, 128};
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(p, info, pal, 4);
        png_set_tRNS(p, info, trns, 2, nullptr);
    }
    png_write_info(p, info);
    int channels = type == PNG_COLOR_TYPE_RGBA         ? 4
                   : type == PNG_COLOR_TYPE_RGB        ? 3
                   : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                       : 1;
    size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    Bytes row(rowBytes);
    int passes = png_set_interlace_handling(p);  // an interlaced image takes its rows per pass
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<unsigned char>(i * 7 + y * 13);
            png_write_row(p, row.data());
        }
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

Bytes jpeg(int w, int h, int components, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(size_t(w) * components);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 5 + c.next_scanline * 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

}  // namespace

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
    save(dir + "/rgba.png", png(9, 7, PNG_COLOR_TYPE_RGBA, 8, false));
    save(dir + "/rgb16-interlaced.png", png(8, 8, PNG_COLOR_TYPE_RGB, 16, true));
    save(dir + "/grey2.png", png(13, 3, PNG_COLOR_TYPE_GRAY, 2, false));
    save(dir + "/grey-alpha.png", png(4, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true));
    save(dir + "/palette.png", png(6, 5, PNG_COLOR_TYPE_PALETTE, 2, false));
    save(dir + "/colour.jpg", jpeg(17, 9, 3, false));
    save(dir + "/grey.jpg", jpeg(8, 8, 1, false));
    save(dir + "/progressive.jpg", jpeg(20, 12, 3, true));
    return 0;
}
