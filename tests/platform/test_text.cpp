// Number texts: the default float text and the pattern "0".
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/NumberText.h"

using namespace horde;

// Half cases separate this rule from round-half-to-even, which would turn 2.5 into 2 and -0.5 into
// 0. For -0.4 the rounded value is a negative zero, so its sign has to be dropped from the text.
TEST(NumberText, PatternZeroRoundsHalvesAwayFromZeroAndNeverShowsMinusZero) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {
        {39.6f, "40"},
        {12.7f, "13"},
        {600.4f, "600"},
        {300, "300"},
        {0, "0"},
        {0.5f, "1"},
        {1.5f, "2"},
        {2.5f, "3"},
        {-2.5f, "-3"},
        {-0.4f, "0"},
        {-0.0f, "0"},
        {-0.5f, "-1"},
        {9.49999f, "9"},
        {-7.6f, "-8"},
        {16777216.0f, "16777216"},
        {1e10f, "10000000000"},
    };
    for (auto& c : cases) EXPECT_EQ(patternZero(c.in), c.out) << c.in;
}

// Plain digits hold from 1e-5 up to below 1e15. Outside that range the text takes an exponent with
// a sign and at least two digits, as in 1E-06.
TEST(NumberText, DefaultTextIsShortestRoundTripWithoutPointForWholeNumbers) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {
        {300, "300"},
        {0, "0"},
        {-0.0f, "0"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {39.6f, "39.6"},
        {-12.75f, "-12.75"},
        {1234567.0f, "1234567"},
        {16777216.0f, "16777216"},
        {1e-5f, "0.00001"},
        {1e15f, "1E+15"},
        {1e-6f, "1E-06"},
        {-3e20f, "-3E+20"},
    };
    for (auto& c : cases) EXPECT_EQ(floatText(c.in), c.out) << c.in;
    EXPECT_EQ(floatText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(floatText(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(patternZero(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(NumberText, DefaultTextReadsBackAsTheSameFloat) {
    // A spread of awkward values: fractions that are not exact in binary, large and tiny ones.
    float v = 1.0e-4f;
    // Growing by 1.73% a step, 2000 steps carry v from 1e-4 to roughly 8e10.
    for (int i = 0; i < 2000; ++i, v *= 1.0173f) {
        // The float next to v towards zero catches text cut too short, which would read back as v
        // itself.
        for (float x : {v, -v, std::nextafter(v, 0.0f)}) {
            std::string s = floatText(x);
            float back = std::strtof(s.c_str(), nullptr);
            // ASSERT ends the test at the first mismatch, rather than reporting up to 6000 of
            // them.
            ASSERT_EQ(back, x) << s;
            // From 1e15 on, whole numbers use exponent form, where a point may be legitimate.
            if (x == std::floor(x) && std::fabs(x) < 1e15f) {
                ASSERT_EQ(s.find('.'), std::string::npos) << s;
            }
        }
    }
}
