// The particles service: advances every particle effect of the world at frame step 7.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace horde {

class ParticleEffect;

class Particles : public Service {
public:
    static constexpr int kPhase = 400;
    explicit Particles(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    // Live effects in creation order (what the renderer draws).
    std::vector<ParticleEffect*> effects() const;
    void add(ParticleEffect& e);
    void advance(float dt) override;

private:
    std::vector<Ref<ParticleEffect>> effects_;
};

}  // namespace horde
