// The picture decoder: PNG and JPEG in their common forms, and refusal of bad or huge input.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/picture/Picture.h"

using namespace horde;

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes `rows` (already in the layout of colour type and bit depth) as a PNG in memory.
Bytes encodePng(int w, int h, int colorType, int depth, const std::vector<Bytes>& rows,
                bool interlace = false, const std::vector<png_color>& palette = {},
                const std::vector<uint8_t>& trns = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A w x h RGBA picture whose pixel (x, y) is (10x, 20y, x + y, 255 - x).
Bytes rgbaPng(int w, int h, bool interlace = false) {
    std::vector<Bytes> rows(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y].insert(rows[y].end(),
                           {uint8_t(10 * x), uint8_t(20 * y), uint8_t(x + y), uint8_t(255 - x)});
    return encodePng(w, h, PNG_COLOR_TYPE_RGBA, 8, rows, interlace);
}

Bytes encodeJpeg(int w, int h, int components, uint8_t r, uint8_t g, uint8_t b,
                 bool progressive = false) {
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
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row;
    for (int x = 0; x < w; ++x) {
        if (components == 1)
            row.push_back(r);
        else
            row.insert(row.end(), {r, g, b});
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

void expectPixel(const Picture& p, int x, int y, std::array<int, 4> rgba, int tolerance = 0) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p.pixel(x, y)[i], rgba[i], tolerance) << x << "," << y << " channel " << i;
}

}  // namespace

TEST(Picture, DecodesPngInItsColourTypesAndDepthsToRgba) {
    auto d = decodePicture(rgbaPng(7, 5));
    ASSERT_TRUE(d) << d.message;
    EXPECT_EQ(d.picture->width, 7);
    EXPECT_EQ(d.picture->height, 5);
    ASSERT_EQ(d.picture->rgba.size(), 7u * 5 * 4);
    expectPixel(*d.picture, 0, 0, {0, 0, 0, 255});
    expectPixel(*d.picture, 6, 4, {60, 80, 10, 249});  // rows run from the top down

    auto inter = decodePicture(rgbaPng(7, 5, true));
    ASSERT_TRUE(inter) << inter.message;
    EXPECT_EQ(inter.picture->rgba, d.picture->rgba);

    // 16-bit grey: high bytes kept, grey spread over red, green and blue, opaque.
    auto grey = decodePicture(encodePng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x12, 0x34, 0xab, 0xcd}}));
    ASSERT_TRUE(grey) << grey.message;
    expectPixel(*grey.picture, 1, 0, {0xab, 0xab, 0xab, 255});

    // Palette with a transparent entry, two pixels per byte at depth 4.
    std::vector<png_color> pal = {{255, 0, 0}, {0, 0, 255}};
    auto indexed =
        decodePicture(encodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x01}}, false, pal, {0}));
    ASSERT_TRUE(indexed) << indexed.message;
    expectPixel(*indexed.picture, 0, 0, {255, 0, 0, 0});
    expectPixel(*indexed.picture, 1, 0, {0, 0, 255, 255});

    auto rgb = decodePicture(encodePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}));
    ASSERT_TRUE(rgb) << rgb.message;
    expectPixel(*rgb.picture, 0, 0, {1, 2, 3, 255});
}

TEST(Picture, DecodesColourGreyAndProgressiveJpeg) {
    auto colour = decodePicture(encodeJpeg(24, 16, 3, 200, 40, 90));
    ASSERT_TRUE(colour) << colour.message;
    EXPECT_EQ(colour.picture->width, 24);
    EXPECT_EQ(colour.picture->height, 16);
    expectPixel(*colour.picture, 23, 15, {200, 40, 90, 255}, 4);

    auto grey = decodePicture(encodeJpeg(9, 9, 1, 77, 0, 0));
    ASSERT_TRUE(grey) << grey.message;
    expectPixel(*grey.picture, 4, 4, {77, 77, 77, 255}, 2);

    auto progressive = decodePicture(encodeJpeg(40, 30, 3, 10, 250, 10, true));
    ASSERT_TRUE(progressive) << progressive.message;
    expectPixel(*progressive.picture, 20, 15, {10, 250, 10, 255}, 4);
}

// A picture of many pixels in few bytes: width x height is held to the pixel budget from the
// header, before any pixel memory is taken, and the sides to their own limits.
TEST(Picture, RefusesMorePixelsThanTheBudgetWhateverTheFileSize) {
    // One bit per pixel, all black: a 4096 x 4096 PNG is a few kilobytes.
    auto blackPng = [](int w, int h) {
        return encodePng(w, h, PNG_COLOR_TYPE_GRAY, 1,
                         std::vector<Bytes>(size_t(h), Bytes(size_t(w + 7) / 8, 0)));
    };
    const PictureLimits limits;
    ASSERT_EQ(limits.maxPixels, size_t(2048) * 2048);
    struct Case {
        int w, h;
        bool decodes;
    };
    const Case cases[] = {
        {4096, 4096, false}, {2049, 2048, false}, {4096, 1025, false},
        {2048, 2048, true},  {4096, 1024, true},  {1024, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Bytes png = blackPng(c.w, c.h);
        EXPECT_LT(png.size(), 64u * 1024) << "a small file";
        DecodedPicture d = decodePicture(png);
        if (c.decodes) {
            ASSERT_TRUE(d) << d.message;
            EXPECT_EQ(d.picture->width, c.w);
            expectPixel(*d.picture, c.w - 1, c.h - 1, {0, 0, 0, 255}, 0);
        } else {
            EXPECT_EQ(d.error, PictureError::TooLarge) << d.message;
            EXPECT_NE(d.message.find(std::to_string(c.w) + " x " + std::to_string(c.h)),
                      std::string::npos)
                << d.message;
            EXPECT_FALSE(d.picture);
        }
    }
    EXPECT_EQ(decodePicture(encodeJpeg(2048, 2049, 1, 0, 0, 0)).error, PictureError::TooLarge);
    EXPECT_TRUE(decodePicture(encodeJpeg(2048, 2048, 1, 0, 0, 0)));
    // A tighter budget can be asked for.
    EXPECT_EQ(decodePicture(rgbaPng(7, 5), {.maxPixels = 34}).error, PictureError::TooLarge);
    EXPECT_TRUE(decodePicture(rgbaPng(7, 5), {.maxPixels = 35}));
}

TEST(Picture, RefusesTruncatedInputAtEveryCut) {
    struct Sample {
        const char* name;
        Bytes bytes;
    } samples[] = {{"png", rgbaPng(16, 16)},
                   {"jpeg", encodeJpeg(32, 32, 3, 9, 99, 199)},
                   {"progressive jpeg", encodeJpeg(32, 32, 3, 9, 99, 199, true)}};
    for (auto& s : samples) {
        for (size_t cut = 0; cut < s.bytes.size(); ++cut) {
            Bytes part(s.bytes.begin(), s.bytes.begin() + cut);
            auto d = decodePicture(part);
            ASSERT_FALSE(d) << s.name << " cut at " << cut << " of " << s.bytes.size();
            ASSERT_FALSE(d.picture);
            ASSERT_FALSE(d.message.empty());
        }
        Bytes half(s.bytes.begin(), s.bytes.begin() + s.bytes.size() / 2);
        EXPECT_EQ(decodePicture(half).error, PictureError::Truncated) << s.name;
    }
}

TEST(Picture, RefusesOversizedNonPictureAndCorruptInput) {
    // Over 4096 pixels wide (a small file: one row).
    std::vector<Bytes> wideRow(1, Bytes(4097 * 3, 0));
    EXPECT_EQ(decodePicture(encodePng(4097, 1, PNG_COLOR_TYPE_RGB, 8, wideRow)).error,
              PictureError::TooLarge);
    EXPECT_EQ(decodePicture(encodeJpeg(8, 4097, 1, 0, 0, 0)).error, PictureError::TooLarge);
    EXPECT_TRUE(decodePicture(encodePng(4096, 1, PNG_COLOR_TYPE_RGB, 8, {Bytes(4096 * 3, 0)})));
    // The byte limit applies before anything is parsed; tighter limits can be asked for.
    Bytes png = rgbaPng(7, 5);
    EXPECT_EQ(decodePicture(Bytes((16u << 20) + 1, 0)).error, PictureError::TooLarge);
    EXPECT_EQ(decodePicture(png, {.maxWidth = 6}).error, PictureError::TooLarge);
    EXPECT_EQ(decodePicture(png, {.maxInputBytes = png.size() - 1}).error, PictureError::TooLarge);

    const char* text = "<html>not found</html>";
    EXPECT_EQ(decodePicture(Bytes(text, text + std::strlen(text))).error,
              PictureError::NotAPicture);
    EXPECT_EQ(decodePicture(Bytes{}).error, PictureError::NotAPicture);

    // Damage: a flipped byte in every position of the PNG after its signature is refused or
    // decoded, never a crash; in the header chunk it is always refused (its checksum breaks).
    for (size_t i = 8; i < png.size(); ++i) {
        Bytes bad = png;
        bad[i] ^= 0x5a;
        auto d = decodePicture(bad);
        if (i < 8 + 25) {
            EXPECT_FALSE(d) << "byte " << i;
        }
        if (d) {
            EXPECT_EQ(d.picture->rgba.size(), size_t(d.picture->width) * d.picture->height * 4);
        }
    }
    Bytes jpeg = encodeJpeg(16, 16, 3, 1, 2, 3);
    for (size_t i = 2; i < jpeg.size(); i += 3) {
        Bytes bad = jpeg;
        bad[i] = 0xff;
        auto d = decodePicture(bad);
        if (d) {
            EXPECT_EQ(d.picture->rgba.size(), size_t(d.picture->width) * d.picture->height * 4);
        }
    }
}
