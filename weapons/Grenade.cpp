// Grenade: the fuse and the blast.
#include "weapons/Grenade.h"

#include "platform/core/World.h"
#include "weapons/Explosions.h"

namespace horde {

// Copies delay into the fuse, runs it down by frame time, and raises hasExploded only after
// Explode() returns, so the blast isn't repeated.
void Grenade::start() { countdown = delay; }

void Grenade::update() {
    countdown -= world().time().deltaTime();
    if (countdown <= 0 && !hasExploded) {
        Explode();
        hasExploded = true;
    }
}

void Grenade::Explode() { weapons::blast(gameObject(), explosionEffect, force, radius, 0, false); }

}  // namespace horde
