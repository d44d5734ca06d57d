// The picture decoder: PNG and JPEG in their common forms, and refusal of bad or huge input;
// the PNG encoder, read back through the decoder.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/Picture.h"
#include "platform/picture/PngWriter.h"

using namespace horde;

namespace {

using Bytes = std::vector<uint8_t>;
using Palette = std::vector<std::array<uint8_t, 3>>;

PngForm form(int w, int h, PngColour colour = PngColour::Rgba, int depth = 8,
             bool interlaced = false, Palette palette = {}, Bytes paletteAlpha = {}) {
    PngForm f;
    f.width = w;
    f.height = h;
    f.colour = colour;
    f.depth = depth;
    f.interlaced = interlaced;
    f.palette = std::move(palette);
    f.paletteAlpha = std::move(paletteAlpha);
    return f;
}

// A w x h RGBA picture whose pixel (x, y) is (10x, 20y, x + y, 255 - x).
Bytes rgbaPng(int w, int h, bool interlace = false) {
    Bytes px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(),
                      {uint8_t(10 * x), uint8_t(20 * y), uint8_t(x + y), uint8_t(255 - x)});
    return encodePng(form(w, h, PngColour::Rgba, 8, interlace), px);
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
    auto grey =
        decodePicture(encodePng(form(2, 1, PngColour::Grey, 16), Bytes{0x12, 0x34, 0xab, 0xcd}));
    ASSERT_TRUE(grey) << grey.message;
    expectPixel(*grey.picture, 1, 0, {0xab, 0xab, 0xab, 255});

    // Palette with a transparent entry, two pixels per byte at depth 4.
    auto indexed = decodePicture(encodePng(
        form(2, 1, PngColour::Palette, 4, false, {{255, 0, 0}, {0, 0, 255}}, {0}), Bytes{0x01}));
    ASSERT_TRUE(indexed) << indexed.message;
    expectPixel(*indexed.picture, 0, 0, {255, 0, 0, 0});
    expectPixel(*indexed.picture, 1, 0, {0, 0, 255, 255});

    auto rgb = decodePicture(encodePng(form(1, 1, PngColour::Rgb), Bytes{1, 2, 3}));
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
        return encodePng(form(w, h, PngColour::Grey, 1), Bytes(size_t(h) * (size_t(w + 7) / 8), 0));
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
    EXPECT_EQ(decodePicture(encodePng(form(4097, 1, PngColour::Rgb), Bytes(4097 * 3, 0))).error,
              PictureError::TooLarge);
    EXPECT_EQ(decodePicture(encodeJpeg(8, 4097, 1, 0, 0, 0)).error, PictureError::TooLarge);
    EXPECT_TRUE(decodePicture(encodePng(form(4096, 1, PngColour::Rgb), Bytes(4096 * 3, 0))));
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

namespace {

// What a decoder must show for sample (x, y) of `samples` in `form`, read independently of the
// encoder: samples packed from the high bit, sub-byte grey scaled to 0..255, 16 bits cut to the
// high byte, palette entries looked up with their tRNS alpha.
std::array<int, 4> expectedPixel(const PngForm& f, const Bytes& samples, int x, int y) {
    const int ch = f.colour == PngColour::Rgba        ? 4
                   : f.colour == PngColour::Rgb       ? 3
                   : f.colour == PngColour::GreyAlpha ? 2
                                                      : 1;
    const size_t rowBytes = (size_t(f.width) * ch * f.depth + 7) / 8;
    auto sample = [&](int c) {
        const size_t bit = (size_t(x) * ch + c) * f.depth;
        const uint8_t* row = samples.data() + size_t(y) * rowBytes;
        if (f.depth == 16) return int(row[bit / 8]);
        const int v = (row[bit / 8] >> (8 - f.depth - bit % 8)) & ((1 << f.depth) - 1);
        if (f.colour == PngColour::Palette) return v;
        return v * 255 / ((1 << f.depth) - 1);
    };
    switch (f.colour) {
        case PngColour::Grey:
            return {sample(0), sample(0), sample(0), 255};
        case PngColour::GreyAlpha:
            return {sample(0), sample(0), sample(0), sample(1)};
        case PngColour::Rgb:
            return {sample(0), sample(1), sample(2), 255};
        case PngColour::Rgba:
            return {sample(0), sample(1), sample(2), sample(3)};
        case PngColour::Palette: {
            const size_t i = size_t(sample(0));
            const auto& c = f.palette.at(i);
            return {c[0], c[1], c[2], i < f.paletteAlpha.size() ? f.paletteAlpha[i] : 255};
        }
    }
    return {};
}

}  // namespace

// The encoder that screenshots, tests and fuzz seeds share: every colour type at every depth,
// plain and interlaced, at an odd size so that rows end inside a byte, decodes to its samples.
TEST(PngWriter, EveryColourTypeAndDepthDecodesToItsSamples) {
    const std::pair<PngColour, std::vector<int>> forms[] = {
        {PngColour::Grey, {1, 2, 4, 8, 16}}, {PngColour::GreyAlpha, {8, 16}},
        {PngColour::Rgb, {8, 16}},           {PngColour::Rgba, {8, 16}},
        {PngColour::Palette, {1, 2, 4, 8}},
    };
    for (const auto& [colour, depths] : forms)
        for (int depth : depths)
            for (bool interlaced : {false, true}) {
                PngForm f = form(13, 7, colour, depth, interlaced);
                if (colour == PngColour::Palette) {
                    for (int i = 0; i < (1 << depth); ++i)
                        f.palette.push_back({uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 5)});
                    f.paletteAlpha = {0, 128};
                }
                SCOPED_TRACE("colour " + std::to_string(int(colour)) + ", depth " +
                             std::to_string(depth) + (interlaced ? ", interlaced" : ""));
                const size_t rowBytes = pngRowBytes(f);
                ASSERT_GT(rowBytes, 0u);
                Bytes samples(rowBytes * 7);
                for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 97 + 31);
                const Bytes png = encodePng(f, samples);
                auto d = decodePicture(png);
                ASSERT_TRUE(d) << d.message;
                ASSERT_EQ(d.picture->width, 13);
                ASSERT_EQ(d.picture->height, 7);
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 13; ++x)
                        expectPixel(*d.picture, x, y, expectedPixel(f, samples, x, y));
                // The header says interlaced exactly when asked (byte 28: the IHDR's last field).
                ASSERT_GT(png.size(), 28u);
                EXPECT_EQ(png[28], interlaced ? 1 : 0);
            }
}

TEST(PngWriter, RefusesFormsAPngCannotHaveAndShortSamples) {
    const std::array<uint8_t, 3> grey = {9, 9, 9};
    struct Case {
        const char* what;
        PngForm form;
        size_t samples;
    };
    const Case cases[] = {
        {"no width", form(0, 4), 64},
        {"negative height", form(4, -1), 64},
        {"wider than libpng writes", form(1000001, 1, PngColour::Grey, 1), 1u << 20},
        {"depth 3", form(2, 2, PngColour::Grey, 3), 64},
        {"4-bit colour", form(2, 2, PngColour::Rgb, 4), 64},
        {"16-bit palette", form(2, 2, PngColour::Palette, 16, false, {grey}), 64},
        {"palette without entries", form(2, 2, PngColour::Palette), 64},
        {"more entries than the depth indexes",
         form(2, 2, PngColour::Palette, 1, false, {grey, grey, grey}), 64},
        {"more alphas than entries", form(2, 2, PngColour::Palette, 8, false, {grey}, {1, 2}), 64},
        {"a palette on RGB", form(2, 2, PngColour::Rgb, 8, false, {grey}), 64},
        {"one byte short", form(3, 2, PngColour::Rgb), 17},
        {"no samples", form(1, 1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(encodePng(c.form, Bytes(c.samples, 0)).empty()) << c.what;
    }
    // The same sizes with enough samples are written.
    EXPECT_FALSE(encodePng(form(3, 2, PngColour::Rgb), Bytes(18, 0)).empty());
    EXPECT_FALSE(encodeRgbaPng(Bytes(4, 0), 1, 1).empty());
    EXPECT_TRUE(encodeRgbaPng(Bytes(3, 0), 1, 1).empty());
}

// A screenshot file: the frame's pixels when it can be written; a message naming the file, and
// no file left behind, when it cannot.
TEST(PngWriter, WritesAFileOrSaysWhyNot) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "horde_png_writer";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const Picture frame = *decodePicture(rgbaPng(31, 17)).picture;

    const std::string good = (dir / "shot.png").string();
    std::ofstream(good) << "an older, longer file that is replaced whole" << std::string(8192, '.');
    std::string error = "(untouched)";
    ASSERT_TRUE(writePngFile(good, frame.rgba, frame.width, frame.height, &error)) << error;
    EXPECT_EQ(error, "(untouched)");
    std::ifstream in(good, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    auto d = decodePicture(bytes);
    ASSERT_TRUE(d) << d.message;
    EXPECT_EQ(d.picture->width, 31);
    EXPECT_EQ(d.picture->rgba, frame.rgba);

    struct Case {
        const char* what;
        std::string path;
        int width, height;
        const char* errorHas;
    };
    const Case cases[] = {
        {"a folder of that name", dir.string(), 31, 17, "Is a directory"},
        {"a missing folder", (dir / "none" / "shot.png").string(), 31, 17, "No such file"},
        {"no picture", (dir / "empty.png").string(), 0, 0, "empty"},
        {"fewer pixels than the size", (dir / "short.png").string(), 31, 18, "fewer pixels"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(writePngFile(c.path, frame.rgba, c.width, c.height, &error)) << c.what;
        EXPECT_NE(error.find("cannot write " + c.path), std::string::npos)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
    EXPECT_FALSE(writePngFile((dir / "quiet.png").string(), frame.rgba, 0, 1));  // no message asked
    std::filesystem::remove_all(dir);
}
