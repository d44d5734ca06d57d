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
    std::erase_if(effects_, [](const Ref<ParticleEffect>& r) { return !r; });
    auto at = std::upper_bound(
        effects_.begin(), effects_.end(), e.creationOrder(),
        [](uint64_t order, const Ref<ParticleEffect>& r) { return order < r->creationOrder(); });
    effects_.insert(at, Ref<ParticleEffect>(e));
}

void Particles::advance(float dt) {
    std::erase_if(effects_, [](const Ref<ParticleEffect>& r) { return !r; });
    for (auto& r : effects_)
        if (ParticleEffect* e = r.get()) e->advance(dt);
}

}  // namespace horde
