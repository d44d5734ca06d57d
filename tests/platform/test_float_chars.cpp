// The C library's float text conversions (the browser build's) against the standard library's:
// a number must read and print the same in both builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "platform/text/FloatChars.h"

namespace horde {
namespace {

// Runs the same numbers and texts through float_chars_c and the standard charconv functions and
// requires matching results. For printing, viaC and viaStd each format one float, and the strings
// are compared; for reading, the error code, the end position and the value are compared. The
// standard library's answer is the reference throughout, so few expected texts are written out.
// Strings are built from the returned end pointer because no terminator is written.
std::string viaC(float v, std::chars_format f) {
    char buf[128];
    auto r = float_chars_c::toChars(buf, buf + sizeof buf, v, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// 128 bytes hold the longest fixed forms: the largest float has 39 digits, and the smallest
// denormal needs 45 decimals.
std::string viaStd(float v, std::chars_format f) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, v, f);
    return std::string(buf, r.ptr);
}

// Shortest round-trip digits, fixed and scientific, over hand-picked edges and a spread of
// random bit patterns (every exponent, both signs).
TEST(FloatChars, PrintsEveryFloatAsTheStandardLibraryDoes) {
    // Includes both zeros, whose signs must survive, and the limits of the normal and denormal
    // ranges. 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.1f,
                                 0.2f,
                                 0.3f,
                                 1.5f,
                                 2.0f / 3,
                                 100.0f,
                                 1e10f,
                                 123456789.0f,
                                 16777216.0f,
                                 16777217.0f,
                                 9.999999e14f,
                                 1e15f,
                                 1e-5f,
                                 9.99999e-6f,
                                 3.4028235e38f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 0.30000001f,
                                 7.0e22f,
                                 1.17549435e-38f};
    std::mt19937 gen(7);
    // The standard fixes the mt19937 sequence but not how this distribution uses it, so the sample
    // may differ between libraries. Both printers still get the same values.
    std::uniform_int_distribution<uint32_t> bits;
    while (values.size() < 20000) {
        // Drawing bits rather than values spreads the sample over the exponents; a uniform draw of
        // values would rarely give tiny numbers. Infinities and NaNs are skipped, and the target
        // of 20000 includes the hand-picked values.
        float v = std::bit_cast<float>(bits(gen));
        if (std::isfinite(v)) values.push_back(v);
    }
    // Counts every mismatch but details just the first five, with the float's bits as an integer
    // to identify it exactly.
    int mismatches = 0;
    for (float v : values)
        for (auto f : {std::chars_format::fixed, std::chars_format::scientific})
            if (viaC(v, f) != viaStd(v, f) && ++mismatches <= 5)
                ADD_FAILURE() << std::bit_cast<uint32_t>(v) << ": " << viaC(v, f) << " vs "
                              << viaStd(v, f);
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatChars, PrintsRoundedWholeNumbersAsTheStandardLibraryDoes) {
    for (double v : {0.0, 1.0, -1.0, 2.0, 1234567.0, -98765432.0, 1e15, 4503599627370496.0}) {
        char a[128], b[128];
        // The values are whole, so precision 0 loses no digits and prints no decimal point.
        auto ra = float_chars_c::toChars(a, a + sizeof a, v, std::chars_format::fixed, 0);
        auto rb = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 0);
        EXPECT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr));
    }
    char tiny[2];
    // "1234.5" needs six characters, so two bytes must give an error rather than a write past the
    // end.
    EXPECT_EQ(float_chars_c::toChars(tiny, tiny + 2, 1234.5f, std::chars_format::fixed).ec,
              std::errc::value_too_large);
}

// What is read, how far, and which error, for the texts the game's command line, scripts and
// saved values meet.
TEST(FloatChars, ReadsTextsAsTheStandardLibraryDoes) {
    // Covers partial matches as well as failures: "1e" reads 1 and stops before the e, and "0x10"
    // reads 0 and stops at the x. A leading space or plus is rejected.
    for (std::string text : {"0",
                             "-0",
                             "1.5",
                             "-.5",
                             ".5",
                             "2.",
                             "1e3",
                             "1E-3",
                             "1e",
                             "1e+",
                             "12abc",
                             "  1",
                             "+1",
                             "-",
                             "",
                             ".",
                             "abc",
                             "0x10",
                             "-0x1p3",
                             "inf",
                             "-infinity",
                             "nan",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "3.4028236e38",
                             "0.1234567890123456789",
                             "00012",
                             "1_000"}) {
        // Both start at -7, which no text here spells, so a value left unwritten on success would
        // show up.
        double a = -7, b = -7;
        auto ra = float_chars_c::fromChars(text.data(), text.data() + text.size(), a);
        auto rb = std::from_chars(text.data(), text.data() + text.size(), b);
        EXPECT_EQ(ra.ec, rb.ec) << '"' << text << '"';
        // Out-of-range numbers still have an end position to compare: "1e400" matches all five
        // characters although no value can be stored.
        if (rb.ec != std::errc::invalid_argument) {
            EXPECT_EQ(ra.ptr - text.data(), rb.ptr - text.data()) << '"' << text << '"';
        }
        // Values are compared on success alone, and NaN is left out because it never equals
        // itself.
        if (rb.ec == std::errc() && !std::isnan(b)) {
            EXPECT_EQ(a, b) << '"' << text << '"';
        }
        // Float is read separately because its limits differ: "3.4028236e38" fits a double but
        // rounds past the largest float.
        float fa = -7, fb = -7;
        auto sa = float_chars_c::fromChars(text.data(), text.data() + text.size(), fa);
        auto sb = std::from_chars(text.data(), text.data() + text.size(), fb);
        EXPECT_EQ(sa.ec, sb.ec) << "float \"" << text << '"';
        if (sb.ec == std::errc() && !std::isnan(fb)) {
            EXPECT_EQ(fa, fb) << "float \"" << text << '"';
        }
    }
}

}  // namespace
}  // namespace horde
