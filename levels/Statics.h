// The resets of the game logic's process-wide statics: the state of one level, and all of it.
#pragma once

namespace horde::levels {

// State that lives for one level, back to how a level starts: the level figures
// (SceneController's temporaryKills, score, reward, totalDamage), the kind spawners' shared
// counts and intervals (ZombieOne ... ZombieFive), the weapon-kind flags (all four lowered)
// and the aim statics of the four weapon controllers. The level controller calls it first
// thing in its creation step, so before any object of the level is set up: before the kind
// spawners copy the level's counts and before the weapon selector brings the chosen gun into
// the hand, whose enable call raises its kind flag. The level configuration (zombie1number ...
// dustAreaNumber) is not level state: a level outside the table plays with the last one.
void resetLevelStatics();

// Every static of the game logic back to its process-start value: resetLevelStatics(), then
// the cross-scene record (DataHandler), the level configuration and the unlock statics, the
// wallet and the career totals, the feed's flags and link, the player handle, and which unusable
// saved values were said. A game never calls it (those outlive a level); tests and benchmarks
// that play several worlds in one process start each from it.
void resetStatics();

}  // namespace horde::levels
