// The world's seeded generator: the only source of chance the game logic sees.
#pragma once

#include <cstdint>
#include <random>

namespace horde {

// std::mt19937's output sequence is fixed by the C++ standard, so a seed gives the same
// numbers on every platform and compiler.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed) { gen_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

    // Uniform float in [a, b]; both ends can come out (24-bit resolution).
    float range(float a, float b) { return mapUnit(static_cast<uint32_t>(gen_() >> 8), a, b); }
    // Uniform int in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    int rangeInt(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int64_t> d(minInclusive, int64_t(maxExclusive) - 1);
        return static_cast<int>(d(gen_));
    }
    float value() { return range(0.0f, 1.0f); }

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
