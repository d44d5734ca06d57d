// Colours and colour gradients of the UI.
#pragma once

#include <algorithm>
#include <vector>

namespace horde {

// Linear components in [0, 1]; alpha 1 is opaque.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline Color lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Colour keys at times in [0, 1]. evaluate(t) blends linearly between the keys around t (or,
// in Fixed mode, takes the first key at or after t); before the first key it is the first
// key's colour, after the last the last's. No keys: white. Keys may be given in any order.
class Gradient {
public:
    enum class Mode { Blend, Fixed };
    struct Key {
        float time;
        Color color;
    };
    Gradient() = default;
    Gradient(std::vector<Key> keys, Mode mode = Mode::Blend) : mode_(mode) {
        setKeys(std::move(keys));
    }

    void setKeys(std::vector<Key> keys) {
        for (Key& k : keys) k.time = std::clamp(k.time, 0.0f, 1.0f);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
        keys_ = std::move(keys);
    }
    const std::vector<Key>& keys() const { return keys_; }
    Mode mode() const { return mode_; }
    void setMode(Mode m) { mode_ = m; }

    Color evaluate(float t) const {
        if (keys_.empty()) return Color::white();
        t = std::clamp(t, 0.0f, 1.0f);  // NaN falls through to the first key below
        if (!(t > keys_.front().time)) return keys_.front().color;
        for (size_t i = 1; i < keys_.size(); ++i) {
            const Key& a = keys_[i - 1];
            const Key& b = keys_[i];
            if (t <= b.time) {
                if (mode_ == Mode::Fixed || b.time <= a.time) return b.color;
                return lerp(a.color, b.color, (t - a.time) / (b.time - a.time));
            }
        }
        return keys_.back().color;
    }

private:
    std::vector<Key> keys_;
    Mode mode_ = Mode::Blend;
};

}  // namespace horde
