// The aim assists' looks along the view.
#include "player/AimAssist.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "zombies/Enemy.h"

namespace horde::aim {

namespace {

// How far the ray (origin o, unit direction d, 0 to `range` metres) passes from the upright
// segment above `feet` (kBodyLow to kBodyHigh), measured where the ray comes closest to the
// segment's vertical line (or its middle, for a ray that looks straight up or down); `along`:
// the ray's metres there.
float passBy(Vec3 o, Vec3 d, float range, Vec3 feet, float& along) {
    const float flat = d.x * d.x + d.z * d.z;
    float s = flat > 1e-6f ? ((feet.x - o.x) * d.x + (feet.z - o.z) * d.z) / flat
                           : dot(feet + Vec3::up() * ((kBodyLow + kBodyHigh) * 0.5f) - o, d);
    s = std::clamp(s, 0.0f, range);
    along = s;
    const Vec3 p = o + d * s;
    const float dx = p.x - feet.x, dz = p.z - feet.z;
    const float y = p.y - feet.y;
    const float dy = y < kBodyLow ? kBodyLow - y : (y > kBodyHigh ? y - kBodyHigh : 0.0f);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool onZombie(World& w, Vec3 origin, Vec3 forward, float range) {
    auto hit = w.service<Physics>().raycast(origin, forward, range);
    if (!hit || !hit->gameObject) return false;
    const Enemy* e = hit->gameObject->getComponent<Enemy>();
    return e && !e->dead();
}

bool nearZombieBody(World& w, Vec3 origin, Vec3 forward, float range) {
    const float m = forward.magnitude();
    if (!(m > 1e-6f)) return false;
    const Vec3 d = forward / m;
    for (const Enemy* e : w.findObjectsOfType<Enemy>()) {
        if (e->dead()) continue;
        float along = 0;
        const float gap = passBy(origin, d, range, e->gameObject().position(), along);
        if (along > 0 && gap <= kNearMetres) return true;
    }
    return false;
}

}  // namespace horde::aim
