// The tuning table of the five zombie kinds: toughness, pace, reach, sight, and the blow's tag.
#pragma once

#include <array>

namespace horde::tuning {

// The physics layer of zombie bodies and their attack volumes.
inline constexpr int kZombieLayer = 9;

// One kind of zombie. The blow itself is not here: the player's body takes it by `blowTag`
// ("zombie1" 2, "zombie2" 4, "zombie3" 6, "zombie4" 12, "zombie5" 40 of 100 health).
struct ZombieKind {
    int kind;                      // 1 to 5, the level table's kind column
    const char* templateName;      // "Zombie1" ...
    const char* blowTag;           // tag of the attack volume
    float health;                  // Enemy::health
    float damageToCountWhenWin;    // Enemy share of the level's damage figure at death
    float speed;                   // NavAgent, m/s
    float stoppingDistance;        // NavAgent, m; the attack starts within this + 0.6
    float lookRadius;              // EnemyController, m
    float swingSeconds;            // one attack animation loop: one blow at most per loop
    float bodyRadius, bodyHeight;  // capsule, m
    const char* material;          // the renderer's palette entry
};

// The player walks at 6 m/s, 3 m/s while aiming a rifle, and has 100 health. Rifles do about
// 25 to 40 a hit at 8 to 10 hits a second, pistols about 20 to 30 at 3 a second. The kill target
// is every zombie the spawners make, so every kind must reach the player: spawn points stand
// within the kind's look radius of where the player holds out (a zombie that never notices the
// player idles, and the level cannot be won without hunting it down).
//
// Damage share = health: the level's damage figure (and so the score and the coins) pays what
// the player had to deal, whichever gun dealt it.
inline constexpr std::array<ZombieKind, 5> kZombieKinds = {{
    // Kind 1, the shambler of the first levels (alone in levels 1 and 2). The default 50 health
    // falls to two rifle hits; 2 m/s is below the aiming walk, so a new player can back off
    // while shooting and learn the controls. Blows of 2 take 50 swings to kill.
    {1, "Zombie1", "zombie1", 50, 50, 2.0f, 1.0f, 25, 1.4f, 0.4f, 1.8f, "zombie1"},
    // Kind 2, from level 3: tougher (three hits) and a little faster, still slower than the
    // aiming walk, so standing ground against a pair of them works.
    {2, "Zombie2", "zombie2", 75, 75, 2.8f, 1.0f, 25, 1.2f, 0.4f, 1.8f, "zombie2"},
    // Kind 3, from level 5: the runner. At 3.6 m/s it closes on a player who aims while walking
    // backwards, so the player must stand and shoot, or stop aiming and run (6 m/s). Sees
    // farther so that it comes from the far spawn points too.
    {3, "Zombie3", "zombie3", 100, 100, 3.6f, 1.0f, 30, 1.1f, 0.4f, 1.8f, "zombie3"},
    // Kind 4, from level 12: fast and hard-hitting (12 a blow, nine blows kill) but still
    // slower than the unaimed run, so the player can always break away to reload. A 1.3 s
    // swing keeps one of them at about 9 health a second: ten seconds to deal with it.
    {4, "Zombie4", "zombie4", 150, 150, 4.5f, 1.1f, 35, 1.3f, 0.45f, 1.9f, "zombie4"},
    // Kind 5, from level 16: the brute. 40 a blow (three kill), so it is slow (2.4 m/s) and
    // swings slowly (2 s, the first blow 0.8 s into it) to leave time to shoot or step away; 400
    // health is a magazine or a
    // rocket. A wider body stops farther off, and it notices the player from far away so that
    // none is left idle in a corner of the larger maps.
    {5, "Zombie5", "zombie5", 400, 400, 2.4f, 1.3f, 40, 2.0f, 0.55f, 2.3f, "zombie5"},
}};

// The figures' look: kinds slower than this (m/s) chase with the shambling walk clip, faster
// ones with the run; a change of clip blends over this many seconds.
inline constexpr float kShambleBelowSpeed = 2.5f;
inline constexpr float kClipCrossFadeSeconds = 0.18f;
// A hit throws the body back by this much for a moment (degrees at the peak, 0.3 s in all).
inline constexpr float kFlinchDegrees = 9;
// A fallen body lies still, then sinks this deep (m) into the ground before it is removed
// (Enemy::kRemoveAfterSeconds after the death): from kSinkAfterSeconds into the fall, over
// kSinkSeconds.
inline constexpr float kSinkAfterSeconds = 1.7f, kSinkDepth = 0.8f, kSinkSeconds = 1.25f;

// The kind's row; kind outside 1 to 5 gives nullptr.
inline const ZombieKind* zombieKind(int kind) {
    return kind >= 1 && kind <= 5 ? &kZombieKinds[kind - 1] : nullptr;
}

// Shared by every kind.
inline constexpr float kZombieAcceleration = 8;    // m/s²
inline constexpr float kZombieAngularSpeed = 360;  // degrees/s: turns to its path at once
inline constexpr float kZombieMass = 70;           // kg, for shots' pushes
inline constexpr float kAttackHandRadius = 0.35f;  // m, the attack volume
// The hand sits this far short of the stopping distance, in front of the body: at rest it is
// inside the player's 0.4 m capsule, and the strike lands.
inline constexpr float kAttackHandInset = 0.3f;         // m
inline constexpr float kAttackHandHeightShare = 0.65f;  // of the body height
// The attack volume is on between these fractions of the swing.
inline constexpr float kAttackOnAt = 0.4f, kAttackOffAt = 0.65f;
inline constexpr float kCrySeconds = 1.5f, kRunLoopSeconds = 2.0f, kFallSeconds = 1.5f;

}  // namespace horde::tuning
