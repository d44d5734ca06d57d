// WeaponSway: the walk's swing of the guns in hand.
#include "weapons/WeaponSway.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace horde {

namespace {
// Where the carrier is: the parent, or the holder itself less its own swing.
Vec3 carrierOf(const GameObject& o, Vec3 swing) {
    return o.parent() ? o.parent()->position() : o.position() - swing;
}
}  // namespace

void WeaponSway::start() {
    rest_ = gameObject().localPosition();
    last_ = carrierOf(gameObject(), {});
}

void WeaponSway::update() {
    GameObject& o = gameObject();
    const float dt = world().time().deltaTime();
    const Vec3 at = carrierOf(o, o.localPosition() - rest_);
    Vec3 step = at - last_;
    last_ = at;
    step.y = 0;
    float walked = step.magnitude();
    if (walked > 1.0f) walked = 0;  // carried there, not walked
    const float speed = dt > 0 ? walked / dt : 0;
    const float target = std::clamp(speed / std::max(fullSpeed, 0.01f), 0.0f, 1.0f);
    const float k = std::clamp(settlePerSecond * dt, 0.0f, 1.0f);
    amount_ += (target - amount_) * k;
    phase_ = std::fmod(phase_ + walked / std::max(strideMetres, 0.01f) * 2 * kPi, 2 * kPi);
    const Vec3 swing{std::sin(phase_) * swingMetres * amount_,
                     -0.5f * (1 - std::cos(2 * phase_)) * dipMetres * amount_, 0};
    o.setLocalPosition(rest_ + swing);
}

}  // namespace horde
