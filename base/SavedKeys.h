// The one table of every saved key: its name, its type and what it reads as when absent.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace horde {

class Store;

namespace keys {

// The values of an int key that the game can use: lowest to highest or, for a gun key, 0 (not
// owned) and the gun's number (owned) only.
struct IntRange {
    int lowest;
    int highest;
    int gun = 0;  // a gun key's gun number; 0 for other keys
    constexpr bool contains(int v) const {
        return gun != 0 ? v == 0 || v == gun : v >= lowest && v <= highest;
    }
};
inline constexpr IntRange kAnyInt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
inline constexpr IntRange kFlag{0, 1};
inline constexpr IntRange kCoins{0, std::numeric_limits<int>::max()};
// A progress key counts map positions from 1; anything past the map's last level opens it all.
inline constexpr IntRange kProgress{1, std::numeric_limits<int>::max()};
constexpr IntRange gunKey(int gunNumber) { return {0, 0, gunNumber}; }

// An int key. `absent` is what a reader gets for a key never written. The three map-progress
// keys have a second absent value: the level buttons read them as 1 (the first button is always
// open) while the raise on returning to the main menu compares against 0.
struct IntKey {
    std::string_view name;
    int absent;
    int absentWhenRaising;
    IntRange usable;
    constexpr IntKey(std::string_view n, int a, IntRange u = kAnyInt)
        : name(n), absent(a), absentWhenRaising(a), usable(u) {}
    constexpr IntKey(std::string_view n, int a, int raising, IntRange u)
        : name(n), absent(a), absentWhenRaising(raising), usable(u) {}
};

// A float key. Booleans kept in floats use 0 and 1. Any finite value is one the game can use.
struct FloatKey {
    std::string_view name;
    float absent;
};

// Coins.
inline constexpr IntKey MoneySave{"MoneySave", 0, kCoins};  // the coin balance
// Career totals.
inline constexpr FloatKey score{"score", 0};    // career total score
inline constexpr FloatKey damage{"damage", 0};  // career total damage
inline constexpr FloatKey kills{"kills", 0};    // career total kills
// Map progress. The level-reached keys hold a position within their own map, counted from 1.
// 1: the Jungle and City maps are open.
inline constexpr IntKey unlockleveltenindust{"unlockleveltenindust", 0, kFlag};
inline constexpr IntKey levelReachedDust{"levelReachedDust", 1, 0, kProgress};
inline constexpr IntKey levelReachedJungle{"levelReachedJungle", 1, 0, kProgress};
inline constexpr IntKey levelReachedCity{"levelReachedCity", 1, 0, kProgress};
// Gun ownership: gun N (2 to 12) is owned when its key holds N. Gun 1 has no key.
inline constexpr IntKey pistel2{"pistel2", 0, gunKey(2)};
inline constexpr IntKey agram{"agram", 0, gunKey(3)};
inline constexpr IntKey uzi{"uzi", 0, gunKey(4)};
inline constexpr IntKey vector{"vector", 0, gunKey(5)};
inline constexpr IntKey mp5{"mp5", 0, gunKey(6)};
inline constexpr IntKey p90{"p90", 0, gunKey(7)};
inline constexpr IntKey shotgun{"shotgun", 0, gunKey(8)};
inline constexpr IntKey scarl{"scarl", 0, gunKey(9)};
inline constexpr IntKey m416{"m416", 0, gunKey(10)};
inline constexpr IntKey akm{"akm", 0, gunKey(11)};
inline constexpr IntKey rocket{"rocket", 0, gunKey(12)};
// Settings and flags.
inline constexpr FloatKey SensitivityValue{"SensitivityValue", 0};  // look sensitivity
inline constexpr FloatKey musicFloat{"musicFloat", 0};              // menu music: 0 on, 1 off
inline constexpr FloatKey audioFloat{"audioFloat", 0};              // all sound: 0 on, 1 off
inline constexpr IntKey welcome{"welcome", 0, kFlag};  // 1 once the welcome panel was dismissed
inline constexpr IntKey Rate{"Rate", 0, kFlag};        // 1 once the rate button was pressed
inline constexpr IntKey March{"March", 0, kFlag};      // 1: the last lookup found a march country
inline constexpr IntKey PakistanDay{"PakistanDay", 0, kFlag};  // 1 selects the national-day theme

// The ownership key of gun number 2 to 12; nullptr for gun 1 (always owned) and other numbers.
const IntKey* ownershipKey(int gunNumber);

// The attachment panel's last choice for each rifle-class gun (3 to 7, 9 to 11), so that the
// panel opens as the player left it, run after run. They sit beside the table of the 26 keys
// above (kAll), in a table of their own (kAttachmentKeys), with names none of those has.
inline constexpr IntRange kSightNumber{1, 3};  // 1 iron sight, 2 red dot, 3 3x scope
inline constexpr IntKey agramSight{"agramSight", 1, kSightNumber};
inline constexpr IntKey uziSight{"uziSight", 1, kSightNumber};
inline constexpr IntKey vectorSight{"vectorSight", 1, kSightNumber};
inline constexpr IntKey mp5Sight{"mp5Sight", 1, kSightNumber};
inline constexpr IntKey p90Sight{"p90Sight", 1, kSightNumber};
inline constexpr IntKey scarlSight{"scarlSight", 1, kSightNumber};
inline constexpr IntKey m416Sight{"m416Sight", 1, kSightNumber};
inline constexpr IntKey akmSight{"akmSight", 1, kSightNumber};
// 1: the suppressor is fitted.
inline constexpr IntKey agramSuppressor{"agramSuppressor", 0, kFlag};
inline constexpr IntKey uziSuppressor{"uziSuppressor", 0, kFlag};
inline constexpr IntKey vectorSuppressor{"vectorSuppressor", 0, kFlag};
inline constexpr IntKey mp5Suppressor{"mp5Suppressor", 0, kFlag};
inline constexpr IntKey p90Suppressor{"p90Suppressor", 0, kFlag};
inline constexpr IntKey scarlSuppressor{"scarlSuppressor", 0, kFlag};
inline constexpr IntKey m416Suppressor{"m416Suppressor", 0, kFlag};
inline constexpr IntKey akmSuppressor{"akmSuppressor", 0, kFlag};

// The sight and suppressor keys of a rifle-class gun; nullptr for every other gun number.
const IntKey* sightKey(int gunNumber);
const IntKey* suppressorKey(int gunNumber);
// The pause panel's music and sound volumes, 0 to 1, kept run after run in a table of their own
// (kVolumeKeys) beside the others; a stored value that is not a number from 0 to 1 is read as
// the full volume (volumeOf).
inline constexpr FloatKey MusicVolume{"MusicVolume", 1};
inline constexpr FloatKey SoundVolume{"SoundVolume", 1};
// The stored volume of `key` when it is a number from 0 to 1, else the full volume.
float volumeOf(const Store& store, const FloatKey& key);

// The value of `key` when it is one the game can use, else (absent, another type, out of range)
// the key's absent value: a choice read back from a damaged or hand-edited file never reaches
// the game as a sight it does not have.
int readUsable(const Store& store, const IntKey& key);

// Reads through the engine's store; a key absent, or stored with the other type, gives `absent`.
// A stored value the game cannot use (the other type, an int outside the key's usable values, a
// float that is not finite) is said once per key and process on stderr; the read is unchanged.
int read(const Store& store, const IntKey& key);
float read(const Store& store, const FloatKey& key);
// The map-progress read used when raising the progress: absent gives `absentWhenRaising`.
int readForRaise(const Store& store, const IntKey& key);
// Raises a map-progress key to `reached` when that is above the saved progress (absent: 0);
// the progress never goes down, and a value of 0 or below writes nothing.
void raiseProgress(Store& store, const IntKey& key, int reached);
// Writes are committed to the file when the call returns.
void write(Store& store, const IntKey& key, int value);
void write(Store& store, const FloatKey& key, float value);

// The whole table in one list, for listings and for tests that walk every key.
enum class KeyType { Int, Float };
struct KeyInfo {
    std::string_view name;
    KeyType type;
    float absent;       // exact for every absent value in the table
    IntRange usable{};  // int keys: the values the game can use
};
inline constexpr std::array<KeyInfo, 26> kAll = {{
    {MoneySave.name, KeyType::Int, MoneySave.absent, MoneySave.usable},
    {score.name, KeyType::Float, score.absent},
    {damage.name, KeyType::Float, damage.absent},
    {kills.name, KeyType::Float, kills.absent},
    {unlockleveltenindust.name, KeyType::Int, unlockleveltenindust.absent,
     unlockleveltenindust.usable},
    {levelReachedDust.name, KeyType::Int, levelReachedDust.absent, levelReachedDust.usable},
    {levelReachedJungle.name, KeyType::Int, levelReachedJungle.absent, levelReachedJungle.usable},
    {levelReachedCity.name, KeyType::Int, levelReachedCity.absent, levelReachedCity.usable},
    {pistel2.name, KeyType::Int, pistel2.absent, pistel2.usable},
    {agram.name, KeyType::Int, agram.absent, agram.usable},
    {uzi.name, KeyType::Int, uzi.absent, uzi.usable},
    {vector.name, KeyType::Int, vector.absent, vector.usable},
    {mp5.name, KeyType::Int, mp5.absent, mp5.usable},
    {p90.name, KeyType::Int, p90.absent, p90.usable},
    {shotgun.name, KeyType::Int, shotgun.absent, shotgun.usable},
    {scarl.name, KeyType::Int, scarl.absent, scarl.usable},
    {m416.name, KeyType::Int, m416.absent, m416.usable},
    {akm.name, KeyType::Int, akm.absent, akm.usable},
    {rocket.name, KeyType::Int, rocket.absent, rocket.usable},
    {SensitivityValue.name, KeyType::Float, SensitivityValue.absent},
    {musicFloat.name, KeyType::Float, musicFloat.absent},
    {audioFloat.name, KeyType::Float, audioFloat.absent},
    {welcome.name, KeyType::Int, welcome.absent, welcome.usable},
    {Rate.name, KeyType::Int, Rate.absent, Rate.usable},
    {March.name, KeyType::Int, March.absent, March.usable},
    {PakistanDay.name, KeyType::Int, PakistanDay.absent, PakistanDay.usable},
}};

// The attachment keys in the same form, gun by gun, sight then suppressor.
inline constexpr std::array<KeyInfo, 16> kAttachmentKeys = {{
    {agramSight.name, KeyType::Int, agramSight.absent, agramSight.usable},
    {agramSuppressor.name, KeyType::Int, agramSuppressor.absent, agramSuppressor.usable},
    {uziSight.name, KeyType::Int, uziSight.absent, uziSight.usable},
    {uziSuppressor.name, KeyType::Int, uziSuppressor.absent, uziSuppressor.usable},
    {vectorSight.name, KeyType::Int, vectorSight.absent, vectorSight.usable},
    {vectorSuppressor.name, KeyType::Int, vectorSuppressor.absent, vectorSuppressor.usable},
    {mp5Sight.name, KeyType::Int, mp5Sight.absent, mp5Sight.usable},
    {mp5Suppressor.name, KeyType::Int, mp5Suppressor.absent, mp5Suppressor.usable},
    {p90Sight.name, KeyType::Int, p90Sight.absent, p90Sight.usable},
    {p90Suppressor.name, KeyType::Int, p90Suppressor.absent, p90Suppressor.usable},
    {scarlSight.name, KeyType::Int, scarlSight.absent, scarlSight.usable},
    {scarlSuppressor.name, KeyType::Int, scarlSuppressor.absent, scarlSuppressor.usable},
    {m416Sight.name, KeyType::Int, m416Sight.absent, m416Sight.usable},
    {m416Suppressor.name, KeyType::Int, m416Suppressor.absent, m416Suppressor.usable},
    {akmSight.name, KeyType::Int, akmSight.absent, akmSight.usable},
    {akmSuppressor.name, KeyType::Int, akmSuppressor.absent, akmSuppressor.usable},
}};

// The volume keys in the same form.
inline constexpr std::array<KeyInfo, 2> kVolumeKeys = {{
    {MusicVolume.name, KeyType::Float, MusicVolume.absent},
    {SoundVolume.name, KeyType::Float, SoundVolume.absent},
}};

// The entry of `name` in any of the tables, or nullptr when it is not one of the game's keys.
const KeyInfo* find(std::string_view name);
// What the key holds, in words ("0 or 1", "0 (not owned) or 11 (owned)", "a finite number").
std::string usableValues(const KeyInfo& key);
// Whether the game can use `value` stored with the type `isFloat` under the key.
bool usable(const KeyInfo& key, bool isFloat, double value);
// Forgets which unusable values were said (a fresh process state, for tests).
void forgetReportedValues();

}  // namespace keys
}  // namespace horde
