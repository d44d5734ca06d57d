// What the aim assists see along the view: a zombie under the crosshair, or one close to it.
#pragma once

#include "platform/core/Math.h"

namespace horde {

class World;

namespace aim {

// How close the view's ray must pass to a zombie's body for the slowdown: metres from its
// upright axis, which runs from kBodyLow to kBodyHigh above its feet.
inline constexpr float kNearMetres = 0.8f;
inline constexpr float kBodyLow = 0.2f, kBodyHigh = 1.8f;

// Whether the first thing the ray from `origin` along `forward` meets within `range` metres is
// a zombie that is not dead yet (the shot a weapon would fire there hits it).
bool onZombie(World& w, Vec3 origin, Vec3 forward, float range);

// Whether the ray passes within kNearMetres of the body axis of a living zombie in front of it
// and within `range`. Cost: one pass over the zombies.
bool nearZombieBody(World& w, Vec3 origin, Vec3 forward, float range);

}  // namespace aim
}  // namespace horde
