// Particle spawning and motion for the styled effects (no GL here: the tests run it headless).
#include "frontend/ParticleSim.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/Particles.h"
#include "platform/physics/Physics.h"

namespace horde::frontend {

namespace {

// The state must not be zero, because shifts and xors would then yield zero for ever; seedOf()
// guarantees that.
uint32_t next(uint32_t& s) {
    // xorshift32: cheap, and the same sequence from the same seed.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and strictly below 1.
float unit(uint32_t& s) { return (next(s) & 0xffffff) / float(0x1000000); }
float between(uint32_t& s, float a, float b) { return a + (b - a) * unit(s); }

// Mixes both numbers so that neighbouring ones give unrelated sequences, while the same pair
// replays the same one. Zero is replaced by 1 for next().
uint32_t seedOf(uint64_t object, uint64_t serial) {
    uint32_t x =
        static_cast<uint32_t>(object * 0x9E3779B1u) ^ static_cast<uint32_t>(serial * 0x85EBCA77u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x ? x : 1;
}

// A direction within `spread` of `axis` (0 along it, 1 its hemisphere, 2 anywhere), uniform
// over that cap of the sphere.
Vec3 within(Vec3 axis, float spread, uint32_t& s) {
    // Drawing the cosine evenly, not the angle, is what makes the spread uniform over the cap.
    // With spread 0.5 the limit is 45 degrees and cosMax 0.707; a draw of 0.5 gives c = 0.854,
    // about 31 degrees. `axis` must have unit length.
    const float maxAngle = std::clamp(spread, 0.0f, 2.0f) * (kPi / 2);
    const float cosMax = std::cos(maxAngle);
    const float c = 1 - unit(s) * (1 - cosMax);
    const float sn = std::sqrt(std::max(0.0f, 1 - c * c));
    const float ph = unit(s) * 2 * kPi;
    // Near the vertical the cross product with up would shrink to nothing and could not be
    // normalised, so right takes over.
    const Vec3 u = cross(std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right(), axis).normalized();
    const Vec3 v = cross(axis, u);
    return axis * c + u * (sn * std::cos(ph)) + v * (sn * std::sin(ph));
}

}  // namespace

// Adds one particle of layer `li`, or none once the total over all emitters reaches kMaxParticles.
// The random draws come from the emitter's own state, so adding or reordering one changes
// everything that follows it.
void ParticleSim::spawn(World& world, Emitter& e, int li, Vec3 at, Quat rotation) {
    if (count_ >= kMaxParticles) return;
    const ParticleLayer& l = e.style.layers[size_t(li)];
    uint32_t& s = e.random;
    Particle p;
    p.layer = static_cast<uint8_t>(li);
    // A maximum below the minimum counts as the minimum, and the floor of 0.01 keeps draw() from
    // dividing by zero.
    p.life = std::max(0.01f, between(s, l.lifeMin, std::max(l.lifeMin, l.lifeMax)));
    const Vec3 axis = l.upward ? Vec3::up() : (rotation * Vec3::forward()).normalized();
    const Vec3 dir = within(axis, l.spread, s);
    p.velocity = dir * between(s, l.speedMin, std::max(l.speedMin, l.speedMax));
    p.position = at;
    // The distance is drawn evenly along the radius, so particles gather towards the middle of the
    // ball.
    if (l.radius > 0) p.position += within(Vec3::up(), 2, s) * (l.radius * unit(s));
    p.angle = l.spin ? unit(s) * 2 * kPi : 0;
    p.spin = l.spin ? between(s, -1.5f, 1.5f) : 0;
    p.jitter = between(s, 0.8f, 1.2f);
    if (l.flat) {
        // The ground is looked up once per start and shared by its flat particles. The ray begins
        // 0.3 above the spawn point so that a point lying on the surface still finds it; without a
        // hit, the spawn point's own height serves.
        if (!e.groundKnown) {
            e.groundKnown = true;
            e.ground = at;
            if (auto* physics = world.findService<Physics>()) {
                auto hit = physics->raycast(at + Vec3{0, 0.3f, 0}, Vec3::down(), 8.0f,
                                            e.style.groundLayers, QueryTriggers::Ignore);
                if (hit) e.ground = hit->point;
            }
        }
        // Each flat layer a little above the one before, so that they never fight for depth.
        p.flatAt = {p.position.x, e.ground.y + 0.02f + 0.004f * float(li), p.position.z};
        // Layer 2, for example, lies 0.028 above the ground. update() ages flat particles but does
        // not move them.
        p.position = p.flatAt;
        p.velocity = {};
    }
    e.particles.push_back(p);
    ++count_;
}

// Order matters: old particles age and die first, so that count_ is right for the cap when new
// ones spawn; then lights are gathered and finished emitters dropped. New particles therefore
// start at age 0 and first move in the next update.
void ParticleSim::update(World& world) {
    const double now = world.time().time();
    auto* service = world.findService<Particles>();
    const uint64_t scene = service ? service->sceneSerial() : 0;
    // A clock that ran backwards or another scene makes the old particles meaningless, so all
    // emitters go.
    if (now < now_ || scene != scene_) emitters_.clear();
    scene_ = scene;
    // A negative now_ means there was no earlier update. The cap stops a long pause from flinging
    // particles: a gap of 2 s moves them by 0.1 s.
    const float dt = now_ < 0 ? 0.0f : static_cast<float>(std::min(0.1, now - now_));
    now_ = now;
    lights_.clear();
    marks_.clear();

    // Move what is out, and drop what has lived its life.
    count_ = 0;
    for (auto& [key, e] : emitters_) {
        e.present = false;
        for (Particle& p : e.particles) {
            p.age += dt;
            const ParticleLayer& l = e.style.layers[p.layer];
            if (l.flat) continue;
            // The exponential makes slowing independent of the frame rate: drag 2 over 0.1 s keeps
            // 82% of the speed, however the time is divided.
            if (l.drag > 0) p.velocity = p.velocity * std::exp(-l.drag * dt);
            p.velocity.y -= l.gravity * dt;
            p.position += p.velocity * dt;
            p.angle += p.spin * dt;
        }
        std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
        count_ += e.particles.size();
    }

    if (service) {
        // Effects and one-shots alike, in creation order.
        for (const Particles::Drawn& fx : service->drawn()) {
            const ParticleStyle& style = *fx.style;
            if (style.empty()) continue;
            const Vec3 pos = fx.position;
            const Quat rot = fx.rotation;
            // Must be asked before the next line, because operator[] inserts the missing entry.
            const bool fresh = !emitters_.contains(fx.order);
            Emitter& e = emitters_[fx.order];
            e.present = true;
            e.layerBit = 1u << (fx.layer & 31);
            if (fresh) {
                e.lastPosition = pos;
                e.lastRotation = rot;
            }
            // A changed serial marks a new start, so replaying an effect resets its emitter while
            // particles already out live on.
            const bool started = fx.playing && fx.serial != e.serial;
            if (started) {
                e.style = style;  // an impact's surface is known once it is placed
                e.serial = fx.serial;
                // Dated back by the time the effect has already run, so that its light fades from
                // the true start.
                e.startedAt = now - fx.time;
                e.lastTime = 0;
                e.carry.assign(style.layers.size(), 0.0f);
                e.burstDone.assign(style.layers.size(), 0);
                e.random = seedOf(fx.order, e.serial);
                e.groundKnown = false;
                e.lastPosition = pos;
                if (style.marksFigure) marks_.push_back({pos, rot * Vec3::forward(), now});
            }
            if (fx.playing && e.serial == fx.serial) {
                // If the effect's time jumps back, as in a loop, t0 becomes t1 and no rate
                // particles are due this frame.
                const double t1 = fx.time, t0 = std::min(e.lastTime, t1);
                for (size_t li = 0; li < e.style.layers.size(); ++li) {
                    const ParticleLayer& l = e.style.layers[li];
                    if (!e.burstDone[li] && t1 >= l.delay) {
                        e.burstDone[li] = 1;
                        for (int k = 0; k < l.burst; ++k) spawn(world, e, int(li), pos, rot);
                    }
                    if (l.rate <= 0) continue;
                    const double from = std::max(t0, double(l.delay));
                    if (t1 <= from) continue;
                    // Fractions carry over so that low rates still emit: 50 a second over 0.05 s
                    // is 2.5, giving 2 now and 3 next time.
                    e.carry[li] += static_cast<float>((t1 - from) * l.rate);
                    const int n = static_cast<int>(e.carry[li]);
                    e.carry[li] -= float(n);
                    // Spread along the way the effect moved this frame: a trail, not clumps.
                    for (int k = 0; k < n; ++k) {
                        // Four particles land at 0.25, 0.5, 0.75 and 1 of the way; the start is
                        // left out because the previous frame ended there.
                        const float f = (k + 1.0f) / float(n);
                        spawn(world, e, int(li), e.lastPosition + (pos - e.lastPosition) * f, rot);
                    }
                }
                e.lastTime = t1;
            }
            e.lastPosition = pos;
            e.lastRotation = rot;
            // Its light: faded from each start, or steady while a looping effect plays.
            const ParticleLight& light = e.style.light;
            // Serial 0 means not started yet. A timed light dims from its start even after playing
            // ends: with 0.5 s, it is at 0.6 after 0.2 s.
            if (light.radius > 0 && e.serial != 0) {
                float k = 0;
                if (light.seconds > 0)
                    k = std::max(0.0f, 1 - static_cast<float>(now - e.startedAt) / light.seconds);
                else
                    k = fx.playing ? 1.0f : 0.0f;
                if (k > 0)
                    lights_.push_back(
                        {pos,
                         light.radius,
                         {light.color.r * k, light.color.g * k, light.color.b * k, 1}});
            }
        }
    }
    // An emitter whose effect is gone stays until its last particle dies, so smoke outlives its
    // source.
    std::erase_if(emitters_,
                  [](const auto& kv) { return !kv.second.present && kv.second.particles.empty(); });
    count_ = 0;
    for (auto& [key, e] : emitters_) count_ += e.particles.size();
    // The brightest few lights.
    std::sort(lights_.begin(), lights_.end(), [](const EffectLight& a, const EffectLight& b) {
        return a.color.r + a.color.g + a.color.b > b.color.r + b.color.g + b.color.b;
    });
    // After the sort the dimmest lights are at the end, so these are the ones cut.
    if (lights_.size() > size_t(kMaxLights)) lights_.resize(kMaxLights);
}

}  // namespace horde::frontend
