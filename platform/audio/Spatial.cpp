// Distance, direction and muffling of a placed sound.
#include "platform/audio/Spatial.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Placement place(const Listener& ear, Vec3 source, const Rolloff& r) {
    Placement p;
    if (!finite(source) || !finite(ear.position) || !finite(ear.right) || !finite(ear.forward))
        return p;
    const float ref = std::max(0.01f, r.reference);
    const float maxD = std::max(ref * 1.01f, r.maximum);
    const Vec3 to = source - ear.position;
    const float d = to.magnitude();
    p.distance = d;
    float gain = ref / (ref + std::max(0.0f, r.rolloff) * (std::clamp(d, ref, maxD) - ref));
    gain *= std::clamp((maxD - d) / (0.25f * maxD), 0.0f, 1.0f);
    const Vec3 dir = to.normalized();
    // Side: -1 left ... 1 right, narrowed close by; behind: 0 ahead ... 1 straight behind.
    const float side = std::clamp(dot(dir, ear.right), -1.0f, 1.0f) * std::min(1.0f, d / ref);
    const float behind = std::clamp(-dot(dir, ear.forward), 0.0f, 1.0f) * std::min(1.0f, d / ref);
    constexpr float kQuarter = 0.78539816f, kSqrt2 = 1.41421356f;
    const float angle = (0.8f * side + 1) * kQuarter;  // never wholly in one ear
    p.left = gain * std::min(1.0f, kSqrt2 * std::cos(angle));
    p.right = gain * std::min(1.0f, kSqrt2 * std::sin(angle));
    // Air and walls take the highs of a far sound; the head those of one behind.
    const float far = std::sqrt(ref / std::max(d, ref));
    p.cutoffHz =
        std::clamp(Placement::kOpenHz * far * (1 - 0.6f * behind), 400.0f, Placement::kOpenHz);
    return p;
}

}  // namespace horde
