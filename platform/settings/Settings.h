// The player's settings: outside addresses and display options, read from a TOML file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horde {

// Every setting the game knows, with its type and default. An address left empty leaves the
// feature that needs it idle; nothing is ever fetched or opened from a built-in address.
//
//   [online]
//   feed = ""              notification feed document (https)
//   geolocation = ""       IP geolocation service (https); sends the player's address to it
//   country_lookup = true  false turns the country lookup off whatever the address
//   [links]
//   rate_us, youtube, privacy_policy, more_games, facebook = ""   the menu's five link buttons
//   [display]
//   fullscreen = false, width = 1280, height = 720
class Settings {
public:
    using Value = std::variant<bool, long long, std::string>;
    struct Known {
        const char* key;  // "section.name"
        Value defaultValue;
        const char* meaning;
    };
    static const std::vector<Known>& known();

    Settings();  // every setting at its default

    // Reads `file` over the defaults. A missing file is no error. A file that cannot be read or
    // parsed, an unknown key or a value of the wrong type is reported in `problems` (one clear
    // line each, with the file and line) and that value keeps its default.
    static Settings load(const std::filesystem::path& file, std::vector<std::string>& problems);

    std::string text(std::string_view key) const;  // "" for a key that is not text
    bool flag(std::string_view key) const;
    long long number(std::string_view key) const;
    // For tests and the command line; false for an unknown key or a value of the wrong type.
    bool set(std::string_view key, Value v);
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace horde
