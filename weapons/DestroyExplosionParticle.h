// DestroyExplosionParticle: removes an explosion effect object 2 s after it appears.
#pragma once

#include "platform/core/Component.h"

namespace horde {

// On an effect template's root: the removal is scheduled when the copy is created (its
// creation call), 2 s of game time ahead.
class DestroyExplosionParticle : public Component {
public:
    static constexpr float kLifeSeconds = 2;

protected:
    void awake() override;
};

}  // namespace horde
