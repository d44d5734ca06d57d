// The character controller's move: step up, slide along the horizontal motion, then settle down.
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace horde {

namespace {
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;
}  // namespace

uint32_t CharacterController::move(Vec3 motion) {
    auto* rec = static_cast<ColliderRec*>(PhysicsAccess::handle(*this));
    flags_ = None;
    if (!rec) return flags_;  // disabled or inactive: does not move
    Physics& physics = world().service<Physics>();
    Physics::Impl& impl = physics.impl();
    impl.sync();
    GameObject& o = gameObject();
    const Vec3 offset = o.rotation() * center;
    const Vec3 start = o.position() + offset;
    // Sweeps use the capsule less its skin and stop a little short, so the full capsule rests
    // up to the skin deep in what it touches and the next move starts clear of it.
    const btConvexShape& shape = *rec->sweepShape;
    const float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const float skin = std::clamp(skinWidth, 1e-3f, radius * 0.5f) * 0.25f;
    Vec3 pos = start;

    // Out of anything the capsule was put into (by a teleport or a body moving into it).
    for (int i = 0; i < 4; ++i) {
        Vec3 push = impl.penetration(*rec, shape, pos);
        if (push.sqrMagnitude() < 1e-10f) break;
        pos += push + push.normalized() * (skin * 0.5f);
    }

    auto classify = [&](Vec3 n) {
        if (n.y >= cosLimit)
            flags_ |= Below;
        else if (n.y <= -0.7f)
            flags_ |= Above;
        else
            flags_ |= Sides;
    };
    // Moves straight, stopping a skin short of the first hit. Returns the hit (if any).
    auto straight = [&](Vec3 d) {
        SweepHit h = impl.sweep(shape, pos, pos + d, *rec);
        float len = d.magnitude();
        float go = h.hit ? std::max(0.0f, h.fraction * len - skin) : len;
        if (len > kTiny) pos += d * (go / len);
        return std::pair<SweepHit, float>{h, go};
    };
    auto slide = [&](Vec3 rem, bool horizontal) {
        for (int i = 0; i < kSlideIterations && rem.sqrMagnitude() > kTiny * kTiny; ++i) {
            float len = rem.magnitude();
            auto [h, go] = straight(rem);
            if (!h.hit) return;
            classify(h.normal);
            Vec3 n = h.normal;
            if (horizontal && n.y < cosLimit) {  // a wall or a steep slope: no climbing it
                n.y = 0;
                n = n.normalized();
                if (n.sqrMagnitude() == 0) return;
            }
            Vec3 left = rem * (1 - go / len);
            rem = left - n * dot(left, n);
        }
    };

    const Vec3 horiz{motion.x, 0, motion.z};
    const float rise = std::max(0.0f, motion.y), fall = std::max(0.0f, -motion.y);
    const float step = horiz.sqrMagnitude() > kTiny * kTiny ? std::max(0.0f, stepOffset) : 0.0f;

    // 1. Up by the step height and any upward motion.
    float risen = 0;
    if (step + rise > 0) {
        auto [h, go] = straight(Vec3::up() * (step + rise));
        risen = go;
        if (h.hit && rise > 0) classify(h.normal);
    }
    // 2. Along the ground.
    slide(horiz, true);
    // 3. Down by what the step added and any downward motion, probing a little further so that
    //    standing ground is noticed; steep ground makes it slide.
    float down = std::max(0.0f, risen - rise) + fall;
    {
        float probe = down + 2 * skin;
        SweepHit h = impl.sweep(shape, pos, pos - Vec3::up() * probe, *rec);
        if (!h.hit) {
            pos.y -= down;
        } else {
            float dist = h.fraction * probe;
            float go = std::min(down, std::max(0.0f, dist - skin));
            pos.y -= go;
            // The rounded bottom meets a step's edge with a slanted normal: what counts is the
            // surface just under that edge point.
            Vec3 n = h.normal;
            if (n.y < cosLimit) {
                Vec3 toAxis{pos.x - h.point.x, 0, pos.z - h.point.z};
                Vec3 probeAt = h.point + toAxis.normalized() * 0.01f + Vec3::up() * 0.05f;
                if (auto ground = impl.surfaceBelow(probeAt, 0.1f, *rec);
                    ground && ground->y >= cosLimit)
                    n = *ground;
            }
            classify(n);
            if (n.y < cosLimit && down - go > kTiny) {
                Vec3 left = Vec3::down() * (down - go);
                slide(left - h.normal * dot(left, h.normal), false);
            }
        }
    }

    o.setPosition(pos - offset);
    rec->lastPos = o.position();
    rec->lastRot = o.rotation();
    rec->object3d->setWorldTransform(Physics::Impl::placement(*rec, rec->lastPos, rec->lastRot));
    impl.world.updateSingleAabb(rec->object3d.get());
    impl.rays.put(rec->object3d.get());
    float dt = world().time().deltaTime();
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
    return flags_;
}

}  // namespace horde
