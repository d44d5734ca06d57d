// The particles service: advances every particle effect of the world at frame step 7.
#pragma once

#include <cstdint>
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
    void sceneBuilt() override { ++scenes_; }
    // Goes up by one at every scene build (a load or a reload): what was out before is gone.
    uint64_t sceneSerial() const { return scenes_; }

private:
    uint64_t scenes_ = 0;
    std::vector<Ref<ParticleEffect>> effects_;
};

}  // namespace horde
