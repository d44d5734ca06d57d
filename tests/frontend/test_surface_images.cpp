// The generated surface patterns and clouds: the same bytes every run, seamless at the edges,
// keeping the material's tint on average, with relief and detail where a pattern has them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "frontend/SurfaceImages.h"

using namespace horde;
using namespace horde::frontend;

namespace {

constexpr int kSize = 64;

// Mean absolute difference of channel `c` between column (or row) a and b.
double lineDiff(const std::vector<uint8_t>& img, int channels, int c, bool columns, int a, int b) {
    double s = 0;
    for (int i = 0; i < kSize; ++i) {
        const int pa = columns ? i * kSize + a : a * kSize + i;
        const int pb = columns ? i * kSize + b : b * kSize + i;
        s += std::abs(int(img[size_t(pa * channels + c)]) - int(img[size_t(pb * channels + c)]));
    }
    return s / kSize;
}

// The step across the wrap (last line to first) against the steps inside the picture: a seam
// is a step larger than the picture's own largest.
void expectSeamless(const std::vector<uint8_t>& img, int channels, int c) {
    for (bool columns : {true, false}) {
        double inside = 0;
        for (int i = 0; i + 1 < kSize; ++i)
            inside = std::max(inside, lineDiff(img, channels, c, columns, i, i + 1));
        const double wrap = lineDiff(img, channels, c, columns, kSize - 1, 0);
        EXPECT_LE(wrap, inside * 1.05 + 0.5) << (columns ? "columns" : "rows") << " channel " << c;
    }
}

double spread(const std::vector<uint8_t>& img, int channels, int c) {
    double sum = 0, sq = 0;
    const size_t n = img.size() / size_t(channels);
    for (size_t i = 0; i < n; ++i) {
        const double v = img[i * size_t(channels) + size_t(c)];
        sum += v, sq += v * v;
    }
    return std::sqrt(std::max(0.0, sq / double(n) - (sum / double(n)) * (sum / double(n))));
}

}  // namespace

TEST(SurfaceImages, EachPatternIsStableSeamlessKeepsItsTintAndHasReliefAndDetail) {
    const SurfacePattern textured[] = {
        SurfacePattern::Sand,    SurfacePattern::Plaster,  SurfacePattern::Brick,
        SurfacePattern::Rock,    SurfacePattern::Bark,     SurfacePattern::Leaves,
        SurfacePattern::Asphalt, SurfacePattern::Concrete, SurfacePattern::Metal};
    std::vector<std::vector<uint8_t>> seen;
    for (SurfacePattern s : textured) {
        SCOPED_TRACE(int(s));
        const std::vector<uint8_t> img = surfaceImage(s, kSize);
        ASSERT_EQ(img.size(), size_t(kSize) * kSize * 4);
        EXPECT_EQ(img, surfaceImage(s, kSize)) << "not the same bytes twice";
        for (int c = 0; c < 3; ++c) expectSeamless(img, 4, c);
        double bright = 0;
        for (size_t i = 0; i < img.size(); i += 4) {
            // R and G are the xy of a unit normal facing out of the surface.
            const double x = (img[i] - 127.5) / 127.5, y = (img[i + 1] - 127.5) / 127.5;
            EXPECT_LT(x * x + y * y, 1.0);
            EXPECT_EQ(img[i + 3], 255);
            bright += img[i + 2];
        }
        EXPECT_NEAR(bright / (kSize * kSize), 128, 4) << "the pattern shifts the tint";
        EXPECT_GT(spread(img, 4, 0) + spread(img, 4, 1), 3) << "no relief";
        EXPECT_GT(spread(img, 4, 2), 4) << "no detail";
        for (const auto& other : seen) EXPECT_NE(img, other) << "the same as another surface";
        seen.push_back(img);
    }
    // Plain is flat and even: the tint exactly.
    const std::vector<uint8_t> plain = surfaceImage(SurfacePattern::Plain, kSize);
    for (size_t i = 0; i < plain.size(); i += 4) {
        ASSERT_EQ(plain[i], 128);
        ASSERT_EQ(plain[i + 1], 128);
        ASSERT_EQ(plain[i + 2], 128);
    }
    // A size that is no power of two is rounded up, and a silly one kept in range.
    EXPECT_EQ(surfaceImage(SurfacePattern::Rock, 50).size(), size_t(64) * 64 * 4);
    EXPECT_EQ(surfaceImage(SurfacePattern::Rock, -3).size(), size_t(16) * 16 * 4);
}

TEST(SurfaceImages, CloudsAreStableSeamlessWithClearSkyAndDenseCloud) {
    const std::vector<uint8_t> img = cloudImage(kSize);
    ASSERT_EQ(img.size(), size_t(kSize) * kSize);
    EXPECT_EQ(img, cloudImage(kSize));
    expectSeamless(img, 1, 0);
    int clear = 0, dense = 0;
    for (uint8_t v : img) clear += v<20, dense += v> 200;
    EXPECT_GT(clear, kSize * kSize / 20);
    EXPECT_GT(dense, kSize * kSize / 50);
}
