// The particles service: advances every particle effect of the world at frame step 7.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/physics/Surface.h"
#include "platform/ui/Color.h"

namespace horde {

class ParticleEffect;
struct EffectLook;
struct ParticleStyle;

class Particles : public Service {
public:
    static constexpr int kPhase = 400;
    explicit Particles(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    // Live effects in creation order.
    std::vector<ParticleEffect*> effects() const;
    void add(ParticleEffect& e);
    void advance(float dt) override;
    void sceneBuilt() override;
    // Goes up by one at every scene build (a load or a reload): what was out before is gone.
    uint64_t sceneSerial() const { return scenes_; }

    // An effect played once, with no object of its own: `look` starts at once at the pose (its
    // style the one for `surface`), plays and lets its particles live out as an effect with
    // those settings would, and is gone `seconds` of game time later (as an object destroyed
    // then would be) or at the next scene build. It takes the numbers of the creation order that
    // an effect object would (the object's and its effect's), so it sorts among the effects by
    // when it was played and what is made after it is numbered the same either way. A null
    // look plays nothing.
    void playOnce(std::shared_ptr<const EffectLook> look, Vec3 position, Quat rotation,
                  Surface surface, float seconds);

    struct OneShot {
        std::shared_ptr<const EffectLook> look;
        Vec3 position;
        Quat rotation;
        Surface surface = Surface::Default;
        uint64_t order = 0;  // its number in the creation order
        double time = 0;     // seconds since it started
        double sinceStop = 1e30;
        double endsAt = 0;  // game time it is gone
        bool playing = true;
    };
    // One-shots still out, oldest first.
    const std::vector<OneShot>& oneShots() const { return shots_; }

    // One thing the window draws: a live effect (active and enabled) or a one-shot. Pointers
    // are good for the call that got them only.
    struct Drawn {
        const ParticleStyle* style = nullptr;  // the style drawn now
        Vec3 position;
        Quat rotation;
        uint64_t order = 0;   // its object's creation order, or the one-shot's
        uint64_t serial = 0;  // goes up at each start
        double time = 0;      // seconds since it started
        bool playing = false, alive = false;
        int layer = 0;  // physics layer of its object (a one-shot: 0)
        Color color;    // for an effect without a style: colour, size, rate, lifetime
        float size = 0, rate = 0, startLifetime = 0;
    };
    // Everything to draw, effects and one-shots together in creation order.
    std::vector<Drawn> drawn() const;

private:
    uint64_t scenes_ = 0;
    std::vector<Ref<ParticleEffect>> effects_;
    std::vector<OneShot> shots_;
};

}  // namespace horde
