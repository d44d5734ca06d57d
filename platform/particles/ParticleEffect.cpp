// Particle effect playing state and the service that advances it.
#include "platform/particles/ParticleEffect.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/particles/Particles.h"

namespace horde {

void ParticleEffect::awake() { world().service<Particles>().add(*this); }

void ParticleEffect::onEnable() {
    if (playOnAwake) play();
}

void ParticleEffect::play() {
    if (playing_ || !isActiveAndEnabled()) return;
    playing_ = true;
    time_ = 0;
    sinceStop_ = 1e30;
    ++serial_;
}

void ParticleEffect::stop(bool clear) {
    if (playing_) sinceStop_ = 0;
    playing_ = false;
    if (clear) sinceStop_ = 1e30;
}

void ParticleEffect::advance(float dt) {
    if (playing_) {
        time_ += dt;
        if (!loop && time_ >= duration) stop();
    } else if (sinceStop_ < 1e30) {
        sinceStop_ += dt;
    }
}

std::vector<ParticleEffect*> Particles::effects() const {
    std::vector<ParticleEffect*> out;
    for (auto& r : effects_)
        if (ParticleEffect* e = r.get()) out.push_back(e);
    return out;
}

void Particles::add(ParticleEffect& e) {
    // Gone effects stay in the list until the next advance() sweeps them out (effects() skips
    // them), so that an effect made during a shot costs no walk over the others. A new effect
    // is almost always the newest one: it goes at the end. One woken later than others made
    // after it (an object that was inactive at first) still goes in its place by creation
    // order, found among the live entries.
    const uint64_t order = e.creationOrder();
    const ParticleEffect* newest = nullptr;
    for (auto it = effects_.rbegin(); it != effects_.rend() && !newest; ++it) newest = it->get();
    if (!newest || newest->creationOrder() < order) {
        effects_.emplace_back(e);
        return;
    }
    std::erase_if(effects_, [](const Ref<ParticleEffect>& r) { return !r; });
    auto at = std::upper_bound(
        effects_.begin(), effects_.end(), order,
        [](uint64_t o, const Ref<ParticleEffect>& r) { return o < r->creationOrder(); });
    effects_.insert(at, Ref<ParticleEffect>(e));
}

void Particles::advance(float dt) {
    std::erase_if(effects_, [](const Ref<ParticleEffect>& r) { return !r; });
    for (auto& r : effects_)
        if (ParticleEffect* e = r.get()) e->advance(dt);
}

}  // namespace horde
