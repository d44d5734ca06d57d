// DestroyExplosionParticle: the timed removal.
#include "weapons/DestroyExplosionParticle.h"

#include "platform/core/World.h"

namespace horde {

void DestroyExplosionParticle::awake() { world().destroy(gameObject(), kLifeSeconds); }

}  // namespace horde
