// What an effect's particles look like and how they move: data the scene sets, the window draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/ui/Color.h"

namespace horde {

// The soft sprites the window paints by code (one texture for all of them).
enum class ParticleSprite : uint8_t {
    Soft,    // a round glow fading to its rim
    Puff,    // a cloudy blob (smoke, dust)
    Flare,   // a bright star with rays (flash, flame)
    Streak,  // a thin bright line (tracers, sparks, stretched along their motion)
    Ring,    // a thin circle (the blast's ring on the ground)
    Chunk,   // a hard-edged shard (debris, splinters, chips)
    Splat,   // a ragged blot (blood drops and pools)
};

// Alpha covers what is behind (smoke, blood, debris); additive brightens it (fire, sparks).
enum class ParticleBlend : uint8_t { Alpha, Additive };

// One stream of particles of an effect. Each particle leaves the effect's origin (with a random
// offset within `radius`) along the effect's forward axis, within `spread` of it (0: straight
// ahead, 1: any direction of the hemisphere around forward, 2: any direction at all; `upward`
// spreads about the world's up instead), at a
// speed between speedMin and speedMax; it falls with `gravity` (m/s^2, negative rises), slows
// by `drag` (1/s), grows from startSize to endSize and turns from startColor to endColor over
// a life between lifeMin and lifeMax seconds.
struct ParticleLayer {
    ParticleSprite sprite = ParticleSprite::Soft;
    ParticleBlend blend = ParticleBlend::Alpha;
    int burst = 0;    // particles at each start of the effect
    float rate = 0;   // particles a second while the effect plays
    float delay = 0;  // seconds after the start before this layer emits (within duration)
    float lifeMin = 0.5f, lifeMax = 0.5f;
    float speedMin = 1, speedMax = 1;  // m/s
    float spread = 1;
    float radius = 0;  // m
    float gravity = 0;
    float drag = 0;
    float startSize = 0.1f, endSize = 0.1f;  // m across
    Color startColor = Color::white(), endColor = {1, 1, 1, 0};
    float stretch = 0;    // > 0: drawn as a line along the motion, this many seconds of it long
    bool flat = false;    // lies flat on the ground below the origin (rings, pools)
    bool world = false;   // drawn among the world (by the view camera) whatever the effect's layer
    bool spin = true;     // turned at a random angle, slowly rotating
    bool upward = false;  // spread about the world's up instead of the effect's forward
};

// A short point light an effect casts on the world while it plays (a flash, a blast).
struct ParticleLight {
    Color color = Color::clear();  // rgb: its strength at the centre (may exceed 1); 0: no light
    float radius = 0;              // m: fades to nothing there
    float seconds = 0;             // fades out over this time after each start; 0: steady
                                   // while the effect plays
};

// The layers of a style, made once and then shared: a copy of a style (each shot's impact copies
// its template's look, and the window's emitter copies the effect's) shares the list instead of
// copying it. Changing a list that others share gives it one of its own first, so a change never
// reaches the copies; read access is const only, so that reading a shared list never copies it.
class ParticleLayers {
public:
    ParticleLayers() = default;
    ParticleLayers(std::initializer_list<ParticleLayer> l) {
        if (l.size()) list_ = std::make_shared<std::vector<ParticleLayer>>(l);
    }
    size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }
    const ParticleLayer& operator[](size_t i) const { return (*list_)[i]; }
    const ParticleLayer* begin() const { return list_ ? list_->data() : nullptr; }
    const ParticleLayer* end() const { return list_ ? list_->data() + list_->size() : nullptr; }
    void push_back(const ParticleLayer& l) { own().push_back(l); }
    ParticleLayer& edit(size_t i) { return own().at(i); }
    // Whether the two read the very same list (a copy not changed since).
    bool sharedWith(const ParticleLayers& o) const { return list_ && list_ == o.list_; }

private:
    std::vector<ParticleLayer>& own() {
        if (!list_)
            list_ = std::make_shared<std::vector<ParticleLayer>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<ParticleLayer>>(*list_);
        return *list_;
    }
    std::shared_ptr<std::vector<ParticleLayer>> list_;
};

struct ParticleStyle {
    ParticleLayers layers;
    ParticleLight light;
    // Layers the ground is looked for on, for flat layers (bit n: layer n).
    uint32_t groundLayers = 0xffffffffu;
    // A hit on a figure (blood): marks the body near the origin and makes it flinch.
    bool marksFigure = false;
    bool empty() const { return layers.empty() && !(light.radius > 0); }
};

}  // namespace horde
