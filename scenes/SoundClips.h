// Every sound clip the scenes make, each with its name, its length and the recipe the window
// synthesises it from.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "scenes/weapons/GunTuning.h"
#include "scenes/zombies/ZombieTuning.h"

namespace horde::scenes::sounds {

AudioClipRef shot(const tuning::GunTuning& gun);            // "gunShot_<gun>", 0.4 s
AudioClipRef suppressedShot(const tuning::GunTuning& gun);  // "supressedShot_<gun>", 0.3 s
AudioClipRef rocketLaunch();                                // 0.4 s
AudioClipRef shotgunPump();                                 // 0.6 s
AudioClipRef reload();                                      // 2.5 s
AudioClipRef aimIn();                                       // 0.3 s
AudioClipRef hitTick();                                     // 0.08 s
AudioClipRef killTick();                                    // 0.2 s
AudioClipRef dryFire();                                     // 0.06 s
AudioClipRef cry(const tuning::ZombieKind& kind);           // "zombie<k>_cry"
AudioClipRef run(const tuning::ZombieKind& kind);           // "zombie<k>_run", a loop
AudioClipRef footsteps();                                   // a loop
AudioClipRef gateOpen();                                    // 2 s
AudioClipRef zombiesFall();                                 // the siren, 2.5 s
AudioClipRef menuSong();                                    // 150 s
AudioClipRef menuMarch();                                   // 140 s
AudioClipRef nationalDaySong();                             // 160 s

// One of each, in the order of the README's table: the guns' shots (plain and, for pistols
// and rifles, suppressed), the weapons' other sounds, the HUD's cues, the zombies' cries and
// running loops, the player's footsteps, the gate and the siren, the songs.
const std::vector<AudioClipRef>& all();

}  // namespace horde::scenes::sounds
