// The one table of every saved key: its name, its type and what it reads as when absent.
#pragma once

#include <array>
#include <string_view>

namespace horde {

class Store;

namespace keys {

// An int key. `absent` is what a reader gets for a key never written. The three map-progress
// keys have a second absent value: the level buttons read them as 1 (the first button is always
// open) while the raise on returning to the main menu compares against 0.
struct IntKey {
    std::string_view name;
    int absent;
    int absentWhenRaising;
    constexpr IntKey(std::string_view n, int a) : name(n), absent(a), absentWhenRaising(a) {}
    constexpr IntKey(std::string_view n, int a, int raising)
        : name(n), absent(a), absentWhenRaising(raising) {}
};

// A float key. Booleans kept in floats use 0 and 1.
struct FloatKey {
    std::string_view name;
    float absent;
};

// Coins.
inline constexpr IntKey MoneySave{"MoneySave", 0};  // the coin balance
// Career totals.
inline constexpr FloatKey score{"score", 0};    // career total score
inline constexpr FloatKey damage{"damage", 0};  // career total damage
inline constexpr FloatKey kills{"kills", 0};    // career total kills
// Map progress. The level-reached keys hold a position within their own map, counted from 1.
inline constexpr IntKey unlockleveltenindust{"unlockleveltenindust", 0};  // 1: Jungle, City open
inline constexpr IntKey levelReachedDust{"levelReachedDust", 1, 0};
inline constexpr IntKey levelReachedJungle{"levelReachedJungle", 1, 0};
inline constexpr IntKey levelReachedCity{"levelReachedCity", 1, 0};
// Gun ownership: gun N (2 to 12) is owned when its key holds N. Gun 1 has no key.
inline constexpr IntKey pistel2{"pistel2", 0};
inline constexpr IntKey agram{"agram", 0};
inline constexpr IntKey uzi{"uzi", 0};
inline constexpr IntKey vector{"vector", 0};
inline constexpr IntKey mp5{"mp5", 0};
inline constexpr IntKey p90{"p90", 0};
inline constexpr IntKey shotgun{"shotgun", 0};
inline constexpr IntKey scarl{"scarl", 0};
inline constexpr IntKey m416{"m416", 0};
inline constexpr IntKey akm{"akm", 0};
inline constexpr IntKey rocket{"rocket", 0};
// Settings and flags.
inline constexpr FloatKey SensitivityValue{"SensitivityValue", 0};  // look sensitivity
inline constexpr FloatKey musicFloat{"musicFloat", 0};              // menu music: 0 on, 1 off
inline constexpr FloatKey audioFloat{"audioFloat", 0};              // all sound: 0 on, 1 off
inline constexpr IntKey welcome{"welcome", 0};          // 1 once the welcome panel was dismissed
inline constexpr IntKey Rate{"Rate", 0};                // 1 once the rate button was pressed
inline constexpr IntKey March{"March", 0};              // 1: the last lookup found a march country
inline constexpr IntKey PakistanDay{"PakistanDay", 0};  // 1 selects the national-day theme

// The ownership key of gun number 2 to 12; nullptr for gun 1 (always owned) and other numbers.
const IntKey* ownershipKey(int gunNumber);

// Reads through the engine's store; a key absent, or stored with the other type, gives `absent`.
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
    float absent;  // exact for every absent value in the table
};
inline constexpr std::array<KeyInfo, 26> kAll = {{
    {MoneySave.name, KeyType::Int, MoneySave.absent},
    {score.name, KeyType::Float, score.absent},
    {damage.name, KeyType::Float, damage.absent},
    {kills.name, KeyType::Float, kills.absent},
    {unlockleveltenindust.name, KeyType::Int, unlockleveltenindust.absent},
    {levelReachedDust.name, KeyType::Int, levelReachedDust.absent},
    {levelReachedJungle.name, KeyType::Int, levelReachedJungle.absent},
    {levelReachedCity.name, KeyType::Int, levelReachedCity.absent},
    {pistel2.name, KeyType::Int, pistel2.absent},
    {agram.name, KeyType::Int, agram.absent},
    {uzi.name, KeyType::Int, uzi.absent},
    {vector.name, KeyType::Int, vector.absent},
    {mp5.name, KeyType::Int, mp5.absent},
    {p90.name, KeyType::Int, p90.absent},
    {shotgun.name, KeyType::Int, shotgun.absent},
    {scarl.name, KeyType::Int, scarl.absent},
    {m416.name, KeyType::Int, m416.absent},
    {akm.name, KeyType::Int, akm.absent},
    {rocket.name, KeyType::Int, rocket.absent},
    {SensitivityValue.name, KeyType::Float, SensitivityValue.absent},
    {musicFloat.name, KeyType::Float, musicFloat.absent},
    {audioFloat.name, KeyType::Float, audioFloat.absent},
    {welcome.name, KeyType::Int, welcome.absent},
    {Rate.name, KeyType::Int, Rate.absent},
    {March.name, KeyType::Int, March.absent},
    {PakistanDay.name, KeyType::Int, PakistanDay.absent},
}};

}  // namespace keys
}  // namespace horde
