// What the gun shop shows of each gun besides the tuning table: the display name, the sights
// line, and the full length of each figure bar.
#pragma once

#include <string>

#include "scenes/weapons/GunTuning.h"

namespace horde::scenes::menu {

// The name a player reads; the weapon objects keep their own names (kGuns[].name) for scripts.
inline const char* gunDisplayName(int number) {
    static constexpr const char* kNames[] = {
        "Pistol", "Silenced Pistol", "AGRAM",  "Uzi",  "Vector", "MP5",
        "P90",    "Shotgun",         "SCAR-L", "M416", "AKM",    "Rocket Launcher"};
    return number >= 1 && number <= 12 ? kNames[number - 1] : "";
}

// The sights a gun takes: its fixed ones from the table, or the attachment panel's choice.
inline std::string gunSightsLine(const tuning::GunTuning& t) {
    if (t.kind == tuning::GunKind::Rifle) return "Any sight, suppressor";
    std::string s = t.threeXScope ? "3x scope" : t.redDot ? "Red dot" : "Iron sight";
    return t.supresser ? s + ", suppressor" : s + " fitted";
}

// A bar is full at these values (and stays full above them: the launcher's 300 damage a blast
// would otherwise shrink every other gun's damage bar to a sliver).
inline constexpr float kDamageBarFull = 100;   // per hit
inline constexpr float kFireRateBarFull = 20;  // shots per second
inline constexpr float kMagazineBarFull = 50;  // rounds
inline constexpr float kReloadBarFull = 4;     // seconds

}  // namespace horde::scenes::menu
