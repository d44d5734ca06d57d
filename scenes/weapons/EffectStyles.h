// The looks of the weapons' effects: muzzle flashes with tracers, impacts by surface, blood,
// the blast and the rocket's flame and smoke trail.
#pragma once

#include <memory>

#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleStyle.h"
#include "platform/physics/Surface.h"
#include "scenes/weapons/GunTuning.h"

namespace horde::scenes {

// A shot's flash at the muzzle with its short light and, for every gun but the launcher, a
// tracer (the shotgun's a few, spread); the launcher's a backblast of smoke instead.
ParticleStyle muzzleFlashStyle(tuning::GunKind kind);
// A spent case thrown out of the ejection port (along the effect's forward), falling away.
ParticleStyle shellCaseStyle();
// A bullet's impact: dust for sand and earth, stone chips and dust, wood splinters, metal
// sparks, a splash on water; `impactStyle()` is the default (grey dust and a few chips).
// Built once, kept for the process; the table by surface is shared by every impact.
const ParticleStyle& impactStyle();
const std::shared_ptr<const ParticleEffect::SurfaceStyles>& impactStylesBySurface();
// A hit on a zombie: a spray of blood, drops that fall and a pool on the ground below.
const ParticleStyle& bloodStyle();
// The blast: a fireball, smoke, debris, sparks, a flash of light and a ring on the ground.
ParticleStyle explosionStyle();
// The rocket in flight: its flame, and the smoke it leaves hanging behind it.
ParticleStyle rocketFlameStyle();
ParticleStyle rocketSmokeStyle();

}  // namespace horde::scenes
