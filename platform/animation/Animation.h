// The animation service: moves every Animator of the world at frame step 7.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace horde {

class Animator;

// Animators join it when they wake and are moved in creation order, so that the order of
// their animation events never depends on anything but the scene.
class Animation : public Service {
public:
    static constexpr int kPhase = 250;  // after navigation (200), before audio and particles
    explicit Animation(World& w) : Service(w) {}
    int phase() const override { return kPhase; }

    void add(Animator& a);
    void advance(float dt) override;

private:
    std::vector<Ref<Animator>> animators_;
    bool sorted_ = true;
};

}  // namespace horde
