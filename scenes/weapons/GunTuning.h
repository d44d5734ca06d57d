// The tuning table of the twelve guns, the missile and the explosion: price, magazine, damage,
// fire rate, range, push and fixed sights, each with the reason for its value.
#pragma once

#include <array>

namespace horde::tuning {

// Physics layer of missiles: it does not collide with the player's layer (the missile leaves
// the launch point inside the player's reach) nor with other missiles.
inline constexpr int kMissileLayer = 10;
// Layer of the guns in hand and everything on them (sights, flashes): the weapon camera draws
// this layer alone, with its own field of view, over the view camera's picture, which leaves it
// out. Nothing on it has a collider.
inline constexpr int kWeaponLayer = 12;

enum class GunKind { Pistol, Rifle, Shotgun, Launcher };

struct GunTuning {
    int number;        // gun number 1 to 12 (DataHandler::selectedGun)
    const char* name;  // the weapon object's name
    GunKind kind;
    int price;          // coins in the shop; 0: always owned
    int maxAmmo;        // magazine
    float damage;       // per hit (the launcher's: per zombie in the blast)
    float fireRate;     // shots per second while fire is held (pistols: taps, not limited)
    float range;        // m
    float impectForce;  // N into a hit body
    // Sights fixed on the object (pistols, shotgun, launcher); rifles take the menu's choice.
    bool ironSight, redDot, threeXScope, supresser;
};

// Against the zombie table (health 50, 75, 100, 150, 400; the fastest runs 4.5 m/s, the player
// 6 m/s, 3 while aiming): every gun kills a kind-1 zombie in at most three hits and a kind-5
// brute within two magazines, so every level of the table can be won with any gun by backing
// off to reload (3.7 s for a dry rifle, 2.8 s for a pistol). Damage per second rises with
// price, and so does the magazine or the reach, so that every purchase is felt.
// Prices follow the pay: the 30 Dust levels pay about 12,800 coins in all (4 for level 1, some
// 1,100 for level 30), so the first upgrade comes within the first ten levels, a battle rifle
// after about two thirds of Dust, and the launcher is the reward for finishing a second map.
inline constexpr std::array<GunTuning, 12> kGuns = {{
    // The free starter: 20 a shot (kind 1 in three taps), 12 rounds. Taps are not limited by
    // fireRate; a player taps about four a second, some 80 a second, enough for the first
    // levels and, with kiting, for the brute (20 taps).
    {1, "pistel1", GunKind::Pistol, 0, 12, 20, 15, 60, 30, true, false, false, false},
    // The cheap upgrade: harder hits (two for kind 1), a longer magazine, a red dot and a
    // suppressor fitted, so it is the quiet, precise pistol.
    {2, "pistel2", GunKind::Pistol, 250, 15, 30, 15, 70, 40, false, true, false, true},
    // The first automatic: 22 x 12 a second = 264 a second, short reach; cheap crowd control.
    {3, "agram", GunKind::Rifle, 500, 30, 22, 12, 80, 30, false, false, false, false},
    // Sprays: the highest fire rate of its class but light hits and the shortest range.
    {4, "uzi", GunKind::Rifle, 800, 32, 18, 16, 60, 20, false, false, false, false},
    // Faster still than the uzi per second (360) with a little more reach.
    {5, "vector", GunKind::Rifle, 1100, 30, 20, 18, 70, 25, false, false, false, false},
    // The accurate sub-machine gun: kind 2 in three hits, reaches 90 m.
    {6, "mp5", GunKind::Rifle, 1500, 30, 25, 13, 90, 30, false, false, false, false},
    // The big magazine: 50 rounds for the kill-wave levels where reloading is the danger.
    {7, "p90", GunKind::Rifle, 2000, 50, 22, 15, 90, 30, false, false, false, false},
    // One ray a shot through a random point of the middle fifth: 70 a hit kills kind 1 and
    // nearly kind 2 at once; slow (1.5 a second) and short (30 m), best at close range. Its
    // iron sight is fixed.
    {8, "shotgun", GunKind::Shotgun, 2600, 8, 70, 1.5f, 30, 120, true, false, false, false},
    // The battle rifles: heavy hits, long reach (150 m), slower fire. The scar: 40 a hit.
    {9, "scarl", GunKind::Rifle, 3200, 25, 40, 9, 150, 50, false, false, false, false},
    // The all-rounder: 35 x 11 = 385 a second, the best sustained fire.
    {10, "m416", GunKind::Rifle, 3800, 30, 35, 11, 150, 45, false, false, false, false},
    // The hardest hitter of the rifles: kind 3 in three hits, kind 5 in nine.
    {11, "akm", GunKind::Rifle, 4500, 30, 45, 9, 150, 60, false, false, false, false},
    // One missile per 3.7 s cycle; 300 to every zombie within 5 m: a crowd of kinds 1 to 4 in
    // one blast, a brute in two. Its range is the missile's flight (4 s); iron sight fixed.
    {12, "rocket", GunKind::Launcher, 8000, 1, 300, 1, 0, 0, true, false, false, false},
}};

// Gun `number` (1 to 12), or nullptr.
inline const GunTuning* gunTuning(int number) {
    return number >= 1 && number <= 12 ? &kGuns[number - 1] : nullptr;
}

// The missile: 1 kg without gravity or drag, pushed by a steady 40 N (40 m/s²) at any frame
// rate: it covers about 20 m in its first second and some 300 m within its 4 s life, straight
// ahead of the launcher.
inline constexpr float kMissileMass = 1;
inline constexpr float kMissilePush = 40;         // HomingMissle::constantForceSpeed, N
inline constexpr float kExplosionForce = 700;     // N at the centre, as the default
inline constexpr float kExplosionSeconds = 1.2f;  // the burst's own length (the object lives 2 s)
inline constexpr float kMuzzleFlashSeconds = 0.05f;
// A shot's brass case in flight: its effect plays this long and sends out one case (a shot while
// one flies sends none).
inline constexpr float kShellEjectSeconds = 0.45f;

// Where a gun in hand sits from the view camera (m: right, up, ahead): its weapon object's place.
// The gun models' aim clips move the gun from here so that its sight line lies on the view's
// axis, so the asset generator reads the same numbers.
inline constexpr float kWeaponHipX = 0.25f, kWeaponHipY = -0.25f, kWeaponHipZ = 0.5f;

// Weapon-camera and view-camera fields of view when not aiming (the aim table narrows them).
inline constexpr float kViewFieldOfView = 55, kWeaponFieldOfView = 40;

// The in-level and the menu sensitivity sliders: degrees a 60-pixel drag turns (MouseLook),
// at any frame rate. The first-run value 2 (written when the welcome panel is dismissed) lies
// inside; an absent key reads as 0 and is clamped up to the minimum, so the view always turns.
inline constexpr float kSensitivityMin = 0.5f, kSensitivityMax = 10;

}  // namespace horde::tuning
