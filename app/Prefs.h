// `horde prefs`: list, read, write and reset the game's saved keys.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace horde {
class Store;
}

namespace horde::app {

// A value for one of the game's saved keys, typed by the key table.
struct TypedValue {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
    bool isKnownKey = true;
};
// Parses `text` as a value of the saved key `key`. Returns the message for the user when the key
// is not one of the game's (isKnownKey false) or the text is not a value of its type.
std::string parseSavedValue(const std::string& key, const std::string& text, TypedValue& out);
// What the key holds now (its table default when absent), as parsed text would give it.
TypedValue readSavedValue(const Store& store, const std::string& key);

// args: the words after "prefs" ("list", "get KEY", "set KEY VALUE", "reset [--yes]").
// Returns the exit status: 0 done, 1 the save file could not be written (the value was not
// saved, or nothing was removed), 2 a wrong request: an unknown key, a value of the wrong type or
// one the game cannot use (a gun key holds 0 or its gun number, an int key its range).
int runPrefs(Store& store, const std::vector<std::string>& args, std::istream& in,
             std::ostream& out, std::ostream& err);

}  // namespace horde::app
