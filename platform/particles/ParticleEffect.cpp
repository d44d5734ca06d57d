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

void ParticleEffect::setLook(const EffectLook& l) {
    look = l.look;
    color = l.color;
    size = l.size;
    rate = l.rate;
    duration = l.duration;
    startLifetime = l.startLifetime;
    style = l.style;
    surfaceStyles = l.surfaceStyles;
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
    // A one-shot moves on as a non-looping effect does, then goes when it is due: at this
    // step of the frame whose end would have removed an object destroyed with that delay.
    constexpr double kDueSlack = 1e-7;  // the world's own for delayed removals
    const double now = world().time().time();
    for (OneShot& s : shots_) {
        if (s.playing) {
            s.time += dt;
            if (s.time >= s.look->duration) {
                s.playing = false;
                s.sinceStop = 0;
            }
        } else if (s.sinceStop < 1e30) {
            s.sinceStop += dt;
        }
    }
    std::erase_if(shots_, [now](const OneShot& s) { return s.endsAt <= now + kDueSlack; });
}

void Particles::sceneBuilt() {
    ++scenes_;
    shots_.clear();
}

void Particles::playOnce(std::shared_ptr<const EffectLook> look, Vec3 position, Quat rotation,
                         Surface surface, float seconds) {
    if (!look) return;
    OneShot s;
    s.look = std::move(look);
    s.position = position;
    s.rotation = rotation;
    s.surface = surface;
    s.order = world().takeCreationOrder(2);
    s.endsAt = world().time().time() + std::max(0.0f, seconds);
    shots_.push_back(std::move(s));
}

std::vector<Particles::Drawn> Particles::drawn() const {
    std::vector<Drawn> out;
    out.reserve(effects_.size() + shots_.size());
    auto shot = shots_.begin();
    auto putShot = [&out](const OneShot& s) {
        Drawn d;
        d.style = &s.look->styleFor(s.surface);
        d.position = s.position;
        d.rotation = s.rotation;
        d.order = s.order;
        d.serial = 1;
        d.time = s.time;
        d.playing = s.playing;
        d.alive = s.playing || s.sinceStop < s.look->startLifetime;
        d.color = s.look->color;
        d.size = s.look->size;
        d.rate = s.look->rate;
        d.startLifetime = s.look->startLifetime;
        out.push_back(d);
    };
    for (const auto& r : effects_) {
        const ParticleEffect* e = r.get();
        if (!e || !e->isActiveAndEnabled()) continue;
        // Both lists are in creation order: the one-shots played before this effect go first.
        for (; shot != shots_.end() && shot->order < e->creationOrder(); ++shot) putShot(*shot);
        const GameObject& o = e->gameObject();
        Drawn d;
        d.style = &e->activeStyle();
        d.position = o.position();
        d.rotation = o.rotation();
        d.order = o.creationOrder();
        d.serial = e->playSerial();
        d.time = e->time();
        d.playing = e->isPlaying();
        d.alive = e->isAlive();
        d.layer = o.layer;
        d.color = e->color;
        d.size = e->size;
        d.rate = e->rate;
        d.startLifetime = e->startLifetime;
        out.push_back(d);
    }
    for (; shot != shots_.end(); ++shot) putShot(*shot);
    return out;
}

}  // namespace horde
