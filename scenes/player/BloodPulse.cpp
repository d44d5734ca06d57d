// The blood panel's pulse and its vignette pictures.
#include "scenes/player/BloodPulse.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/World.h"

namespace horde::scenes {

float BloodPulse::alphaAt(float t, float health) {
    // Written as a negation so that a NaN time gives 0 as well as a negative one.
    if (!(t >= 0)) return 0;
    // A health that is not finite counts as full, which gives the faintest pulse; clamp alone
    // would let a NaN through into the alpha.
    const float h = std::clamp(std::isfinite(health) ? health : 1.0f, 0.0f, 1.0f);
    const float peak = kPeakLow + (kPeakFull - kPeakLow) * h;
    if (t < kRiseSeconds) return peak * t / kRiseSeconds;
    const float x = std::clamp((t - kRiseSeconds) / kFallSeconds, 0.0f, 1.0f);
    return peak * (1 - x) * (1 - x);
}

int BloodPulse::depthFor(float health) {
    const float h = std::clamp(std::isfinite(health) ? health : 1.0f, 0.0f, 1.0f);
    // Health 1 gives depth 0, 0.7 gives int(1.2) = 1, and 0 gives 4, which the clamp brings back
    // to the last picture.
    return std::clamp(int((1 - h) * kDepths), 0, kDepths - 1);
}

PictureRef BloodPulse::picture(int depth) {
    // All depths are painted on the first call and shared from then on.
    static const std::array<PictureRef, kDepths> pictures = [] {
        std::array<PictureRef, kDepths> out;
        for (int d = 0; d < kDepths; ++d) {
            constexpr int kSize = 256;
            Picture p;
            p.width = p.height = kSize;
            p.rgba.resize(size_t(kSize) * kSize * 4);
            // Where the red starts, as a share of the way from the middle to a corner.
            const float from = 0.62f - 0.12f * float(d);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                    // A rounded square: the edges of the screen more than its corners' diagonal.
                    const float r = std::pow(
                        std::pow(std::fabs(dx), 4.0f) + std::pow(std::fabs(dy), 4.0f), 0.25f);
                    // Veins of darker red: a ragged edge instead of a clean ring.
                    const float a = std::atan2(dy, dx);
                    // Whole multiples of the angle make the veins meet where atan2 jumps from pi
                    // to -pi; a fractional one would leave a seam on the left side.
                    const float vein = 0.06f * std::sin(a * 7 + 1.3f) * std::sin(a * 13 + 0.4f);
                    float t = std::clamp((r + vein - from) / (1.02f - from), 0.0f, 1.0f);
                    t = t * t * (3 - 2 * t);
                    uint8_t* o = &p.rgba[(size_t(y) * kSize + size_t(x)) * 4];
                    o[0] = uint8_t(std::lround(255 * (0.42f + 0.2f * (1 - t))));
                    o[1] = 0;
                    o[2] = uint8_t(std::lround(255 * 0.02f));
                    o[3] = uint8_t(std::lround(255 * t));
                }
            out[size_t(d)] = std::make_shared<const Picture>(std::move(p));
        }
        return out;
    }();
    return pictures[size_t(std::clamp(depth, 0, kDepths - 1))];
}

void BloodPulse::onEnable() {
    // Restarts the pulse's clock, then updates at once so the panel does not reappear with the
    // alpha and picture left from its last showing.
    shownAt_ = world().time().time();
    update();
}

void BloodPulse::update() {
    const float health = healthBar->normalizedValue();
    // Subtracted as doubles before narrowing, so the short pulse stays smooth however large the
    // world's clock has grown.
    const float t = static_cast<float>(world().time().time() - shownAt_);
    image->sprite = picture(depthFor(health));
    image->color.a = alphaAt(t, health);
}

}  // namespace horde::scenes
