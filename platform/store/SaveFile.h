// The save as a file a player keeps: written out from the store, and read back into it. The
// browser build offers both in the settings panel (a download and a file picker), so that a
// save outlives a browser's clean-up of its storage or moves to another phone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horde {

class Store;

namespace savefile {

// At most this much text is taken (a save of the game's keys is a few kilobytes).
inline constexpr size_t kMaxBytes = 1u << 20;
inline constexpr size_t kMaxValues = 10'000;
inline constexpr size_t kMaxKeyBytes = 256;

// Every readable key of `store` as one JSON object:
//   {"game": "horde", "save": 1, "values": {"KEY": {"int": 4321}, "KEY2": {"float": 2.5}}}
// Floats are written so that they read back bit-exact; a float that is not finite is written
// as the text "nan", "inf" or "-inf".
std::string exportText(const Store& store);

struct Imported {
    bool ok = false;
    size_t values = 0;    // keys written
    std::string message;  // one line for the player: what was taken, or why nothing was
};

// Reads a file exportText wrote into `store`. The whole file is checked first (its size, the
// JSON, the game's mark and version, every key and value: an int within 32 bits, a float as a
// number or one of the three texts); any fault refuses the file and leaves the store as it was.
// A file that passes sets each of its keys, each committed as the store does; keys the store
// has and the file lacks are kept.
Imported importText(Store& store, std::string_view text);

}  // namespace savefile
}  // namespace horde
