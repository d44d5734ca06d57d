// The world's seeded generator: the only source of chance the game logic sees.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace horde {

// std::mt19937's output sequence is fixed by the C++ standard, so a seed gives the same
// numbers on every platform and compiler.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) {
        gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
    }

    // Uniform float in [a, b]; both ends can come out (24-bit resolution).
    float range(float a, float b) { return mapUnit(static_cast<uint32_t>(gen_() >> 8), a, b); }
    // Uniform int in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    // Maps the generator's 32-bit outputs itself (multiply-shift, rejecting the few values that
    // would bias the result) rather than through std::uniform_int_distribution, whose mapping
    // each standard library chooses: a seed must give the same ints with every compiler.
    int rangeInt(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span =
            uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));  // 1 .. 2^32-1
        uint64_t m = uint64_t(gen_()) * span;
        if (uint32_t(m) < span) {
            const uint32_t threshold = uint32_t((uint64_t(1) << 32) % span);
            while (uint32_t(m) < threshold) m = uint64_t(gen_()) * span;
        }
        return static_cast<int>(int64_t(minInclusive) + int64_t(m >> 32));
    }
    float value() { return range(0.0f, 1.0f); }

    // The generator's whole state as text (the standard's textual form), and setting it back:
    // the numbers that follow a restored state are the ones that followed the saved one. A text
    // that is not such a state leaves the generator as it was and gives false.
    std::string state() const {
        std::ostringstream o;
        o << gen_;
        return o.str();
    }
    bool setState(const std::string& text) {
        std::istringstream i(text);
        std::mt19937 g;
        i >> g;
        if (i.fail()) return false;
        gen_ = g;
        return true;
    }

    static constexpr uint32_t kUnitMax = (1u << 24) - 1;
    // Maps 24 random bits to [a, b]: 0 gives a, kUnitMax gives b exactly.
    static float mapUnit(uint32_t bits24, float a, float b) {
        if (bits24 >= kUnitMax) return b;
        double t = double(bits24) / double(kUnitMax);
        float r = static_cast<float>(double(a) + (double(b) - double(a)) * t);
        float lo = a < b ? a : b, hi = a < b ? b : a;
        return r < lo ? lo : (r > hi ? hi : r);
    }

private:
    std::mt19937 gen_;
};

}  // namespace horde
