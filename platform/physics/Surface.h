// What a collider is made of, for what a hit on it looks and sounds like.
#pragma once

#include <cstdint>

namespace horde {

// Set by the scene on a collider (Collider::surface); a shot's impact effect takes the surface
// of the collider it hit and shows that surface's particles (ParticleEffect::surface).
enum class Surface : uint8_t { Default, Dust, Stone, Wood, Metal, Flesh, Water };

}  // namespace horde
